/*
 * Fires the volleys and swaps the weapon's numbers. A sequence begun in on_started tests the fire
 * axis each frame and calls Fire, which spawns the projectiles, plays sound and recoil, and clears
 * AllowShooting until a delayed GetReady sets it again. ChangeGun overwrites the fields the next
 * volley reads, and also updates the gun's sprite and size, the player's bullet damage and the
 * firing clip.
 */
#include "game/weapons/Shooting.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/sim_math.h"
#include "engine/input/input_state.h"
#include "engine/physics/projectile.h"
#include "engine/render/sprite.h"
#include "game/content/gun_catalogue.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/weapons/Gun.h"
#include "game/weapons/PlayerAudio.h"

namespace sk::game {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kHealAmount = 70.f;
} // namespace

void Shooting::on_created() {
    animator = gun->get<Animator>();
    SaveScript = scene().find_object_of_type<HighScore>();
}

void Shooting::on_started() {
    start_sequence(FireControl());
}

Sequence Shooting::FireControl() {
    const InputState& input = runtime().service<InputState>();
    for (;;) {
        if (input.axis("Vertical") > 0.f)
            Fire();
        co_await next_frame();
    }
}

void Shooting::Fire() {
    if (!AllowShooting)
        return;
    for (int i = 0; i < numberOfBullets; ++i)
        shoot();
    Audio->Au->play();
    animator->play(gunScript->isItOnLeft ? "Recoil-1new" : "Recoilnew");
    AllowShooting = false;
    invoke("GetReady", FireRate, [this] { GetReady(); });
}

void Shooting::GetReady() {
    AllowShooting = true;
}

void Shooting::shoot() {
    Random& random = runtime().random();
    // Two statements fix the order of the random draws; as arguments of one call C++ would leave
    // it open. The spread is an impulse, not an angle: 4.2 across a level shot of force 80 turns
    // it by about 3 degrees, and a stronger gun scatters less.
    const float sx = random.range(-gunSpread, gunSpread);
    const float sy = random.range(-gunSpread, gunSpread);
    Object& copy =
        scene().instantiate(bulletTemplate, glm::vec2(transform().position()), gun->transform().rotation());
    bullet = copy.id();
    // The muzzle's own axis, whatever the mirroring: a left-facing gun is turned by 180 degrees
    // less, so its shots go the other way along it.
    const float a = transform().rotation() * kDegToRad;
    glm::vec2 r{sim::cos(a), sim::sin(a)};
    // At -45 degrees r is (0.71, -0.71); facing left it becomes (-0.71, 0.71), up and to the left.
    if (gunScript->isItOnLeft)
        r = -r;
    copy.get<Projectile>()->add_impulse(r * bulletForce + glm::vec2(sx, sy));
}

Object* Shooting::last_bullet() const {
    return bullet ? scene().find_by_id(bullet) : nullptr;
}

void Shooting::ChangeGun(std::string_view gunName) {
    // Tested before the catalogue, so healing leaves the gun in hand and its numbers untouched.
    if (gunName == kHealId) {
        PlayerScript->Health += kHealAmount; // no cap: health may go above MaxHealth
        return;
    }
    const GunDef* def = find_gun(gunName);
    if (!def)
        return;
    FireRate = def->fire_rate;
    GunName = std::string(def->id);
    bulletForce = def->force;
    numberOfBullets = def->bullets;
    gun->get<Sprite>()->set_texture(std::string(def->picture));
    gunScript->gunSize = def->size;
    transform().set_local_position({def->muzzle.x, def->muzzle.y, 0.f});
    gunSpread = def->spread;
    // The multiplier is applied at pickup, with the record found in on_created, so that must have
    // run before a gun is taken.
    PlayerScript->PlayerBulletDamage = def->damage * SaveScript->DamageMultiplier;
    bulletTemplate = def->projectile == GunProjectile::ExplosiveBullet ? ExplosiveBullet : NormalBullet;
    Audio->ChangeSound(def->sound);
}

} // namespace sk::game
