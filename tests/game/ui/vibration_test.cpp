// Vibration in the game's own arena: damage and the two blasts (the player's explosive round, the
// bomb carrier's) each ask for one short rumble, which reaches a connected game controller, and
// nothing is asked while the settings' vibration switch is off.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/rumble.h"
#include "game/enemies/Bomb.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/weapon_parts.h"
#include "game/ui/preferences.h"
#include "game/ui/vibration.h"
#include "game/weapons/ExplosiveBullet.h"
#include "tests/support/arena.h"
#include "tests/support/rumble_motors.h"

namespace sk::game {
namespace {

class ArenaVibration : public ::testing::Test {
  protected:
    test_support::Motors motors; // outlives the controller, whose closing stops the motors
    int pad = -1;
    std::unique_ptr<test_support::Arena> arena;
    Runtime* runtime = nullptr;
    bool written = false; // the settings file, before the arena reads it

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        arena.reset(); // closes the controller while SDL still runs
        if (pad >= 0)
            SDL_JoystickDetachVirtual(pad);
        SDL_Quit();
    }

    /// The arena with the vibration switch as given, a controller connected.
    void open(bool vibration) {
        pad = test_support::attach_rumble_pad(&motors);
        ASSERT_GE(pad, 0) << SDL_GetError();

        test_support::ArenaSetup s;
        s.devices = true;
        s.prepare = [this, vibration](Runtime& r) {
            PlayerPreferences p;
            p.vibration = vibration;
            written = Preferences::write(r.data_dir(), p);
            r.find_service<InputDevices>()->open_connected_controllers();
        };
        arena = std::make_unique<test_support::Arena>(s);
        ASSERT_TRUE(written);
        runtime = arena->runtime.get();
        frames(30);
    }
    void frames(int n) { arena->frames(n); }
    Scene& scene() { return arena->scene(); }
    PlayerMovemnt& player() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    const Rumble& rumble() { return runtime->service<Rumble>(); }
    /// The player's explosive round going off far from the player.
    void round_blast() {
        Object& round = scene().instantiate(explosive_round(), glm::vec2(25.f, 12.f));
        round.get<ExplosiveBullet>()->Blast(2.5f);
    }
    /// A bomb carrier set off far from everyone.
    void bomb_blast() {
        Object& carrier =
            scene().instantiate(enemy_template(kEnemyKinds[0], enemy_drops()), glm::vec2(-25.f, 12.f));
        Bomb* bomb = carrier.get_in_children<Bomb>(true);
        ASSERT_NE(bomb, nullptr);
        bomb->Explosion();
    }
};

TEST_F(ArenaVibration, DamageAndEachBlastRumbleOnceAndReachTheController) {
    open(true);
    ASSERT_EQ(runtime->find_service<InputDevices>()->controller_count(), 1u);
    player().Hit(1.f, 10.f);
    EXPECT_EQ(rumble().requests(), 1);
    EXPECT_FLOAT_EQ(rumble().last_strength(), kHitVibration.strength);
    EXPECT_EQ(rumble().last_milliseconds(), kHitVibration.milliseconds);
    EXPECT_EQ(rumble().last_devices(), 1) << "the controller took it";
    ASSERT_EQ(motors.calls.size(), 1u);
    EXPECT_GT(motors.calls[0].first, 0);

    round_blast();
    EXPECT_EQ(rumble().requests(), 2);
    EXPECT_FLOAT_EQ(rumble().last_strength(), kBlastVibration.strength);
    EXPECT_EQ(rumble().last_milliseconds(), kBlastVibration.milliseconds);
    EXPECT_EQ(rumble().last_devices(), 1);
    bomb_blast();
    EXPECT_EQ(rumble().requests(), 3);
    EXPECT_FLOAT_EQ(rumble().last_strength(), kBlastVibration.strength);
    EXPECT_EQ(rumble().last_devices(), 1);
    // SDL hands the motors new levels only; the same levels again only last longer.
    ASSERT_EQ(motors.calls.size(), 2u);
    EXPECT_GT(motors.calls[1].first, motors.calls[0].first) << "a blast rumbles harder than a hit";
}

TEST_F(ArenaVibration, TheSwitchOffAsksForNothing) {
    open(false);
    player().Hit(1.f, 10.f);
    round_blast();
    bomb_blast();
    frames(10);
    EXPECT_EQ(rumble().requests(), 0);
    EXPECT_TRUE(motors.calls.empty());
    // Switched on in the settings, the next hit rumbles.
    PlayerPreferences p = preferences(*runtime).get();
    p.vibration = true;
    ASSERT_TRUE(preferences(*runtime).set(p));
    player().Hit(1.f, 10.f);
    EXPECT_EQ(rumble().requests(), 1);
    EXPECT_EQ(motors.calls.size(), 1u);
}

} // namespace
} // namespace sk::game
