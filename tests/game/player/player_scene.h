#pragma once
// The game's own arena (tests/support/arena.h) for player tests: no waves, one physics step a
// frame, and the player's effects (landing dust, dash burst, after-images) counting themselves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "game/player/GRoundCehckImp.h"
#include "game/player/PlayerMovemnt.h"
#include "tests/support/arena.h"

namespace sk::game::testing {

constexpr double kStep = 0.02; // one physics step per frame keeps counts exact
/// On the arena's floor, clear of the Source, with nothing overhead.
constexpr glm::vec2 kClearFloor{-24.f, 0.6f};

class PlayerScene : public ::testing::Test {
  protected:
    std::unique_ptr<test_support::Arena> arena;
    int landing_effects = 0;
    int dash_bursts = 0;
    int after_images = 0;

    void TearDown() override { arena.reset(); }

    void start() {
        arena = std::make_unique<test_support::Arena>(test_support::ArenaSetup::stepwise(false));
        count_effects();
    }
    /// Loads the arena again, its player's effects counted as before.
    void reload() {
        arena->load();
        count_effects();
    }
    Scene& scene() { return arena->scene(); }
    InputState& input() { return arena->input(); }
    PlayerMovemnt& move() { return arena->player(); }
    Rigidbody& body() { return *move().object().get<Rigidbody>(); }
    Sprite& sprite() { return *move().object().get_in_children<Sprite>(); }
    void frames(int n) { arena->frames(n); }
    void press_jump() {
        input().set_button("Jump", true);
        frames(1);
        input().set_button("Jump", false);
    }
    void settle() { frames(60); }
    void place(glm::vec2 at) { arena->place_player(at); }

  private:
    void count_effects() {
        Object& player = move().object();
        player.get_in_children<GRoundCehckImp>()->particle = {"Landing",
                                                              [this](Object&) { ++landing_effects; }};
        move().DashParticle = {"DashBurst", [this](Object&) { ++dash_bursts; }};
        move().dashEffect = {"AfterImage", [this](Object&) { ++after_images; }};
    }
};

} // namespace sk::game::testing
