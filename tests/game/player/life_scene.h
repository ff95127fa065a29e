#pragma once
// The game's own arena (tests/support/arena.h) for the player's life and the run's end: no waves,
// one physics step per frame, standing on the floor; the dash's after-images and the score's
// point effect count themselves. And the save file read back as a reader of it sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/nrbf_reader.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/scenes.h"
#include "tests/support/arena.h"

namespace sk::game::life_test {

constexpr double kStep = 0.02; // one physics step per frame keeps counts exact

inline std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The record in a save file as a reader of it sees it.
inline DataClass saved(const std::filesystem::path& file) {
    const auto result = decode_data_class(read_file(file));
    EXPECT_EQ(result.status, SaveReadStatus::Loaded) << file;
    return result.data;
}

/// Frames for `seconds` of game time at one step a frame.
inline int frames_for(double seconds) {
    return static_cast<int>(seconds / kStep + 0.5);
}

class LifeScene : public ::testing::Test {
  protected:
    std::unique_ptr<test_support::Arena> arena;
    int after_images = 0;
    int point_effects = 0;

    void TearDown() override { arena.reset(); }

    void start() {
        arena = std::make_unique<test_support::Arena>(test_support::ArenaSetup::stepwise(false));
        count_effects();
        frames(30); // standing on the floor
    }
    /// The arena again (a new run), over `record` when given; its effects counted as before.
    void reload(const std::optional<DataClass>& record = std::nullopt) {
        arena->load(record);
        count_effects();
    }

    Runtime& runtime() const { return *arena->runtime; }
    Scene& scene() const { return arena->scene(); }
    std::filesystem::path save_file() const { return arena->save_file(); }
    std::filesystem::path backup_file() const { return arena->backup_file(); }
    void frames(int n) const { arena->frames(n); }
    void seconds(double s) const { frames(frames_for(s)); }
    float time_scale() const { return runtime().clock().time_scale(); }
    PlayerMovemnt& move() const { return arena->player(); }
    HighScore& record() const { return arena->record(); }
    Point& points() const { return *record().PointScript; }
    Object& dead_screen() const { return *scene().find(kDeadScreen, true); }
    ui::Text& earned_line() const { return *scene().find("EarnedCoins", true)->get<ui::Text>(); }
    ui::Text& best_line() const { return *record().HighScoreText; }
    AudioSource& hurt_sound() const { return arena->sound("HurtSound2"); }
    void score(int n) const {
        for (int i = 0; i < n; ++i)
            points().PointUp();
    }

  private:
    void count_effects() {
        move().dashEffect = {"AfterImage", [this](Object&) { ++after_images; }};
        record().PointScript->Particle = {"PointEffect", [this](Object&) { ++point_effects; }};
    }
};

} // namespace sk::game::life_test
