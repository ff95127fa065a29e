#pragma once
// The five enemy kinds, each written down once as an EnemyDef: body, health, speed, damage, gun and
// sounds. Tuning a kind is one edit here; a new kind is one more EnemyDef, which the arena's
// enemy_template (scenes/enemy_parts) makes into a template.
#include <array>
#include <string_view>

#include <glm/vec2.hpp>

namespace sk::game {

/// An enemy's gun and its bullets. Bullets are projectiles: their speed is bulletForce / mass.
struct EnemyGunDef {
    int numberOfBullets = 1;
    float gunSpread = 11.f;
    float bulletForce = 80.f;
    float FireRate = 0.7f;
    float Scale = 1.f;
    float bullet_mass = 4.f;
    float bullet_radius = 0.14f;
    /// The shot clip (a SoundLibrary name), its volume and pitch.
    std::string_view shot_clip = "EnemyShot";
    float shot_volume = 0.35f;
    float shot_pitch = 1.f;
};

struct EnemyDef {
    /// The template's name.
    std::string_view name;
    /// The kind as EnemyAI tells it apart ("Bomb", "Shotgun", "Sniper"; anything else walks).
    std::string_view TriangleName;
    /// The body's picture; the kind's colour is the picture's.
    std::string_view picture;
    /// Body size in world units; the collider is the triangle below scaled to it.
    glm::vec2 size{1.6f, 1.6f};
    /// The body's triangle in units of `size`, about the object's origin: the picture's triangle
    /// with its outline, so that what is drawn is what touches.
    std::array<glm::vec2, 3> triangle{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}}};
    float EnemyMaxHealth = 100.f;
    float Speed = 5.f;
    float EnemyBulletDamage = 20.f;
    float visualDisG = 2.f;
    float mass = 1.f;
    float gravity_scale = 3.f;
    /// Whether it carries a gun (the bomb carrier does not: it explodes).
    bool armed = true;
    EnemyGunDef gun{};
    /// The death clip (a SoundLibrary name) and its volume.
    std::string_view death_clip = "EnemyDeath";
    float death_volume = 0.5f;
};

/// Kinds in the spawner's order of draws: 0 the bomb carrier, 1 the walker, 2 the shotgun, 3 the
/// sniper, 4 the heavy rifle. Every armed kind deals about 4 to 6 points a second at close range, so
/// that the early waves teach and the later ones (there is no limit to their size) swarm; they
/// differ in how: one round, a spray, a rare heavy shot, a stream. Each mass is set to its kind's jump
/// impulse (4 or 3 across, 1 to 3 up) so that every kind gains 2 units a second of climb per physics step
/// against an obstacle, three and a half times what gravity takes: enough to hop a barricade's 1.2 units.
// clang-format off
inline constexpr std::array<EnemyDef, 5> kEnemyKinds{{
    // Fast and fragile: rushes the player and blows up on touching the player or the Source. Wide
    // at the foot (0.87 either side), so that where every kind stops beside the Source (2 units
    // from its middle, 1.2 from its side) it is already touching it.
    {.name = "BombEnemy", .TriangleName = "Bomb", .picture = "enemy_bomb", .size = {1.9f, 1.9f},
     .triangle = {{{-0.46f, -0.49f}, {0.46f, -0.49f}, {0.f, 0.33f}}},
     .EnemyMaxHealth = 60.f, .Speed = 7.f, .EnemyBulletDamage = 20.f, .mass = 0.55f, .gravity_scale = 3.f,
     .armed = false, .death_volume = 0.4f},
    // The common foot soldier: a rifle shot a second.
    {.name = "Enemy", .TriangleName = "Triangle", .picture = "enemy_walker", .size = {1.6f, 1.6f},
     .triangle = {{{-0.48f, -0.46f}, {0.48f, -0.46f}, {0.f, 0.49f}}},
     .EnemyMaxHealth = 100.f, .Speed = 5.f, .EnemyBulletDamage = 4.5f, .mass = 0.5f, .gravity_scale = 3.f,
     .gun = {.numberOfBullets = 1, .gunSpread = 3.f, .bulletForce = 80.f, .FireRate = 1.3f, .Scale = 1.f,
             .bullet_mass = 4.f}},
    // Squat and tough: a spray of five slow pellets.
    {.name = "PumpEnemy", .TriangleName = "Shotgun", .picture = "enemy_pump", .size = {1.8f, 1.8f},
     .triangle = {{{-0.5f, -0.48f}, {0.5f, -0.48f}, {0.f, 0.33f}}},
     .EnemyMaxHealth = 340.f, .Speed = 4.5f, .EnemyBulletDamage = 1.8f, .mass = 1.5f, .gravity_scale = 3.f,
     .gun = {.numberOfBullets = 5, .gunSpread = 14.f, .bulletForce = 80.f, .FireRate = 1.8f, .Scale = 1.1f,
             .bullet_mass = 4.5f, .bullet_radius = 0.12f, .shot_volume = 0.4f, .shot_pitch = 0.8f}},
    // Tall, slow and frail, with one fast, accurate, heavy shot every three seconds.
    {.name = "SniperEnemy", .TriangleName = "Sniper", .picture = "enemy_sniper", .size = {1.5f, 1.9f},
     .triangle = {{{-0.34f, -0.5f}, {0.34f, -0.5f}, {0.f, 0.5f}}},
     .EnemyMaxHealth = 80.f, .Speed = 3.5f, .EnemyBulletDamage = 15.f, .mass = 0.75f, .gravity_scale = 3.f,
     .gun = {.numberOfBullets = 1, .gunSpread = 0.5f, .bulletForce = 160.f, .FireRate = 2.5f, .Scale = 1.3f,
             .bullet_mass = 4.f, .bullet_radius = 0.1f, .shot_volume = 0.4f, .shot_pitch = 1.3f}},
    // Big and tanky: a stream of weak, scattered rounds.
    {.name = "HeavyArEnemy", .TriangleName = "HeavyAr", .picture = "enemy_heavy", .size = {2.1f, 2.1f},
     .triangle = {{{-0.5f, -0.48f}, {0.5f, -0.48f}, {0.f, 0.5f}}},
     .EnemyMaxHealth = 320.f, .Speed = 3.f, .EnemyBulletDamage = 1.5f, .mass = 0.5f, .gravity_scale = 3.f,
     .gun = {.numberOfBullets = 1, .gunSpread = 10.f, .bulletForce = 80.f, .FireRate = 0.35f, .Scale = 1.2f,
             .bullet_mass = 4.f, .bullet_radius = 0.12f, .shot_volume = 0.25f, .shot_pitch = 0.9f}},
}};
// clang-format on

} // namespace sk::game
