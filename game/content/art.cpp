/*
 * Keeps the list of picture names the game expects, fills a texture registry with painted art, and
 * supplies the colours and particle settings for combat and movement effects. Registration
 * collects guns, pickups, characters and world pieces from the art kit, then checks the registry
 * against the name list, so a gap shows up in the log rather than stopping the game. The effect
 * functions hold no state: they return a fresh description that the caller may adjust, and some
 * take a colour so a burst can match what was struck.
 */
#include "game/content/art.h"

#include "engine/core/log.h"
#include "engine/render/texture_registry.h"
#include "game/content/art_kit.h"

namespace sk::game::content {

namespace {

// Built on the first call and then shared, so the returned reference stays valid between calls.
// The views own no text: whatever is added here must outlive them, as string literals do.
const std::vector<std::string_view>& names_list() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n = {"player",
                                           "player_ghost",
                                           "enemy_walker",
                                           "enemy_pump",
                                           "enemy_sniper",
                                           "enemy_heavy",
                                           "enemy_bomb",
                                           "enemy_gun",
                                           "source",
                                           "ground",
                                           "wall",
                                           "platform",
                                           "heal_point",
                                           "background",
                                           "shadow",
                                           "bullet",
                                           "enemy_bullet",
                                           "source_marker",
                                           "rocket",
                                           "grenade",
                                           "particle",
                                           "spark",
                                           "shard",
                                           "smoke",
                                           "ring",
                                           "crosshair_open",
                                           "crosshair_close",
                                           "coin",
                                           "white",
                                           "pickup",
                                           "pickup_pump",
                                           "pickup_Ar",
                                           "pickup_sniper",
                                           "pickup_Ar+",
                                           "pickup_GatlingGun",
                                           "pickup_Bazooka",
                                           "pickup_Ak47",
                                           "pickup_PumpShotgun",
                                           "pickup_Uzi",
                                           "pickup_GrenadeLauncher",
                                           "pickup_Deagle",
                                           "pickup_Heal"};
        // Gun pictures take their names from kGunNames, so a gun added there is also expected by
        // the check in register_art.
        n.insert(n.end(), kGunNames.begin(), kGunNames.end());
        return n;
    }();
    return names;
}

} // namespace

// Hands out a copy of the list, so a caller can sort or trim it without disturbing the shared one.
std::vector<std::string_view> art_names() {
    return names_list();
}

void register_art(TextureRegistry& textures) {
    // "player" stands for the whole set: a registry that already has it is left untouched, which
    // makes a second call cheap but also means nothing missing is filled in then.
    if (textures.has("player"))
        return;
    // Takes its list by value because the surfaces are moved out of it. An entry with no surface
    // is skipped here and its name, if listed, is reported by the check at the end.
    auto add = [&](std::vector<kit::Art> list) {
        for (kit::Art& a : list)
            if (a.surface)
                textures.add(a.name, std::move(a.surface), a.size, a.pivot);
    };
    // The pickups are painted from the guns, so this list must still be whole when paint_pickups
    // runs; moving it into add comes after.
    std::vector<kit::Art> guns = kit::paint_guns();
    add(kit::paint_pickups(guns));
    add(std::move(guns));
    add(kit::paint_characters());
    add(kit::paint_world());
    // Runs last, once everything has been added. It looks one way only: a listed name without a
    // picture is logged, while a picture whose name is not listed is registered without remark.
    for (std::string_view n : names_list())
        if (!textures.has(n))
            log::error("Picture not painted: " + std::string(n));
}

// Matches the full texture name exactly, including case.
glm::vec4 enemy_color(std::string_view texture_name) {
    if (texture_name == "enemy_pump")
        return rgb(0x00AA80);
    if (texture_name == "enemy_sniper")
        return rgb(0x9B59FF);
    if (texture_name == "enemy_heavy")
        return rgb(0xD7CCC8);
    if (texture_name == "enemy_bomb")
        return rgb(0x5A607A);
    // Shared by "enemy_walker", "enemy_gun" and any name not matched above, so an unknown enemy
    // still gets a visible colour.
    return rgb(0xD55E00);
}

