#pragma once
// The gun catalogue: one row per gun identifier, the only place a gun's numbers live. The weapon's
// ChangeGun, the gun pictures (muzzles), the pickups and the shop all read it; a new gun is one row
// here and its picture. Which record flag unlocks a gun is the shop's (progress/shop_goods.h).
#include <array>
#include <string_view>

#include <glm/vec2.hpp>

namespace sk::game {

/// Which of the weapon's two projectile templates a gun fires.
enum class GunProjectile { NormalBullet, ExplosiveBullet };

struct GunDef {
    /// The identifier pickups carry and ChangeGun compares (exact, case-sensitive).
    std::string_view id;
    /// Seconds between two volleys (`FireRate`).
    float fire_rate = 0.25f;
    /// Projectiles per volley (`numberOfBullets`).
    int bullets = 1;
    /// Random part of each projectile's impulse, in x and in y (`gunSpread`).
    float spread = 0.f;
    /// Strength of each projectile's impulse (`bulletForce`).
    float force = 80.f;
    /// Bullet damage before the record's damage multiplier.
    float damage = 34.f;
    GunProjectile projectile = GunProjectile::NormalBullet;
    /// The gun's picture (a texture name); its pickup shows "pickup_" + id.
    std::string_view picture;
    /// Display scale of the gun object (`gunSize`).
    float size = 2.5f;
    /// Muzzle position relative to the gun object.
    glm::vec2 muzzle{0.f};
    /// The shot clip's sound key ("ArShot", "ShotgunShot", "SniperShot", "BazookaShot").
    std::string_view sound;
    /// The gun's name as the player reads it (the shop's card, the arena when it is picked up).
    std::string_view title;
};

inline constexpr std::array<GunDef, 11> kGuns{{
    {.id = "pump",
     .fire_rate = 0.65f,
     .bullets = 6,
     .spread = 15.f,
     .force = 55.f,
     .damage = 18.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "pump",
     .size = 1.5f,
     .muzzle = {0.52f, 0.09f},
     .sound = "ShotgunShot",
     .title = "PUMP"},
    {.id = "Ar",
     .fire_rate = 0.25f,
     .bullets = 1,
     .spread = 4.1f,
     .force = 80.f,
     .damage = 34.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "Ar",
     .size = 2.5f,
     .muzzle = {0.405f, 0.027f},
     .sound = "ArShot",
     .title = "AR"},
    {.id = "sniper",
     .fire_rate = 0.9f,
     .bullets = 1,
     .spread = 2.2f,
     .force = 80.f,
     .damage = 80.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "sniper",
     .size = 2.5f,
     .muzzle = {0.493f, 0.05f},
     .sound = "SniperShot",
     .title = "SNIPER"},
    {.id = "Ar+",
     .fire_rate = 0.2f,
     .bullets = 1,
     .spread = 3.95f,
     .force = 80.f,
     .damage = 38.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "Ar+",
     .size = 1.8f,
     .muzzle = {0.779f, 0.125f},
     .sound = "ArShot",
     .title = "IMPROVED AR"},
    {.id = "GatlingGun",
     .fire_rate = 0.1f,
     .bullets = 1,
     .spread = 9.5f,
     .force = 60.f,
     .damage = 23.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "GatlingGun",
     .size = 2.5f,
     .muzzle = {0.443f, -0.048f},
     .sound = "ArShot",
     .title = "GATLING GUN"},
    {.id = "Bazooka",
     .fire_rate = 1.3f,
     .bullets = 1,
     .spread = 0.f,
     .force = 30.f,
     .damage = 100.f,
     .projectile = GunProjectile::ExplosiveBullet,
     .picture = "Bazooka",
     .size = 3.f,
     .muzzle = {0.497f, 0.066f},
     .sound = "BazookaShot",
     .title = "BAZOOKA"},
    {.id = "Ak47",
     .fire_rate = 0.25f,
     .bullets = 1,
     .spread = 6.95f,
     .force = 60.f,
     .damage = 45.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "Ak47",
     .size = 2.f,
     .muzzle = {0.789f, 0.105f},
     .sound = "ArShot",
     .title = "AK-47"},
    {.id = "PumpShotgun",
     .fire_rate = 0.5f,
     .bullets = 4,
     .spread = 11.f,
     .force = 65.f,
     .damage = 30.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "PumpShotgun",
     .size = 2.f,
     .muzzle = {0.694f, 0.052f},
     .sound = "ShotgunShot",
     .title = "PUMP SHOTGUN"},
    {.id = "Uzi",
     .fire_rate = 0.05f,
     .bullets = 1,
     .spread = 8.5f,
     .force = 50.f,
     .damage = 9.5f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "Uzi",
     .size = 0.6f,
     .muzzle = {1.3f, 0.23f},
     .sound = "ArShot",
     .title = "UZI"},
    {.id = "GrenadeLauncher",
     .fire_rate = 0.95f,
     .bullets = 1,
     .spread = 0.5f,
     .force = 55.f,
     .damage = 85.f,
     .projectile = GunProjectile::ExplosiveBullet,
     .picture = "GrenadeLauncher",
     .size = 1.f,
     .muzzle = {1.56f, 0.2f},
     .sound = "BazookaShot",
     .title = "GRENADE LAUNCHER"},
    {.id = "Deagle",
     .fire_rate = 0.75f,
     .bullets = 1,
     .spread = 3.f,
     .force = 80.f,
     .damage = 75.f,
     .projectile = GunProjectile::NormalBullet,
     .picture = "Deagle",
     .size = 0.6f,
     .muzzle = {1.83f, 0.52f},
     .sound = "SniperShot",
     .title = "DEAGLE"},
}};

/// Not a gun: a pickup with this identifier heals the player instead.
inline constexpr std::string_view kHealId = "Heal";

/// The row of that identifier (exact, case-sensitive), or null.
constexpr const GunDef* find_gun(std::string_view id) {
    for (const GunDef& g : kGuns)
        if (g.id == id)
            return &g;
    return nullptr;
}

} // namespace sk::game
