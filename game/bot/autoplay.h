#pragma once
// The built-in player (--autoplay). It plays the arena through the same virtual input a person
// drives (InputState's "Horizontal", "Vertical" (fire), "PickUp", "Jump" and the dash control) and
// never touches a component: what it knows is what the screen shows (arena_view.h).
//
// It plays like a fair beginner: it looks at the screen a few times a second and acts on what it
// saw at its last look (a reaction time of 0.12 to 0.25 s), sees only what the camera shows, knows
// nothing of when the next wave comes, and its whims come from a generator of its own, seeded
// from the run's seed, so that the game's shared draws are the same with or without it.
//
// What it does: holds fire while an enemy is in reach (the gun aims itself), keeps a distance
// from the enemy nearest the Source on the side it defends, stays near the Source, jumps over the
// Source, the barricades and the enemies in its way and onto platforms, dashes away from a bomb
// carrier (or leaps over it when there is no room), takes the guns and heals it stands on,
// fetches nearby ones when it fancies them, and goes to a heal point when low on health and
// nothing is near.
//
// It is a runtime service: its begin_frame runs in the frame's input step, after the devices, so
// what it writes is what the frame's components read. Outside an arena it leaves the controls
// alone.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/service.h"
#include "game/bot/arena_view.h"

namespace sk {
class InputState;
class Runtime;
class Scene;
} // namespace sk

namespace sk::game::bot {

/// The bot's own seed for a run's --seed (a mix of it, never the seed itself).
std::uint64_t bot_seed(std::uint64_t run_seed);

/// A beginner's habits, in world units and real seconds.
struct AutoplayTuning {
    float think_min = 0.12f; ///< shortest time between two looks
    float think_max = 0.25f; ///< longest
    float keep_distance = 6.f;
    float fire_reach = 28.f; ///< the gun aims at enemies within 30
    float bomb_alarm = 5.f;  ///< a bomb carrier this near (on about the same level) is fled
    float dash_cooldown = 1.7f;
    float heal_below = 0.4f; ///< health bar fraction that sends it to a heal point
    float healed_at = 0.85f;
    float fetch_reach = 9.f;       ///< pickups this far along the floor are fetched
    float defend_reach = 12.f;     ///< how far from the Source it goes to meet enemies
    float take_gun_chance = 0.75f; ///< a gun seen near by is fetched this often
};

class Autoplay final : public RuntimeService {
  public:
    enum class Mode { Idle, Defend, Evade, Fetch, Heal };

    Autoplay(Runtime& runtime, std::uint64_t seed, AutoplayTuning tuning = {});

    void begin_frame() override;

    /// What it is doing (for tests and the debug log).
    Mode mode() const { return plan_.mode; }
    /// The side of the Source it defends: -1 left, +1 right.
    float side() const { return side_; }

  private:
    struct Plan {
        Mode mode = Mode::Idle;
        float target_x = 0.f;
        int surface = 0; ///< index into map_.surfaces
        bool fire = false;
        float dash = 0.f; ///< a dash to start in this direction
        float leap = 0.f; ///< a running jump to make in this direction
    };
    struct Controls {
        float horizontal = 0.f;
        bool fire = false;
        bool pick_up = false;
        bool jump = false;
        bool dash = false;
    };

    void start_scene(const Scene& scene);
    Plan decide(const ArenaView& seen, glm::vec2 me);
    Controls steer(glm::vec2 me, double now);
    void write(InputState& input, const Controls& c);

    float walk(glm::vec2 me, float target_x, bool grounded, bool& jump) const;
    float climb(glm::vec2 me, int from, int to, float target_x, bool grounded, bool& jump) const;
    float descend(glm::vec2 me, int from, float target_x) const;
    int surface_under(float x, float feet) const;
    int next_surface(int from, int to) const;
    bool grounded(glm::vec2 me) const;
    float room_toward(glm::vec2 me, float dir) const;

    Runtime* runtime_;
    Random random_;
    AutoplayTuning tuning_;
    ArenaMap map_;
    // next_surface's search lists, kept so that a frame's search allocates nothing.
    mutable std::vector<int> came_, open_;
    ArenaView seen_;
    Plan plan_;
    bool holding_ = false; ///< it wrote controls that are still held
    double next_think_ = 0.0;
    glm::vec2 last_me_{0.f};
    glm::vec2 velocity_{0.f};
    bool have_last_me_ = false;
    int stood_on_ = -1; ///< the surface it last stood on
    float side_ = -1.f;
    float idle_offset_ = 4.f;
    double committed_until_ = 0.0;
    double idle_until_ = 0.0;
    // Jumps: held for two frames, then let go.
    int jump_frames_ = 0;
    double next_jump_ = 0.0;
    // A dash is one press of the dash button, the stick held its way for a few frames.
    int dash_step_ = -1;
    float dash_dir_ = 0.f;
    double next_dash_ = 0.0;
    // A stalled run (a push against something) ends in a jump.
    double stall_since_ = -1.0;
    float stall_x_ = 0.f;
    // Errands, with the time they are given up at.
    std::uint64_t errand_id_ = 0;
    glm::vec2 errand_at_{0.f};
    double errand_until_ = 0.0;
    float heal_x_ = 0.f;
    float source_at_heal_ = 1.f;
    std::set<std::uint64_t> ignored_; ///< pickups it gave up on or did not want
    std::set<std::uint64_t> judged_;  ///< pickups it has made up its mind about
};

} // namespace sk::game::bot
