#pragma once
// The game's pictures, painted by our own code at start-up: no image files ship with the game.
// register_art adds them to the TextureRegistry by these names; a sprite shows one with
// `sprite.set_texture(name)` and, unless it sets its own size, takes the size given here
// (world units, or the gun object's local units for guns).
//
//   characters  "player" (1.5 square; eyes look right, flip X faces left), "player_ghost"
//               (white silhouette for dash after-images, tint it), "enemy_walker", "enemy_pump",
//               "enemy_sniper", "enemy_heavy", "enemy_bomb", "enemy_gun", "source"
//   arena       "ground" (2x2, tile it along x), "wall" (2x2, tiles both ways), "platform" (4x0.8),
//               "heal_point", "background" (the camera's backdrop), "shadow"
//   guns        the eleven gun identifiers, "pump" ... "Deagle": pivot at the grip, barrel end at
//               the muzzle position of the catalogue, so the muzzle child sits on the barrel
//   pickups     "pickup_" + gun identifier (also "pickup_Heal"), "pickup" (empty frame)
//   shots       "bullet", "enemy_bullet", "rocket", "grenade"
//   effects     "particle" (soft dot), "spark", "shard", "smoke", "ring" (all white, tint them)
//   interface   "crosshair_open", "crosshair_close", "coin", "white", "source_marker" (an arrow
//               along +x)
#include <array>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/particle_burst.h"

namespace sk {
class TextureRegistry;
}

namespace sk::game::content {

/// The eleven gun identifiers, in catalogue order; each is also its picture's name.
inline constexpr std::array<std::string_view, 11> kGunNames = {
    "pump",        "Ar",  "sniper",          "Ar+",   "GatlingGun", "Bazooka", "Ak47",
    "PumpShotgun", "Uzi", "GrenadeLauncher", "Deagle"};

/// Paints every picture and adds it to the registry. Does nothing when the pictures are there
/// already, so every start-up path may call it.
void register_art(TextureRegistry& textures);
/// Every picture name register_art adds.
std::vector<std::string_view> art_names();

/// The body colour of each enemy kind, for tinting their effects.
glm::vec4 enemy_color(std::string_view texture_name);
inline constexpr glm::vec4 kPlayerColor{0.31f, 0.89f, 1.f, 1.f};
inline constexpr glm::vec4 kSourceColor{1.f, 0.79f, 0.24f, 1.f};

// Effect looks for templates: `obj.add<sk::ParticleBurst>(explosion_effect())`.
/// A blast: hot core, sparks and smoke.
ParticleBurstDef explosion_effect();
/// A bullet's spark on impact, tinted.
ParticleBurstDef hit_effect(glm::vec4 colour);
/// An enemy breaking into shards of its colour.
ParticleBurstDef death_effect(glm::vec4 colour);
/// Dust kicked up under a landing.
ParticleBurstDef landing_effect();
/// The dash's burst of cyan streaks.
ParticleBurstDef dash_effect();
/// A pickup taken, or a point scored: a short golden sparkle.
ParticleBurstDef sparkle_effect();

} // namespace sk::game::content
