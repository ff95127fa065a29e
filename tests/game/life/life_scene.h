#pragma once
// Scenes for the player's life and the run's end. LifeScene: a record in a temporary data
// directory, a floor, the player and the HUD as the arena builds them (bars, score counter, death
// screen, heal points), a sound catalogue with the player's sounds, stepped one physics step per
// frame. ArenaRun: the game's own arena.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/text.h"
#include "game/content/sounds.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/DataClass.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/nrbf_reader.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/player_template.h"
#include "game/scenes/scene_parts.h"
#include "game/scenes/scenes.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "tests/support/progress_session.h"
#include "tests/support/temp_dir.h"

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

class Runner {
  public:
    test_support::TempDir temp{"sk-life"};
    std::unique_ptr<Runtime> runtime;

    explicit Runner() {
        RuntimeConfig config;
        config.data_dir = temp.path();
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
    }
    std::filesystem::path save_file() const { return temp.file("Data.binary"); }
    std::filesystem::path backup_file() const { return temp.file("Data.binary.bak"); }
    /// Puts a record in place before the scene loads.
    void write_record(const DataClass& d) const { ASSERT_TRUE(test_support::store_record(*runtime, d)); }
    Scene& scene() const { return *runtime->scene(); }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            runtime->frame(kStep);
    }
    void seconds(double s) const { frames(frames_for(s)); }
    float time_scale() const { return runtime->clock().time_scale(); }
};

class LifeScene : public ::testing::Test, public Runner {
  protected:
    // Added to the scene after the player and the HUD.
    std::function<void(Scene&)> extra;
    int after_images = 0;
    int point_effects = 0;

    void TearDown() override { runtime.reset(); }

    void start() {
        runtime->register_scene(kArenaScene, "Arena", [this](Scene& s) {
            HighScore& record = add_high_score(s);
            auto& audio = s.create("Audio").add<AudioManager>();
            audio.SaveScript = &record;
            for (const char* name : {"HurtSound2", "SlideSound3"}) {
                Sound sound;
                sound.name = name;
                sound.clip = content::make_clip(name);
                audio.sounds.push_back(sound);
            }
            Object& vcam = s.create("vcam");
            vcam.add<VirtualCamera>();
            vcam.add<CameraNoise>();
            s.create("CameraShake").add<CameraShake>().VirtualCamera = vcam.get<VirtualCamera>();
            add_block(s, "Ground", "Ground", {0.f, -1.f}, {200.f, 2.f}, "ground");
            Object& player = build_player(s, record);
            player.transform().set_position(glm::vec2(0.f, 0.6f));
            auto& move = *player.get<PlayerMovemnt>();
            move.dashEffect = {"AfterImage", [this](Object&) { ++after_images; }};
            add_hud(s, record, move);
            record.PointScript->Particle = {"PointEffect", [this](Object&) { ++point_effects; }};
            if (extra)
                extra(s);
        });
        runtime->load_scene(kArenaScene);
        frames(30); // standing on the floor
    }

    PlayerMovemnt& move() const { return *scene().find_object_of_type<PlayerMovemnt>(); }
    HighScore& record() const { return *scene().find_object_of_type<HighScore>(); }
    Point& points() const { return *record().PointScript; }
    Object& dead_screen() const { return *scene().find(kDeadScreen, true); }
    ui::Text& earned_line() const { return *scene().find("EarnedCoins", true)->get<ui::Text>(); }
    ui::Text& best_line() const { return *record().HighScoreText; }
    AudioSource& hurt_sound() const {
        for (auto& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (s.name == "HurtSound2")
                return *s.source;
        throw std::logic_error("no hurt sound");
    }
    void score(int n) const {
        for (int i = 0; i < n; ++i)
            points().PointUp();
    }
};

} // namespace sk::game::life_test
