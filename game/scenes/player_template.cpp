#include "game/scenes/player_template.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite.h"
#include "game/content/art.h"
#include "game/player/DashControl.h"
#include "game/content/layers.h"
#include "game/player/GRoundCehckImp.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/arena_layout.h"

namespace sk::game {

namespace {
// Tuned so that a jump impulse of 20 rises about four units in 0.4 s and the stick's direct move
// stays crisp: a heavy fall, a little drag, no friction on the sides.
constexpr float kPlayerMass = 1.f;
constexpr float kPlayerGravityScale = 4.5f;
constexpr float kPlayerDrag = 0.6f;
constexpr float kFootWidth = 0.8f;
constexpr float kFootHeight = 0.2f;

// An after-image of the cube that fades where the dash passed.
Template after_image() {
    return {"DashEffect", [](Object& o) {
                auto& sprite = o.add<Sprite>("player_ghost");
                sprite.set_size(arena::kPlayerSize);
                sprite.set_sorting_order(19);
                auto& anim = o.add<Animator>();
                anim.state("DashAnimation").duration(0.35f).fade(0.6f, 0.f).scale({1.f, 1.f}, {0.7f, 0.7f});
                o.add<DashControl>();
            }};
}

Template burst(const char* name, ParticleBurstDef (*look)()) {
    return {name, [look](Object& o) { o.add<ParticleBurst>(look()); }};
}
} // namespace

Object& build_player(Scene& scene, HighScore& record) {
    Scene::Batch batch(scene);
    Object& player = scene.create("Player");
    player.set_tag("Player");
    player.set_layer(kPlayerLayer);
    player.transform().set_position(arena::kPlayerStart);

    auto& body = player.add<Rigidbody>();
    body.mass = kPlayerMass;
    body.gravity_scale = kPlayerGravityScale;
    body.linear_damping = kPlayerDrag;
    body.fixed_rotation = true;
    auto& box = player.add<BoxCollider>(arena::kPlayerSize);
    box.friction = 0.f;

    Object& look = scene.create("PlayerSprite", &player);
    auto& sprite = look.add<Sprite>("player");
    sprite.set_size(arena::kPlayerSize);
    sprite.set_sorting_order(20);

    auto& move = player.add<PlayerMovemnt>();
    move.HighScoreScript = &record;
    move.CharacterSprite = &sprite;
    move.dashEffect = after_image();
    move.DashParticle = burst("DashParticle", content::dash_effect);

    // The foot sticks out a little under the body and is narrower, so it only meets what is below.
    Object& foot = scene.create("GroundCheck", &player);
    foot.set_layer(kPlayerLayer);
    foot.transform().set_local_position({0.f, -arena::kPlayerSize.y * 0.5f, 0.f});
    auto& foot_box = foot.add<BoxCollider>(glm::vec2(kFootWidth, kFootHeight));
    foot_box.friction = 0.6f;
    Object& particle_pos = scene.create("LandingPoint", &player);
    particle_pos.transform().set_local_position({0.f, -arena::kPlayerSize.y * 0.5f, 0.f});
    auto& check = foot.add<GRoundCehckImp>();
    check.move = &move;
    check.particlePos = &particle_pos;
    check.player = &player;
    check.particle = burst("LandingParticle", content::landing_effect);
    return player;
}

} // namespace sk::game
