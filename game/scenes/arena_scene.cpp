/*
 * Assembles the arena scene in one pass: memory and collision layers, record and sound, camera,
 * surfaces and Source, player and weapon, then controls, HUD, adverts, enemies and menus. Later
 * steps take pointers to what earlier ones made, so the order of calls in build_arena matters. The
 * player feeds the camera, weapon, controls and HUD, and the HUD in turn feeds the crosshair,
 * adverts and menus.
 */
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/button_binding.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_noise.h"
#include "engine/render/sprite.h"
#include "engine/render/virtual_camera.h"
#include "game/content/layers.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/input/touch_controls.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/ad_parts.h"
#include "game/scenes/arena_crowd.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/challenges.h"
#include "game/scenes/enemy_parts.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/player_template.h"
#include "game/scenes/scene_parts.h"
#include "game/scenes/weapon_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/ui/SoundListener.h"
#include "game/ui/TouchLayout.h"
#include "game/ui/preferences.h"
#include "game/weapons/Crosshair.h"

namespace sk::game {

namespace {

constexpr float kViewHalfHeight = 10.5f; // 37 units across the reference canvas, more on wider screens

void add_surfaces(Scene& scene) {
    using namespace arena;
    // 2 * 34 + 4 = 72 units, so the floor reaches x = 36 on each side, flush with the outer faces
    // of the walls.
    float floor_width = 2.f * kHalfWidth + 4.f;
    add_block(scene, "Ground", kGroundTag, {0.f, -kFloorThickness * 0.5f}, {floor_width, kFloorThickness},
              "ground");
    for (std::size_t i = 0; i < kPlatforms.size(); ++i) {
        const Platform& p = kPlatforms[i];
        add_block(scene, "Platform " + std::to_string(i + 1), kPlatformTag, p.center,
                  {p.width, kPlatformThickness}, "platform");
    }
    // Each wall is 2 wide and centred at 35, which puts its inner face at kHalfWidth. Its centre
    // height is 15 - 2 = 13, so it runs from the floor's underside at -2 up to 28.
    for (float side : {-1.f, 1.f})
        add_block(scene, side < 0.f ? "Left Wall" : "Right Wall", kGroundTag,
                  {side * (kHalfWidth + 1.f), kWallHeight * 0.5f - kFloorThickness}, {2.f, kWallHeight},
                  "wall");

    Object& barrier = scene.create("DeadBarrier");
    barrier.set_tag(kDeadBarrierTag);
    barrier.set_layer(kBarrierLayer);
    barrier.transform().set_position(glm::vec2(0.f, kBarrierY));
    // Far wider than the arena, so something falling well outside the walls still meets it. Its
    // top edge is at y = -11.
    barrier.add<BoxCollider>(glm::vec2(400.f, 2.f));
}

Object& add_source(Scene& scene) {
    Object& source = scene.create("Source");
    source.set_tag(kSourceTag);
    source.set_layer(kSourceLayer);
    // The centre is at 1.6 and the height is 3.2, so the Source's base rests on the floor at y =
    // 0.
    source.transform().set_position(arena::kSourceCenter);
    source.add<BoxCollider>(arena::kSourceSize);
    auto& sprite = source.add<Sprite>("source");
    sprite.set_size(arena::kSourceSize);
    sprite.set_sorting_order(10);
    return source;
}

} // namespace

void build_arena(Scene& scene) {
    // Reserved before any object is made: 42 enemies at 16 KiB each, 672 KiB in all.
    scene.pool().reserve(kCrowdPoolBytes);
    set_arena_layer_matrix(scene.service<PhysicsWorld>());
    HighScore& record = add_high_score(scene);
    AudioManager& audio = add_sound_catalogue(scene, record, "ArenaMusic");

    Object& camera_object = add_main_camera(scene, kViewHalfHeight, arena::kPlayerStart + glm::vec2(0.f, 6.f));
    auto& camera = *camera_object.get<Camera>();
    camera.set_background_texture("background");
    camera_object.add<SoundListener>();
    Object& vcam_object = scene.create("CM vcam1");
    auto& vcam = vcam_object.add<VirtualCamera>();
    vcam.set_camera(&camera);
    // The player stands on the floor line at canvas y 690 of 1080, above the touch controls, with
    // the highest platform below the HUD; a dash or a fall cannot carry the cube far from there.
    vcam.set_offset({0.f, 2.4f});
    vcam.set_soft_zone({-5.f, -0.5f}, {5.f, 4.f});
    vcam.set_damping({0.35f, 0.6f});
    vcam_object.add<CameraNoise>();
    auto& shake = scene.create("CameraShake").add<CameraShake>();
    shake.VirtualCamera = &vcam;

    add_surfaces(scene);
    add_source(scene);
    Object& player = build_player(scene, record);
    // The camera was built before the player existed, so its target is set only now.
    vcam.set_follow(&player);
    add_weapon(scene, player);

    // The touch control counts taps for the double tap; a dash key or button dashes at one press.
    auto* move = player.get<PlayerMovemnt>();
    const ui::OnScreenControls controls = input::add_touch_controls(scene, [move] { move->SlideCounter(); });
    scene.create("DashBinding").add<ButtonBinding>(std::string(input::kDash), [move] { move->SlidePress(); });
    const Hud hud = add_hud(scene, record, *move);
    add_score_to_beat(scene);
    // The crosshair is optional here. Its links wait until this point because they need both the
    // touch controls and the HUD's death screen.
    if (auto* cross = scene.find_object_of_type<Crosshair>()) {
        cross->Controls = controls.root;
        cross->DeadScreen = hud.dead_screen;
    }
    add_arena_adverts(scene, record, hud);
    add_enemies_and_waves(scene, record);
    menu::add_arena_menus(scene, record, audio, hud, controls.root);
    // The layout needs the touch controls and a pause button that can be found by name, so it
    // comes after the steps that build the interface; place() runs once both fields are set.
    auto& layout = scene.create("TouchLayout").add<TouchLayout>();
    layout.Controls = controls;
    layout.Pause = scene.find(kPauseButton, true);
    layout.place();
    add_ghost(scene); // after the run's own objects, which it leaves as they are
    add_save_notice(scene);
}

} // namespace sk::game
