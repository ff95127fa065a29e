#pragma once
// The player's weapon as the arena builds it, and the weapon's templates: the bullet, the
// explosive round, the blast effect and the pickups (one per gun identifier, and "Heal").
#include <string_view>

#include "engine/core/template.h"

namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::game {

class Shooting;

/// Mass of a player bullet in the projectile service: the catalogue's forces of 50 to 80 give 71
/// to 114 units a second, so a bullet crosses the 37-unit view in 0.3 to 0.5 s.
inline constexpr float kBulletMass = 0.7f;
/// Mass and gravity of the explosive round: the bazooka's force of 30 is 30 units a second and
/// drops a unit in its first 13 units; the grenade launcher's 55 arcs about 1.5 units over 30.
inline constexpr float kRoundMass = 1.f;
inline constexpr float kRoundGravityScale = 1.f;

/// The ordinary bullet: tag "Bullet", a trigger projectile with a trail.
Template normal_bullet();
/// The explosive round: a solid projectile with gravity that blasts on its first collision.
Template explosive_round();
/// The blast's particles; the object removes itself.
Template explosion_effect();
/// A dropped pickup (tag "Award") that gives `gunName` (a gun identifier or "Heal"); it falls to
/// the ground, only the player can overlap it, and it goes after three minutes.
Template gun_pickup(std::string_view gunName);

/// The gun (a child of the player with the "Ar" picture), its muzzle with the weapon, the shot
/// sound and the crosshair. The scene's HighScore, AudioManager and CameraShake must exist.
Shooting& add_weapon(Scene& scene, Object& player);

} // namespace sk::game
