#pragma once
// The arena's enemies and waves: the five enemy kinds (enemies/enemy_kinds.h) made into templates
// by one builder, their bullets, the spawn points at both ends, the wave spawner with its countdown
// and fast-forward indicator, the Source's health with its bar, and the line shown when the Source
// is destroyed.
#include "engine/core/template.h"
#include "game/enemies/enemy_kinds.h"

namespace sk {
class Object;
class PhysicsWorld;
class Scene;
} // namespace sk

namespace sk::game {

class HighScore;
class SourceHealth;
class Spawners;

/// What a kill can drop, one pickup template per drop field of EnemyAI.
struct EnemyDrops {
    Template Ar, Pump, Sniper, ImpAr, GatlingGun, Heal, Bazooka, Ak43, PumpShotgun, Uzi, GrenadeLauncher,
        Deagle;
};
/// The game's pickups for the twelve fields (the weapon's pickup templates).
EnemyDrops enemy_drops();

/// Enemies pass through one another (a crowd at the Source, not a pile), their bullets pass
/// through enemies anyway, and the hit boxes meet the player's shots only (the player's rounds still
/// meet the bodies, since they blow up on a collision).
void set_enemy_layers(PhysicsWorld& world);

/// The bullet of a kind's gun.
Template enemy_bullet(const EnemyDef& def);
/// An enemy of the kind: body, hit box, drop point, gun (when armed) or bomb, sounds, picture.
Template enemy_template(const EnemyDef& def, const EnemyDrops& drops);

/// What add_enemies_and_waves made.
struct EnemyWaves {
    Spawners* spawners = nullptr;
    SourceHealth* source = nullptr;
    Object* spawn_right = nullptr;
    Object* spawn_left = nullptr;
    Object* dead_text = nullptr;
};

/// Everything of the enemies and waves in the arena: the enemies' physics layers, two low
/// barricades per side for them to hop, the spawn points, the Source's health (on the object
/// tagged "Rodar Source", which gets a static body for blasts to reach) with its bar, the countdown
/// and the fast-forward indicator (under the live screen when there is one), "DeadText", and the
/// spawner. Call after the player and the HUD are built.
EnemyWaves add_enemies_and_waves(Scene& scene, HighScore& record);

} // namespace sk::game
