#include "game/content/art.h"

#include "engine/core/log.h"
#include "engine/render/texture_registry.h"
#include "game/content/art_kit.h"

namespace sk::game::content {

namespace {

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
        n.insert(n.end(), kGunNames.begin(), kGunNames.end());
        return n;
    }();
    return names;
}

} // namespace

std::vector<std::string_view> art_names() {
    return names_list();
}

void register_art(TextureRegistry& textures) {
    if (textures.has("player"))
        return;
    auto add = [&](std::vector<kit::Art> list) {
        for (kit::Art& a : list)
            if (a.surface)
                textures.add(a.name, std::move(a.surface), a.size, a.pivot);
    };
    std::vector<kit::Art> guns = kit::paint_guns();
    add(kit::paint_pickups(guns));
    add(std::move(guns));
    add(kit::paint_characters());
    add(kit::paint_world());
    for (std::string_view n : names_list())
        if (!textures.has(n))
            log::error("Picture not painted: " + std::string(n));
}

glm::vec4 enemy_color(std::string_view texture_name) {
    if (texture_name == "enemy_pump")
        return rgb(0xFFA502);
    if (texture_name == "enemy_sniper")
        return rgb(0x9B59FF);
    if (texture_name == "enemy_heavy")
        return rgb(0x2ED573);
    if (texture_name == "enemy_bomb")
        return rgb(0x5A607A);
    return rgb(0xFF4757);
}

ParticleBurstDef explosion_effect() {
    ParticleBurstDef d;
    d.count = 48;
    d.speed_min = 3.f;
    d.speed_max = 14.f;
    d.lifetime_min = 0.25f;
    d.lifetime_max = 0.7f;
    d.size_start = 1.1f;
    d.size_end = 0.1f;
    d.color_start = {1.f, 0.62f, 0.16f, 1.f};
    d.color_end = {0.85f, 0.12f, 0.04f, 0.f};
    d.radius = 0.4f;
    d.drag = 3.f;
    return d;
}

ParticleBurstDef hit_effect(glm::vec4 colour) {
    ParticleBurstDef d;
    d.count = 10;
    d.texture = "spark";
    d.speed_min = 4.f;
    d.speed_max = 10.f;
    d.lifetime_min = 0.12f;
    d.lifetime_max = 0.3f;
    d.size_start = 0.45f;
    d.size_end = 0.1f;
    d.color_start = colour;
    d.color_end = with_alpha(colour, 0.f);
    d.align_to_motion = true;
    d.stretch = 2.f;
    d.drag = 4.f;
    return d;
}

ParticleBurstDef death_effect(glm::vec4 colour) {
    ParticleBurstDef d;
    d.count = 22;
    d.texture = "shard";
    d.speed_min = 3.f;
    d.speed_max = 11.f;
    d.lifetime_min = 0.5f;
    d.lifetime_max = 1.1f;
    d.size_start = 0.5f;
    d.size_end = 0.15f;
    d.color_start = colour;
    d.color_end = with_alpha(shade(colour, 0.4f), 0.f);
    d.gravity = {0.f, -18.f};
    d.drag = 1.f;
    d.spin = 540.f;
    d.blend = BlendMode::Alpha;
    return d;
}

ParticleBurstDef landing_effect() {
    ParticleBurstDef d;
    d.count = 12;
    d.texture = "smoke";
    d.speed_min = 1.5f;
    d.speed_max = 4.f;
    d.lifetime_min = 0.3f;
    d.lifetime_max = 0.55f;
    d.size_start = 0.5f;
    d.size_end = 0.9f;
    d.color_start = {0.85f, 0.9f, 1.f, 0.7f};
    d.color_end = {0.85f, 0.9f, 1.f, 0.f};
    d.direction_degrees = 90.f;
    d.spread_degrees = 150.f;
    d.drag = 4.f;
    d.blend = BlendMode::Alpha;
    return d;
}

ParticleBurstDef dash_effect() {
    ParticleBurstDef d;
    d.count = 18;
    d.texture = "spark";
    d.speed_min = 5.f;
    d.speed_max = 12.f;
    d.lifetime_min = 0.15f;
    d.lifetime_max = 0.35f;
    d.size_start = 0.6f;
    d.size_end = 0.1f;
    d.color_start = kPlayerColor;
    d.color_end = with_alpha(kPlayerColor, 0.f);
    d.align_to_motion = true;
    d.stretch = 2.5f;
    d.drag = 5.f;
    return d;
}

ParticleBurstDef sparkle_effect() {
    ParticleBurstDef d;
    d.count = 14;
    d.speed_min = 1.f;
    d.speed_max = 5.f;
    d.lifetime_min = 0.3f;
    d.lifetime_max = 0.6f;
    d.size_start = 0.35f;
    d.size_end = 0.f;
    d.color_start = {1.f, 0.9f, 0.45f, 1.f};
    d.color_end = {1.f, 0.75f, 0.2f, 0.f};
    d.gravity = {0.f, 3.f};
    return d;
}

} // namespace sk::game::content
