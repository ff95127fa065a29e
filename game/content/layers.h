#pragma once
// The game's physics layers and the pairs that never touch.
#include "engine/physics/layers.h"

namespace sk {
class PhysicsWorld;
}

namespace sk::game {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kPlayerFootLayer = 5;  // the cube's ground check: what the cube meets, shots aside
inline constexpr int kEnemyHitBoxLayer = 6; // enemies' hit boxes, which meet only the player's bullets
inline constexpr int kPickupBodyLayer = 7;  // a dropped pickup's solid feet, which rest on the ground
inline constexpr int kGroundLayer = 8;      // floor, platforms, walls
inline constexpr int kPlayerLayer = 9;
inline constexpr int kEnemyLayer = 10;
inline constexpr int kBulletLayer = 11;      // the player's bullets and projectiles
inline constexpr int kEnemyBulletLayer = 12;
inline constexpr int kPickupLayer = 13;      // dropped guns, heals, heal points
inline constexpr int kSourceLayer = 14;
inline constexpr int kBarrierLayer = 15;

/// Sets the layer matrix of an arena: bullets ignore bullets, the player's shots pass the Source,
/// pickups touch only the player and a pickup's feet only the ground, no shot meets the cube's
/// ground check (a shot at the cube meets its body, which covers the whole cube). Box2D then makes
/// no contact at all for those pairs.
void set_arena_layer_matrix(PhysicsWorld& world);

} // namespace sk::game
