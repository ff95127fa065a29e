/*
 * Reduces a scene to plain data for the bot. read_map() sorts the tagged root objects into floor,
 * walls, platforms and obstacles, while look() walks the objects again for what changes: the bars,
 * the death screen, the player, enemies and pickups. Both skip objects marked for removal.
 */
#include "game/bot/arena_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/slider.h"
#include "game/content/tags.h"
#include "game/scenes/hud_parts.h"

namespace sk::game::bot {

namespace {

constexpr float kScreenAspect = 16.f / 9.f;
constexpr float kViewMargin = 0.5f; // half a body out of view still shows
constexpr float kWallHeight = 10.f; // blocks taller than this bound the arena

constexpr std::string_view kBombPicture = "enemy_bomb";
constexpr std::string_view kHealPicture = "pickup_Heal";

// Treats the position as the centre of the box. An object without a sprite counts as one unit
// square: at (3, 2) it spans 2.5 to 3.5 across and 1.5 to 2.5 up.
Block block_of(const Object& o) {
    const glm::vec2 c(o.transform().position());
    glm::vec2 half(0.5f);
    if (const Sprite* s = o.get<Sprite>())
        half = 0.5f * s->size();
    return {c.x - half.x, c.x + half.x, c.y - half.y, c.y + half.y};
}

// A bar object without a slider reads as full.
float bar_value(const Object& o) {
    const auto* slider = o.get<ui::Slider>();
    return slider ? slider->normalized_value() : 1.f;
}

} // namespace

ArenaMap read_map(const Scene& scene) {
    ArenaMap map;
    std::vector<Block> grounds;
    for (const auto& owned : scene.objects()) {
        const Object& o = *owned;
        if (o.marked_for_removal() || !o.active_in_hierarchy() || o.transform().parent())
            continue;
        if (o.compare_tag(kGroundTag) || o.compare_tag(kPlatformTag))
            grounds.push_back(block_of(o));
        else if (o.compare_tag(kSourceTag))
            map.obstacles.push_back(block_of(o));
    }
    // Surfaces stay empty here, which is what has_floor() tests, though obstacles may already hold
    // the Source.
    if (grounds.empty())
        return map;
    // The floor is not tagged apart from other ground, so the widest block is taken as the floor.
    const auto widest = std::max_element(grounds.begin(), grounds.end(), [](const Block& a, const Block& b) {
        return a.right - a.left < b.right - b.left;
    });
    const Block floor = *widest;
    map.surfaces.push_back(floor);
    for (const Block& b : grounds) {
        // Compares addresses, so another ground block of the same size as the floor is still
        // handled.
        if (&b == &*widest)
            continue;
        if (b.top - b.bottom > kWallHeight) {
            // The side is judged against the floor's centre, and the innermost face wins. With the
            // floor centred on 0, walls ending at -22 and -20 give a left_wall of -20.
            if (b.centre() < floor.centre())
                map.left_wall = std::max(map.left_wall, b.right);
            else
                map.right_wall = std::min(map.right_wall, b.left);
            continue;
        }
        map.surfaces.push_back(b);
        // The 0.1 allows for small gaps: with the floor's top at -3, a block whose bottom is at
        // -2.95 is an obstacle, while a platform starting at 1 is not.
        if (b.bottom <= floor.top + 0.1f)
            map.obstacles.push_back(b); // a barricade on the floor
    }
    for (const Block& b : map.obstacles)
        if (std::find_if(map.surfaces.begin(), map.surfaces.end(), [&](const Block& s) {
                // Barricades are already among the surfaces as exact copies, so comparing the
                // floats for equality is enough to avoid adding them twice.
                return s.left == b.left && s.top == b.top;
            }) == map.surfaces.end())
            map.surfaces.push_back(b); // the Source's top
    return map;
}

ArenaView look(const Scene& scene) {
    ArenaView view;
    look(scene, view);
    return view;
}

void look(const Scene& scene, ArenaView& view) {
    // The lists are moved out, cleared and moved back around the reset, so each field starts from
    // its default while the vectors keep their capacity.
    std::vector<SeenEnemy> enemies = std::move(view.enemies);
    std::vector<SeenPickup> pickups = std::move(view.pickups);
    std::vector<glm::vec2> heal_points = std::move(view.heal_points);
    enemies.clear();
    pickups.clear();
    heal_points.clear();
    view = ArenaView{};
    view.enemies = std::move(enemies);
    view.pickups = std::move(pickups);
    view.heal_points = std::move(heal_points);
    const Camera* camera = Camera::main(scene);
    // Without a main camera the half extent stays huge, so practically everything counts as on
    // screen.
    glm::vec2 centre(0.f), half(1e9f);
    if (camera) {
        centre = glm::vec2(camera->object().transform().position());
        half.y = camera->orthographic_size() + kViewMargin;
        // An orthographic size of 5 gives half extents of about 9.39 by 5.5, margin included.
        half.x = camera->orthographic_size() * kScreenAspect + kViewMargin;
    }
    view.view_min = centre - half;
    view.view_max = centre + half;
    const auto on_screen = [&](glm::vec2 p) { return view.shows(p); };
    for (const auto& owned : scene.objects()) {
        const Object& o = *owned;
        if (o.marked_for_removal())
            continue;
        if (o.name() == kDeadScreen) {
            view.run_over = o.active_in_hierarchy();
            continue;
        }
        if (!o.active_in_hierarchy())
            continue;
        // The bars are matched before the parent test below, which would otherwise skip a bar that
        // sits under another object.
        if (o.name() == kHealthBar) {
            view.health = bar_value(o);
            continue;
        }
        if (o.name() == kSourceBar) {
            view.source_health = bar_value(o);
            continue;
        }
        if (o.transform().parent())
            continue; // parts of something else (hit boxes, guns, pickup areas)
        const glm::vec2 at(o.transform().position());
        if (o.compare_tag(kPlayerTag)) {
            view.playing = true;
            view.player_id = o.id();
            view.player = at;
        } else if (o.compare_tag(kEnemyTag)) {
            if (on_screen(at)) {
                const Sprite* s = o.get<Sprite>();
                view.enemies.push_back({o.id(), at, s && s->texture() == kBombPicture});
            }
        } else if (o.compare_tag(kAwardTag)) {
            if (on_screen(at)) {
                // A pickup's picture may sit on a child object, whereas an enemy's is read from
                // the enemy itself.
                const Sprite* s = o.get_in_children<Sprite>();
                view.pickups.push_back({o.id(), at, s && s->texture() == kHealPicture});
            }
        } else if (o.compare_tag(kHealPointTag)) {
            // Heal points, like the player and the Source, are recorded without the on-screen test
            // that enemies and pickups must pass.
            view.heal_points.push_back(at);
        } else if (o.compare_tag(kSourceTag)) {
            view.source = at;
        }
    }
}

} // namespace sk::game::bot
