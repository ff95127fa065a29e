#pragma once
// A small arena for weapon tests: the record in a temporary directory, the real sound catalogue,
// a camera shake with noise, a long floor, the player and the weapon as the arena builds them, on
// the arena's layers. One physics step per frame unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "game/content/layers.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/player_template.h"
#include "game/scenes/scene_parts.h"
#include "game/scenes/weapon_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/weapons/Gun.h"
#include "game/weapons/PlayerAudio.h"
#include "game/weapons/Shooting.h"
#include "tests/support/temp_dir.h"

namespace sk::game::testing {

constexpr double kStep = 0.02;

class WeaponScene : public ::testing::Test {
  protected:
    test_support::TempDir temp{"sk-weapons"};
    std::unique_ptr<Runtime> runtime;
    /// What the scene holds besides the floor, the player and the weapon (built after them).
    std::function<void(Scene&)> extra;
    /// Where the player stands (on the floor, whose top is y = 0).
    glm::vec2 player_at{0.f, 0.5f};
    /// Also the enemies' layers, the Source (far away, a static body) and the HUD with its score
    /// counter, which the game's enemies need.
    bool with_enemies = false;

    void TearDown() override { runtime.reset(); }

    void start() {
        runtime.reset();
        RuntimeConfig config;
        config.data_dir = temp.path();
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        runtime->register_scene(2, "Arena", [this](Scene& s) {
            set_arena_layer_matrix(s.service<PhysicsWorld>());
            HighScore& record = add_high_score(s);
            add_sound_catalogue(s, record, "ArenaMusic");
            Object& vcam = s.create("vcam");
            vcam.add<VirtualCamera>();
            vcam.add<CameraNoise>();
            s.create("CameraShake").add<CameraShake>().VirtualCamera = vcam.get<VirtualCamera>();
            add_block(s, "Ground", "Ground", {0.f, -1.f}, {400.f, 2.f}, "ground");
            Object& player = build_player(s, record);
            player.transform().set_position(player_at);
            add_weapon(s, player);
            if (with_enemies) {
                set_enemy_layers(s.service<PhysicsWorld>());
                Object& source =
                    add_target(s, "Rodar Source", {200.f, 1.6f, 0.f}, {2.4f, 3.2f}, kSourceLayer);
                source.add<Rigidbody>(RigidbodyDef{.type = BodyType::Static});
                add_hud(s, record, *player.get<PlayerMovemnt>());
            }
            if (extra)
                extra(s);
        });
        runtime->load_scene(2);
    }

    Scene& scene() { return *runtime->scene(); }
    InputState& input() { return runtime->service<InputState>(); }
    PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }
    HighScore& record() { return *scene().find_object_of_type<HighScore>(); }
    PlayerMovemnt& move() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    Object& player() { return move().object(); }
    Shooting& shooting() { return *scene().find_object_of_type<Shooting>(); }
    Gun& gun() { return *scene().find_object_of_type<Gun>(); }
    Object& gun_object() { return gun().object(); }
    PlayerAudio& player_audio() { return *scene().find_object_of_type<PlayerAudio>(); }
    CameraNoise& noise() { return *scene().find_object_of_type<CameraNoise>(); }

    void frames(int n, double seconds = kStep) {
        for (int i = 0; i < n; ++i)
            runtime->frame(seconds);
    }
    /// Lets the player come to rest on the floor.
    void settle() { frames(30); }

    /// Every projectile in flight (bullets and rounds), in creation order.
    std::vector<Projectile*> projectiles() const {
        return runtime->scene()->find_objects_of_type<Projectile>();
    }
    std::size_t bullets() const { return runtime->scene()->find_with_tag("Bullet").size(); }

    /// The catalogue entry's source (named sounds play on their own sources).
    AudioSource& named_sound(std::string_view name) {
        for (Sound& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (s.name == name)
                return *s.source;
        ADD_FAILURE() << "no sound " << name;
        return *scene().find_object_of_type<AudioManager>()->sounds.front().source;
    }

    /// A plain object with a tag, a layer and a static box, for the gun to aim at or a shot to hit.
    static Object& add_target(Scene& s, const std::string& tag, glm::vec3 at, glm::vec2 size = {1.f, 1.f},
                              int layer = kDefaultLayer) {
        Object& o = s.create(tag + " target");
        o.set_tag(tag);
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add<BoxCollider>(size);
        return o;
    }
};

} // namespace sk::game::testing
