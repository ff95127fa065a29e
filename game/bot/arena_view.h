#pragma once
// What the bot sees of the arena: what a person reads off the screen. Where things are (inside the
// camera's view), what they look like (an enemy's or a pickup's picture), the health bars and the
// death screen; never a component's inner state, never what is off screen.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace sk {
class Scene;
}

namespace sk::game::bot {

/// Something to stand on, or to jump over: an upright box.
struct Block {
    float left = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    float top = 0.f;

    float centre() const { return 0.5f * (left + right); }
    bool covers(float x, float margin = 0.f) const { return x >= left - margin && x <= right + margin; }
};

/// The arena's parts that never move, read once a scene.
struct ArenaMap {
    /// The floor, the platforms, the barricades and the top of the Source. The floor comes first.
    std::vector<Block> surfaces;
    /// What stands on the floor in the way of a run: the barricades and the Source.
    std::vector<Block> obstacles;
    /// The walls' inner faces.
    float left_wall = -1e9f;
    float right_wall = 1e9f;
    bool has_floor() const { return !surfaces.empty(); }
};

struct SeenEnemy {
    std::uint64_t id = 0;
    glm::vec2 position{0.f};
    /// The dark triangle that blows up on touch.
    bool bomb = false;
};

struct SeenPickup {
    std::uint64_t id = 0;
    glm::vec2 position{0.f};
    bool heal = false;
};

/// One look at the screen.
struct ArenaView {
    /// There is a player to play.
    bool playing = false;
    /// The death screen shows.
    bool run_over = false;
    std::uint64_t player_id = 0;
    glm::vec2 player{0.f};
    glm::vec2 source{0.f};
    /// The health bars, 0 to 1.
    float health = 1.f;
    float source_health = 1.f;
    std::vector<SeenEnemy> enemies;
    std::vector<SeenPickup> pickups;
    /// Where the heal points stand (their feet).
    std::vector<glm::vec2> heal_points;
    /// What the screen shows of the world.
    glm::vec2 view_min{-1e9f};
    glm::vec2 view_max{1e9f};

    bool shows(glm::vec2 p) const {
        return p.x >= view_min.x && p.x <= view_max.x && p.y >= view_min.y && p.y <= view_max.y;
    }
};

/// The still parts of an arena scene; empty surfaces when the scene has no floor.
ArenaMap read_map(const Scene& scene);

/// A look at the scene as its main camera shows it, the screen being 16:9 like the game's canvas.
ArenaView look(const Scene& scene);
/// The same look into `view`, whose lists keep their room: a look every frame allocates nothing.
void look(const Scene& scene, ArenaView& view);

} // namespace sk::game::bot
