#pragma once
// A small arena for enemy and wave tests: a record in a temporary directory, the game's sound
// catalogue, a camera shake, a long floor, the Source with its health, the player and the HUD as
// the arena builds them, and the enemies' layers; stepped one physics step per frame. Enemies are
// the game's own templates, with drops and death effects that count themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "game/content/layers.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/player_template.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/waves/SourceHealth.h"
#include "tests/support/temp_dir.h"

namespace sk::game::testing {

constexpr double kStep = 0.02; // one physics step per frame keeps counts exact

/// Indices into kEnemyKinds.
enum Kind { kBomb = 0, kWalker = 1, kShotgun = 2, kSniper = 3, kHeavy = 4 };

class EnemyScene : public ::testing::Test {
  protected:
    test_support::TempDir temp{"sk-enemies"};
    std::unique_ptr<Runtime> runtime;
    glm::vec2 player_at{0.f, 0.5f};
    /// Far away unless a test needs it near.
    glm::vec2 source_at{200.f, 1.6f};
    std::uint64_t seed = 1;
    /// More scene content, after the player and the HUD.
    std::function<void(Scene&)> extra;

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
    /// Build the arena's own enemies-and-waves content (spawner, HUD pieces, the Source's health)
    /// instead of the Source's health alone.
    bool with_waves = false;

    void TearDown() override { runtime.reset(); }

    void start() {
        RuntimeConfig config;
        config.data_dir = temp.path();
        config.seed = seed;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        runtime->register_scene(2, "Enemies", [this](Scene& s) { build(s); });
        runtime->load_scene(2);
    }

    Scene& scene() { return *runtime->scene(); }
    HighScore& record() { return *scene().find_object_of_type<HighScore>(); }
    PlayerMovemnt& player() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    SourceHealth& source() { return *scene().find_object_of_type<SourceHealth>(); }
    Point& points() { return *scene().find("PointText")->get<Point>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->frame(kStep);
    }

    /// A template that only counts its copies (and leaves an empty object).
    Template counting(std::string name) {
        return {name, [this, name](Object& o) {
                    ++made[name];
                    copies.push_back({name, glm::vec2(o.transform().position()), runtime->clock().time(),
                                      runtime->clock().frame_count()});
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
    EnemyAI& spawn(int kind, glm::vec2 at) { return spawn(kEnemyKinds[static_cast<std::size_t>(kind)], at); }
    EnemyAI& spawn(const EnemyDef& def, glm::vec2 at) {
        Object& o = scene().instantiate(enemy_template(def, counting_drops()), at);
        auto& ai = *o.get<EnemyAI>();
        ai.ParticleDead = counting("ParticleDead");
        return ai;
    }

    /// A solid block of the ground layer (a wall or an obstacle).
    Object& wall(glm::vec2 center, glm::vec2 size) {
        return add_block(scene(), "Wall", "Ground", center, size, "wall");
    }

  private:
    void build(Scene& s) {
        set_arena_layer_matrix(s.service<PhysicsWorld>());
        set_enemy_layers(s.service<PhysicsWorld>());
        HighScore& record = add_high_score(s);
        add_sound_catalogue(s, record, "ArenaMusic");
        Object& vcam = s.create("vcam");
        vcam.add<VirtualCamera>();
        vcam.add<CameraNoise>();
        s.create("CameraShake").add<CameraShake>().VirtualCamera = vcam.get<VirtualCamera>();
        add_block(s, "Ground", "Ground", {0.f, -1.f}, {600.f, 2.f}, "ground");

        Object& src = s.create("Source");
        src.set_tag("Rodar Source");
        src.set_layer(kSourceLayer);
        src.transform().set_position(source_at);
        src.add<Rigidbody>(RigidbodyDef{.type = BodyType::Static});
        src.add<BoxCollider>(glm::vec2(2.4f, 3.2f));
        if (!with_waves) {
            Object& dead_text = s.create("DeadText");
            dead_text.set_active(false);
            auto& health = src.add<SourceHealth>();
            health.SaveScript = &record;
            health.DeadText = &dead_text;
        }

        Object& p = build_player(s, record);
        p.transform().set_position(player_at);
        add_hud(s, record, *p.get<PlayerMovemnt>());
        if (with_waves)
            add_enemies_and_waves(s, record);
        s.find("PointText")->get<Point>()->Particle = counting("PointParticle");
        if (extra)
            extra(s);
    }
};

} // namespace sk::game::testing