ParticleBurstDef explosion_effect() {
    // Designated initialisers must follow the order in which ParticleBurstDef declares its fields;
    // those left out, such as the texture here, keep their defaults.
    return {.count = 48,
            .speed_min = 3.f,
            .speed_max = 14.f,
            .lifetime_min = 0.25f,
            .lifetime_max = 0.7f,
            .size_start = 1.1f,
            .size_end = 0.1f,
            .color_start = {1.f, 0.62f, 0.16f, 1.f},
            .color_end = {0.85f, 0.12f, 0.04f, 0.f},
            .radius = 0.4f,
            .drag = 3.f};
}

// The burst keeps the given colour and only its alpha runs to zero, so sparks fade without
// changing hue.
ParticleBurstDef hit_effect(glm::vec4 colour) {
    return {.count = 10,
            .texture = "spark",
            .speed_min = 4.f,
            .speed_max = 10.f,
            .lifetime_min = 0.12f,
            .lifetime_max = 0.3f,
            .size_start = 0.45f,
            .size_end = 0.1f,
            .color_start = colour,
            .color_end = with_alpha(colour, 0.f),
            .drag = 4.f,
            .align_to_motion = true,
            .stretch = 2.f};
}

// Shards live longest of these bursts and are pulled down: over 1.1 seconds, gravity of 18 alone
// would account for about 10.9 units of fall, before drag.
ParticleBurstDef death_effect(glm::vec4 colour) {
    return {.count = 22,
            .texture = "shard",
            .speed_min = 3.f,
            .speed_max = 11.f,
            .lifetime_min = 0.5f,
            .lifetime_max = 1.1f,
            .size_start = 0.5f,
            .size_end = 0.15f,
            .color_start = colour,
            .color_end = with_alpha(shade(colour, 0.4f), 0.f),
            .gravity = {0.f, -18.f},
            .drag = 1.f,
            .spin = 540.f,
            .blend = BlendMode::Alpha};
}

// Unlike the other bursts, the puffs grow as they fade, from 0.5 to 0.9, and start partly
// transparent at 0.7.
ParticleBurstDef landing_effect() {
    return {.count = 12,
            .texture = "smoke",
            .speed_min = 1.5f,
            .speed_max = 4.f,
            .lifetime_min = 0.3f,
            .lifetime_max = 0.55f,
            .size_start = 0.5f,
            .size_end = 0.9f,
            .color_start = {0.85f, 0.9f, 1.f, 0.7f},
            .color_end = {0.85f, 0.9f, 1.f, 0.f},
            .direction_degrees = 90.f,
            .spread_degrees = 150.f,
            .drag = 4.f,
            .blend = BlendMode::Alpha};
}

ParticleBurstDef dash_effect() {
    return {.count = 18,
            .texture = "spark",
            .speed_min = 5.f,
            .speed_max = 12.f,
            .lifetime_min = 0.15f,
            .lifetime_max = 0.35f,
            .size_start = 0.6f,
            .size_end = 0.1f,
            .color_start = kPlayerColor,
            .color_end = with_alpha(kPlayerColor, 0.f),
            .drag = 5.f,
            .align_to_motion = true,
            .stretch = 2.5f};
}

// Gravity is positive here, so the motes drift upward while shrinking to nothing.
ParticleBurstDef sparkle_effect() {
    return {.count = 14,
            .speed_min = 1.f,
            .speed_max = 5.f,
            .lifetime_min = 0.3f,
            .lifetime_max = 0.6f,
            .size_start = 0.35f,
            .size_end = 0.f,
            .color_start = {1.f, 0.9f, 0.45f, 1.f},
            .color_end = {1.f, 0.75f, 0.2f, 0.f},
            .gravity = {0.f, 3.f}};
}

} // namespace sk::game::content
