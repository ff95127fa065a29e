#include "game/scenes/player_template.h"

#include <box2d/b2_common.h>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite.h"
#include "game/content/art.h"
#include "game/content/layers.h"
#include "game/content/tags.h"
#include "game/player/DashControl.h"
#include "game/player/GRoundCehckImp.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/arena_layout.h"

namespace sk::game {

namespace {
// Tuned so that a jump impulse of 20 rises about four units in 0.4 s and the stick's direct move
// stays crisp: a heavy fall, a little drag, no friction on the sides.
constexpr RigidbodyDef kPlayerBody{.type = BodyType::Dynamic,
                                   .mass = 1.f,
                                   .gravity_scale = 4.5f,
                                   .linear_damping = 0.6f,
                                   .fixed_rotation = true};

// Box2D rounds every polygon with a skin of b2_polygonRadius and lets resting shapes overlap by
// b2_linearSlop, so two boxes come to rest that far apart. The cube's box is drawn in by all of it:
// at rest its picture meets the floor, a wall or the Source, each drawn at its own box.
constexpr float kRestGap = 2.f * b2_polygonRadius - b2_linearSlop;
constexpr glm::vec2 kBodyBox = arena::kPlayerSize - glm::vec2(2.f * kRestGap);
// Box2D shares a resting weight between every shape within reach of the floor as it likes; a body
// that reached the floor beside the foot took all of it after some landings (a knock off an
// enemy), and with no friction the cube slid on for seconds. So the body stops short of the
// floor, past that reach, and only the foot (with its friction) stands on anything.
constexpr float kBodyLift = 2.f * b2_polygonRadius;
constexpr glm::vec2 kBodyShape{kBodyBox.x, kBodyBox.y - kBodyLift};
constexpr glm::vec2 kBodyOffset{0.f, kBodyLift * 0.5f};
// The foot is the lower half of the cube, flush with the cube's bottom and as wide, so it meets whatever
// the cube stands on, even a platform's last corner. It is that tall because the stick moves the
// cube straight into a wall by up to 0.4 a step: a thin foot would meet the wall's bottom face
// and be pushed into the floor. What is under it, GRoundCehckImp tells by the contact's normal.
// Shots do not meet it (its layer): a shot at the cube meets the body, tagged "Player", once.
// It grips only what it stands on: against a wall or a box's side its friction would hold the
// cube back as it jumps (Box2D shares the push between the foot and the body as it likes, and
// some steps the foot took it all: a jump against a barricade rose a quarter as high).
constexpr glm::vec2 kFootBox{kBodyBox.x, kBodyBox.y * 0.5f};
constexpr glm::vec2 kFootCentre{0.f, -kBodyBox.y * 0.25f};
// Where a landing raises its dust: under the middle of the cube.
constexpr glm::vec2 kLandingPoint{0.f, -arena::kPlayerSize.y * 0.5f};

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
    player.set_tag(kPlayerTag);
    player.set_layer(kPlayerLayer);
    player.transform().set_position(arena::kPlayerStart);
    player.add<Rigidbody>(kPlayerBody);
    player.add<BoxCollider>(kBodyShape, ColliderDef{.friction = 0.f, .offset = kBodyOffset});

    // The picture is the cube's full size: its painted outline runs to the picture's edges.
    Object& look = scene.create("PlayerSprite", &player);
    auto& sprite = look.add<Sprite>("player");
    sprite.set_size(arena::kPlayerSize);
    sprite.set_sorting_order(20);

    auto& move = player.add<PlayerMovemnt>();
    move.HighScoreScript = &record;
    move.CharacterSprite = &sprite;
    move.dashEffect = after_image();
    move.DashParticle = burst("DashParticle", content::dash_effect);

    Object& foot = scene.create("GroundCheck", &player);
    foot.set_layer(kPlayerFootLayer);
    foot.transform().set_local_position({kFootCentre.x, kFootCentre.y, 0.f});
    foot.add<BoxCollider>(kFootBox, ColliderDef{.friction = 0.6f, .grip_below = GRoundCehckImp::kUnderfoot});
    Object& particle_pos = scene.create("LandingPoint", &player);
    particle_pos.transform().set_local_position({kLandingPoint.x, kLandingPoint.y, 0.f});
    auto& check = foot.add<GRoundCehckImp>();
    check.move = &move;
    check.particlePos = &particle_pos;
    check.player = &player;
    check.particle = burst("LandingParticle", content::landing_effect);
    return player;
}

} // namespace sk::game
