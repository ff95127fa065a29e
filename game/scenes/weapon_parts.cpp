/*
 * Describes bullets, explosive rounds, blasts and pickups as templates, each a name with a
 * function that fills a new object, and assembles the live gun under the player. add_weapon makes
 * the gun, the muzzle on it and a free crosshair, then joins their components by pointers, so a
 * component must exist before another is handed its address. The two projectile templates go into
 * the muzzle's Shooting, and the round carries the blast template inside it.
 */
#include "game/scenes/weapon_parts.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite.h"
#include "engine/render/trail_renderer.h"
#include "game/content/art.h"
#include "game/content/gun_catalogue.h"
#include "game/content/layers.h"
#include "game/content/sounds.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/weapons/AwardGuns.h"
#include "game/weapons/BulletExplosion.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/ExplosiveBullet.h"
#include "game/weapons/FaceFlight.h"
#include "game/weapons/Gun.h"
#include "game/weapons/ParticleExplosion.h"
#include "game/weapons/PickupHalo.h"
#include "game/weapons/PlayerAudio.h"
#include "game/weapons/Shooting.h"
#include "game/weapons/bulletEffects.h"

namespace sk::game {

namespace {

constexpr float kBulletRadius = 0.12f;
constexpr float kRoundRadius = 0.2f;
// The gun turns about a point a little below the cube's centre, in front of the
// cube.
constexpr glm::vec3 kGunPivot{0.f, -0.08f, 0.f};
constexpr float kRecoilKick = 0.12f;
constexpr float kRecoilTime = 0.1f;
constexpr glm::vec2 kPickupArea{1.2f, 1.2f};
constexpr glm::vec2 kPickupFeet{0.6f, 0.5f};
// Must be an identifier in the gun catalogue: add_weapon reads the picture and the muzzle offset
// straight from its entry.
constexpr const char* kStartGun = "Ar";

// The picture on a child that turns along the flight.
void face_flight(Object& o, const char* picture) {
    Object& look = o.scene().create("Look", &o);
    // One above the trails' 29, so the picture covers the start of its own trail.
    look.add<Sprite>(picture).set_sorting_order(30);
    o.add<FaceFlight>().look = &look;
}

} // namespace

Template normal_bullet() {
    return {"Bullet", [](Object& o) {
                o.set_tag(kBulletTag);
                o.set_layer(kBulletLayer);
                // No gravity and no drag keep the flight straight and the speed constant; as a
                // trigger it reports overlaps without pushing what it hits.
                o.add<Projectile>(ProjectileDef{.radius = kBulletRadius,
                                                .mass = kBulletMass,
                                                .gravity_scale = 0.f,
                                                .drag = 0.f,
                                                .trigger = true});
                face_flight(o, "bullet");
                auto& trail = o.add<TrailRenderer>();
                // At 71 to 114 units a second, 0.07 s leaves a trail of about 5 to 8 units.
                trail.set_time(0.07f);
                trail.set_width(0.14f, 0.f);
                trail.set_colors({1.f, 0.9f, 0.45f, 0.85f}, {1.f, 0.6f, 0.2f, 0.f});
                trail.set_sorting_order(29);
                trail.set_enabled(false);
                o.add<BulletExplosion>();
                o.add<bulletEffects>().effect = &trail;
            }};
}

Template explosion_effect() {
    return {"ExplosionEffect", [](Object& o) {
                o.add<ParticleBurst>(content::explosion_effect());
                o.add<ParticleExplosion>();
            }};
}

Template explosive_round() {
    return {"ExplosiveBullet", [](Object& o) {
                o.set_layer(kBulletLayer);
                o.add<Projectile>(ProjectileDef{.radius = kRoundRadius,
                                                .mass = kRoundMass,
                                                .gravity_scale = kRoundGravityScale,
                                                .drag = 0.f,
                                                .trigger = false});
                face_flight(o, "rocket");
                auto& trail = o.add<TrailRenderer>();
                trail.set_time(0.25f);
                trail.set_width(0.3f, 0.f);
                trail.set_colors({1.f, 0.7f, 0.3f, 0.7f}, {0.6f, 0.6f, 0.6f, 0.f});
                trail.set_sorting_order(29);
                o.add<ExplosiveBullet>().ExplosionEffect = explosion_effect();
            }};
}

Template gun_pickup(std::string_view gunName) {
    // The function runs when the template is used, perhaps after the caller's text is gone, so it
    // captures its own copy and not the view.
    std::string id(gunName);
    return {"Pickup " + id, [id](Object& o) {
                o.set_tag(kAwardTag);
                // The feet meet only the ground, so a drop lands and stays; the
                // area meets only the player, so nothing else can take it.
                o.set_layer(kPickupBodyLayer);
                o.add<Rigidbody>(RigidbodyDef{.type = BodyType::Dynamic,
                                              .mass = 0.5f,
                                              .gravity_scale = 2.f,
                                              .linear_damping = 0.5f,
                                              .fixed_rotation = true});
                o.add<BoxCollider>(kPickupFeet, ColliderDef{.friction = 1.f});
                // A child of its own, because an object has one layer and the area must meet the
                // player while the feet meet the ground.
                Object& area = o.scene().create("PickupArea", &o);
                area.set_tag(kAwardTag);
                area.set_layer(kPickupLayer);
                area.add<BoxCollider>(kPickupArea, ColliderDef{.is_trigger = true});
                Object& look = o.scene().create("PickupLook", &o);
                // Same height as the start of the bob, so the picture does not jump when the
                // animation takes over.
                look.transform().set_local_position({0.f, 0.35f, 0.f});
                // "Ar" gives "pickup_Ar"; an identifier that is neither in the catalogue nor
                // kHealId falls back to the plain "pickup" picture.
                auto& sprite = look.add<Sprite>(find_gun(id) || id == kHealId ? "pickup_" + id : "pickup");
                sprite.set_sorting_order(PickupHalo::kIconSortingOrder);
                auto& halo = look.add<PickupHalo>();
                if (id == kHealId)
                    halo.colour = {0.45f, 1.f, 0.55f, 0.75f};
                auto& bob = look.add<Animator>();
                // Up from 0.35 to 0.55 in the first 0.6 s and back down in the second; ending at
                // the starting height lets the 1.2 s loop repeat without a jolt.
                bob.state("Bob")
                    .duration(1.2f)
                    .looping()
                    .move({0.f, 0.35f}, {0.f, 0.55f}, tween::over(0.6f))
                    .move({0.f, 0.55f}, {0.f, 0.35f}, tween::after(0.6f));
                o.add<AwardGuns>().gunName = id;
            }};
}

Shooting& add_weapon(Scene& scene, Object& player) {
    Scene::Batch batch(scene);
    const GunDef& start = *find_gun(kStartGun);
    auto& library = scene.runtime().service<content::SoundLibrary>();

    Object& gun = scene.create("Gun", &player);
    gun.set_layer(kPlayerLayer);
    gun.transform().set_local_position(kGunPivot);
    gun.add<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic});
    auto& picture = gun.add<Sprite>(std::string(start.picture));
    picture.set_sorting_order(21);
    auto& recoil = gun.add<Animator>();
    // The moves set local positions and not offsets, so they are built on the pivot: Recoilnew
    // runs from (-0.12, -0.08) to (0, -0.08), Recoil-1new from (0.12, -0.08) to the same rest. A
    // new kGunPivot carries over to both.
    const glm::vec2 rest(kGunPivot);
    recoil.state("Idle").duration(0.f);
    recoil.state("Recoilnew").duration(kRecoilTime).move(rest - glm::vec2(kRecoilKick, 0.f), rest);
    recoil.state("Recoil-1new").duration(kRecoilTime).move(rest + glm::vec2(kRecoilKick, 0.f), rest);
    recoil.set_default_state("Idle");
    auto& aim = gun.add<Gun>();
    aim.player = &player;
    // The player needs its PlayerMovemnt before add_weapon runs, as the pointer is read once here
    // and shared with Shooting below.
    aim.playerScript = player.get<PlayerMovemnt>();
    // The size comes from the Gun component, so this has to follow its creation.
    gun.transform().set_local_scale({aim.gunSize, aim.gunSize, 1.f});

    auto& source = gun.add<AudioSource>();
    source.set_output_group("Master");
    source.set_volume(0.6f);
    source.set_placed(true);
    auto& audio = gun.add<PlayerAudio>();
    audio.ArFire = library.get(content::clip_names::kArShot);
    audio.ShotgunFire = library.get(content::clip_names::kShotgunShot);
    audio.SniperFire = library.get(content::clip_names::kSniperShot);
    audio.BazookaFire = library.get(content::clip_names::kBazookaShot);
    source.set_clip(audio.ArFire);

    // As a child of the gun it follows the gun's turn, recoil and scale, so the offset is in the
    // gun's own scaled space.
    Object& muzzle = scene.create("Muzzle", &gun);
    muzzle.transform().set_local_position({start.muzzle.x, start.muzzle.y, 0.f});
    auto& shooting = muzzle.add<Shooting>();
    shooting.player = &player.transform();
    shooting.gun = &gun;
    shooting.gunScript = &aim;
    shooting.PlayerScript = aim.playerScript;
    shooting.Audio = &audio;
    shooting.NormalBullet = normal_bullet();
    shooting.ExplosiveBullet = explosive_round();
    // Copied after NormalBullet is filled; set earlier it would miss the bullet's template.
    shooting.bulletTemplate = shooting.NormalBullet;

    // Has no parent, so the player's movement and the gun's scale do not carry it along.
    Object& crosshair = scene.create("Crosshair");
    auto& mark = crosshair.add<Sprite>("crosshair_close");
    mark.set_sorting_order(100);
    auto& cross = crosshair.add<Crosshair>();
    cross.open = "crosshair_open";
    cross.close = "crosshair_close";
    return shooting;
}

} // namespace sk::game
