#pragma once
// The game's own arena (tests/support/arena.h) for weapon tests: no waves, the player standing on
// clear floor away from the Source, one physics step per frame unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_noise.h"
#include "game/content/layers.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/weapon_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/weapons/Gun.h"
#include "game/weapons/PlayerAudio.h"
#include "game/weapons/Shooting.h"
#include "tests/support/arena.h"

namespace sk::game::testing {

constexpr double kStep = 0.02;

class WeaponScene : public ::testing::Test {
  protected:
    std::unique_ptr<test_support::Arena> arena;
    /// What the test adds to the arena once it is built, before its first frame.
    std::function<void(Scene&)> extra;
    /// Where the player stands: on the floor (whose top is y = 0), nothing overhead, far from the
    /// Source.
    glm::vec2 player_at{-24.f, 0.5f};

    void TearDown() override { arena.reset(); }

    void start() {
        arena.reset();
        arena = std::make_unique<test_support::Arena>(test_support::ArenaSetup::stepwise(false));
        arena->place_player(player_at);
        if (extra) {
            Scene::Batch batch(scene()); // as the scene's own content: fields set before the created hooks
            extra(scene());
        }
    }

    /// A point `dx` beside where the player stands, at height y.
    glm::vec3 beside(float dx, float y, float z = 0.f) const { return {player_at.x + dx, y, z}; }
    glm::vec2 beside2(float dx, float y) const { return {player_at.x + dx, y}; }

    Runtime& runtime() { return *arena->runtime; }
    Scene& scene() { return arena->scene(); }
    InputState& input() { return arena->input(); }
    PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }
    HighScore& record() { return arena->record(); }
    PlayerMovemnt& move() { return arena->player(); }
    Object& player() { return move().object(); }
    Shooting& shooting() { return *scene().find_object_of_type<Shooting>(); }
    Gun& gun() { return *scene().find_object_of_type<Gun>(); }
    Object& gun_object() { return gun().object(); }
    PlayerAudio& player_audio() { return *scene().find_object_of_type<PlayerAudio>(); }
    CameraNoise& noise() { return *scene().find_object_of_type<CameraNoise>(); }

    void frames(int n) { arena->frames(n); }
    void frames(int n, double seconds) {
        for (int i = 0; i < n; ++i)
            runtime().frame(seconds);
    }
    /// Lets the player come to rest on the floor.
    void settle() { frames(30); }

    /// Every projectile in flight (bullets and rounds), in creation order.
    std::vector<Projectile*> projectiles() { return scene().find_objects_of_type<Projectile>(); }
    std::size_t bullets() { return scene().find_with_tag(kBulletTag).size(); }

    /// The catalogue entry's source (named sounds play on their own sources).
    AudioSource& named_sound(std::string_view name) { return arena->sound(name); }

    /// A plain object with a tag, a layer and a static box, for the gun to aim at or a shot to hit.
    static Object& add_target(Scene& s, std::string_view tag, glm::vec3 at, glm::vec2 size = {1.f, 1.f},
                              int layer = kDefaultLayer) {
        Object& o = s.create(std::string(tag) + " target");
        o.set_tag(tag);
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add<BoxCollider>(size);
        return o;
    }
};

} // namespace sk::game::testing
