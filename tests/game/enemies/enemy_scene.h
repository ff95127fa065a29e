#pragma once
// The game's own arena (tests/support/arena.h) for enemy and wave tests: waves off unless a test
// asks for them, one physics step per frame, the player put where the test wants it. Enemies are
// the game's own templates, with drops and death effects that count themselves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/content/layers.h"
#include "game/content/tags.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/waves/SourceHealth.h"
#include "tests/support/arena.h"

namespace sk::game::testing {

constexpr double kStep = 0.02; // one physics step per frame keeps counts exact

/// Indices into kEnemyKinds.
constexpr int kBomb = test_support::Arena::kBomb;
constexpr int kWalker = test_support::Arena::kWalker;
constexpr int kShotgun = test_support::Arena::kShotgun;
constexpr int kSniper = test_support::Arena::kSniper;
constexpr int kHeavy = test_support::Arena::kHeavy;

class EnemyScene : public ::testing::Test {
  protected:
    std::unique_ptr<test_support::Arena> arena;
    /// Where the player is put (the arena's floor runs from -34 to 34, the Source stands at 0).
    glm::vec2 player_at{-30.f, 0.5f};
    std::uint64_t seed = 1;
    /// With the arena's spawner running.
    bool with_waves = false;

    /// Copies made of each counting template, by template name.
    std::map<std::string, int> made;
    /// Every copy of a counting template, in the order they were made.
    struct Copy {
        std::string name;
        glm::vec2 at;
        double time;
        std::uint64_t frame;
    };
    std::vector<Copy> copies;

    void TearDown() override { arena.reset(); }

    void start() {
        arena = std::make_unique<test_support::Arena>(
            test_support::ArenaSetup::stepwise(with_waves, std::nullopt, seed));
        arena->place_player(player_at);
        points().Particle = counting("PointParticle");
    }

    Runtime& runtime() { return *arena->runtime; }
    Scene& scene() { return arena->scene(); }
    HighScore& record() { return arena->record(); }
    PlayerMovemnt& player() { return arena->player(); }
    SourceHealth& source() { return arena->source(); }
    Point& points() { return *scene().find(kPointText)->get<Point>(); }
    void frames(int n) { arena->frames(n); }

    /// A template that only counts its copies (and leaves an empty object).
    Template counting(std::string name) {
        return {name, [this, name](Object& o) {
                    ++made[name];
                    copies.push_back({name, glm::vec2(o.transform().position()), runtime().clock().time(),
                                      runtime().clock().frame_count()});
                }};
    }
    EnemyDrops counting_drops() {
        EnemyDrops d;
        d.Ar = counting("Ar");
        d.Pump = counting("Pump");
        d.Sniper = counting("Sniper");
        d.ImpAr = counting("ImpAr");
        d.GatlingGun = counting("GatlingGun");
        d.Heal = counting("Heal");
        d.Bazooka = counting("Bazooka");
        d.Ak43 = counting("Ak43");
        d.PumpShotgun = counting("PumpShotgun");
        d.Uzi = counting("Uzi");
        d.GrenadeLauncher = counting("GrenadeLauncher");
        d.Deagle = counting("Deagle");
        return d;
    }
    int drops() const {
        int n = 0;
        for (const auto& [name, count] : made)
            if (name != "ParticleDead" && name != "PointParticle" && name != "ExplosionEffect")
                n += count;
        return n;
    }

    /// An enemy of the kind, copied from the game's template; its death effect counts itself.
    EnemyAI& spawn(int kind, glm::vec2 at) { return spawn(test_support::Arena::kind_def(kind), at); }
    EnemyAI& spawn(const EnemyDef& def, glm::vec2 at) {
        auto& ai = *arena->enemy(def, at, counting_drops()).get<EnemyAI>();
        ai.ParticleDead = counting("ParticleDead");
        return ai;
    }

    /// A solid block of the ground layer (a wall or an obstacle).
    Object& wall(glm::vec2 center, glm::vec2 size) {
        return add_block(scene(), "Wall", kGroundTag, center, size, "wall");
    }
};

} // namespace sk::game::testing
