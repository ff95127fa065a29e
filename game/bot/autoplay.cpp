#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "game/input/bindings.h"

namespace sk::game::bot {

namespace {

// The cube is one unit; its centre rests half a unit above what it stands on.
constexpr float kHalfBody = 0.5f;
// A jump lifts the feet 3.7 units: a surface higher above the one it stands on is reached by way
// of another (the low platforms from a barricade).
constexpr float kJumpRise = 3.5f;
constexpr float kLaunchGap = 0.95f; // where a climb starts: this far out from the platform's edge
constexpr float kArrive = 0.25f;    // close enough to a spot along the floor
constexpr float kSlowDown = 0.8f;   // the stick eases off within this distance of the spot
constexpr float kSourceClearance = 2.4f;
constexpr float kEnemyHalf = 0.95f; // about half the largest enemy
constexpr float kTooClose = 3.5f;   // an enemy nearer than this along the floor is backed off from
constexpr double kJumpPause = 0.3;  // between two jumps
constexpr double kStall = 1.2;      // a push that moves nothing for this long ends in a jump
constexpr double kFetchTime = 5.0;
constexpr double kClimbingFetchTime = 14.0; // up on the platforms, by way of a barricade
constexpr double kHealTime = 20.0;
constexpr double kIdleHold = 3.0;   // how long it keeps an idle spot
constexpr double kCommitTime = 0.6; // a step back from enemies is carried through this long

/// Marks a scene the bot has read the map of.
struct Known final : SceneService {
    explicit Known(Scene&) {}
};

float sign_of(float v) {
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

float toward(float from, float to) {
    const float d = to - from;
    if (std::abs(d) < kArrive)
        return 0.f;
    return std::clamp(d / kSlowDown, -1.f, 1.f);
}

float distance(glm::vec2 a, glm::vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

std::uint64_t bot_seed(std::uint64_t run_seed) {
    // splitmix64 of the seed with a constant of the bot's own.
    std::uint64_t z = run_seed + 0x9E3779B97F4A7C15ull + 0xB07B07B07ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Autoplay::Autoplay(Runtime& runtime, std::uint64_t seed, AutoplayTuning tuning)
    : runtime_(&runtime), random_(seed), tuning_(tuning) {}

void Autoplay::start_scene(const Scene& scene) {
    map_ = read_map(scene);
    seen_ = ArenaView{};
    plan_ = Plan{};
    have_last_me_ = false;
    next_think_ = 0.0;
    jump_frames_ = 0;
    stood_on_ = -1;
    dash_step_ = -1;
    stall_since_ = -1.0;
    errand_id_ = 0;
    ignored_.clear();
    judged_.clear();
    side_ = -1.f;
}

void Autoplay::begin_frame() {
    InputState& input = runtime_->service<InputState>();
    Scene* scene = runtime_->scene();
    if (scene && !scene->find_service<Known>()) {
        scene->service<Known>();
        start_scene(*scene);
    }
    const Object* me_object = nullptr;
    if (scene && map_.has_floor() && seen_.player_id)
        me_object = scene->find_by_id(seen_.player_id);
    const double now = runtime_->clock().real_time();

    if (scene && map_.has_floor() && now >= next_think_) {
        const glm::vec2 me = me_object ? glm::vec2(me_object->transform().position()) : seen_.player;
        // Acts on the last look, then looks again: what it reacts to is a moment old.
        plan_ = decide(seen_, me);
        look(*scene, seen_);
        next_think_ = now + random_.range(tuning_.think_min, tuning_.think_max);
        if (!me_object && seen_.player_id)
            me_object = scene->find_by_id(seen_.player_id);
    }
    if (!me_object || seen_.run_over) {
        // Hands off: nothing to play, or the run is over.
        if (holding_)
            write(input, {});
        holding_ = false;
        have_last_me_ = false;
        return;
    }
    const glm::vec2 me(me_object->transform().position());
    const float dt = runtime_->clock().real_delta_time();
    if (have_last_me_ && dt > 0.f)
        velocity_ = (me - last_me_) / dt;
    last_me_ = me;
    have_last_me_ = true;
    write(input, steer(me, now));
    holding_ = true;
}

Autoplay::Plan Autoplay::decide(const ArenaView& seen, glm::vec2 me) {
    Plan plan;
    plan.target_x = me.x;
    plan.surface = surface_under(me.x, me.y - kHalfBody);
    if (!seen.playing || seen.run_over)
        return plan;
    const double now = runtime_->clock().real_time();
    const glm::vec2 source = seen.source;

    const SeenEnemy* nearest = nullptr;
    const SeenEnemy* bomb = nullptr;
    for (const SeenEnemy& e : seen.enemies) {
        if (!nearest || distance(e.position, me) < distance(nearest->position, me))
            nearest = &e;
        if (e.bomb && (!bomb || std::abs(e.position.x - me.x) < std::abs(bomb->position.x - me.x)))
            bomb = &e;
    }
    plan.fire = nearest && distance(nearest->position, me) < tuning_.fire_reach;
    const auto enemy_near = [&](glm::vec2 at, float reach) {
        for (const SeenEnemy& e : seen.enemies)
            if (distance(e.position, at) < reach)
                return true;
        return false;
    };

    // A bomb carrier close by on about the same level: away from it.
    if (bomb && std::abs(bomb->position.x - me.x) < tuning_.bomb_alarm &&
        std::abs(bomb->position.y - me.y) < 2.5f) {
        float away = sign_of(me.x - bomb->position.x);
        if (away == 0.f)
            away = me.x < source.x ? -1.f : 1.f;
        plan.mode = Mode::Evade;
        if (room_toward(me, away) > 2.5f) {
            plan.target_x = me.x + away * 6.f;
            if (now >= next_dash_ && dash_step_ < 0)
                plan.dash = away;
        } else {
            // Cornered: a running jump over it.
            plan.target_x = bomb->position.x - away * 4.f;
            plan.leap = -away;
        }
        plan.surface = 0;
        return plan;
    }

    // Low on health with nothing near: stand on a heal point until the bar fills.
    if (plan_.mode == Mode::Heal && now < errand_until_ && seen.health < tuning_.healed_at &&
        !enemy_near(me, 6.f) && seen.source_health > source_at_heal_ - 0.08f) {
        plan.mode = Mode::Heal;
        plan.target_x = heal_x_;
        plan.surface = plan_.surface;
        return plan;
    }
    if (plan_.mode != Mode::Heal && seen.health < tuning_.heal_below && !seen.heal_points.empty() &&
        !enemy_near(me, 9.f)) {
        const glm::vec2* best = nullptr;
        for (const glm::vec2& h : seen.heal_points)
            if (!best || std::abs(h.x - me.x) < std::abs(best->x - me.x))
                best = &h;
        plan.mode = Mode::Heal;
        heal_x_ = best->x;
        source_at_heal_ = seen.source_health;
        errand_until_ = now + kHealTime;
        plan.target_x = heal_x_;
        plan.surface = surface_under(best->x, best->y + 0.05f);
        return plan;
    }

    // An errand under way is carried through: to where the pickup was last seen, until it is
    // taken, found gone or given up.
    if (errand_id_ != 0) {
        const auto it = std::find_if(seen.pickups.begin(), seen.pickups.end(),
                                     [&](const SeenPickup& p) { return p.id == errand_id_; });
        if (it != seen.pickups.end())
            errand_at_ = it->position;
        if (now >= errand_until_)
            ignored_.insert(errand_id_); // could not get there
        if (now >= errand_until_ || (it == seen.pickups.end() && seen.shows(errand_at_)))
            errand_id_ = 0;
    }
    if (errand_id_ == 0) {
        // Pickups near by: the heal when hurt, a gun when it fancies it.
        const SeenPickup* wanted = nullptr;
        for (const SeenPickup& p : seen.pickups) {
            if (ignored_.count(p.id))
                continue;
            if (!p.heal && !judged_.count(p.id)) {
                judged_.insert(p.id);
                if (random_.range(0.f, 1.f) > tuning_.take_gun_chance) {
                    ignored_.insert(p.id);
                    continue;
                }
            }
            if (p.heal && seen.health > 0.8f)
                continue;
            if (std::abs(p.position.x - me.x) > tuning_.fetch_reach ||
                std::abs(p.position.x - source.x) > 22.f || enemy_near(p.position, 2.5f))
                continue;
            if (!wanted || std::abs(p.position.x - me.x) < std::abs(wanted->position.x - me.x))
                wanted = &p;
        }
        if (wanted) {
            errand_id_ = wanted->id;
            errand_at_ = wanted->position;
            const bool up = surface_under(errand_at_.x, errand_at_.y - 0.2f) != 0;
            errand_until_ = now + (up ? kClimbingFetchTime : kFetchTime);
        }
    }
    if (errand_id_ != 0) {
        plan.mode = Mode::Fetch;
        plan.target_x = errand_at_.x;
        plan.surface = surface_under(errand_at_.x, errand_at_.y - 0.2f);
        return plan;
    }

    // Defend: the side of the Source with the nearer, larger crowd, with some reluctance to cross.
    float weight[2] = {0.f, 0.f};
    for (const SeenEnemy& e : seen.enemies) {
        const int s = e.position.x < source.x ? 0 : 1;
        weight[s] += (e.bomb ? 1.5f : 1.f) / (1.f + std::abs(e.position.x - source.x) / 8.f);
    }
    if (weight[0] == 0.f && weight[1] == 0.f) {
        if (plan_.mode != Mode::Idle && plan_.mode != Mode::Defend)
            side_ = me.x < source.x ? -1.f : 1.f;
    } else {
        const float here = weight[side_ < 0.f ? 0 : 1];
        const float there = weight[side_ < 0.f ? 1 : 0];
        if (there > 1.3f * here + 0.2f)
            side_ = -side_;
    }
    const SeenEnemy* front = nullptr;
    for (const SeenEnemy& e : seen.enemies) {
        if (sign_of(e.position.x - source.x) != side_)
            continue;
        if (!front || std::abs(e.position.x - source.x) < std::abs(front->position.x - source.x))
            front = &e;
    }
    plan.surface = 0;
    // Too close to some: back off from them, or, with no room behind, over them.
    float near_sum = 0.f;
    int near_count = 0;
    for (const SeenEnemy& e : seen.enemies)
        if (!e.bomb && std::abs(e.position.x - me.x) < kTooClose && std::abs(e.position.y - me.y) < 2.5f) {
            near_sum += e.position.x;
            ++near_count;
        }
    const float farthest = tuning_.defend_reach + 4.f; // from the Source
    if (plan_.mode == Mode::Defend && now < committed_until_) {
        Plan kept = plan_; // a step back or over is carried through
        kept.fire = plan.fire;
        return kept;
    }
    if (near_count > 0) {
        const float centre = near_sum / static_cast<float>(near_count);
        float away = sign_of(me.x - centre);
        if (away == 0.f)
            away = sign_of(source.x - me.x) == 0.f ? 1.f : sign_of(source.x - me.x);
        float room = room_toward(me, away);
        if (away == sign_of(me.x - source.x))
            room = std::min(room, farthest - std::abs(me.x - source.x));
        plan.mode = Mode::Defend;
        plan.target_x = room > 2.5f ? me.x + away * std::min(4.f, room - 0.5f) : centre - away * 4.f;
        committed_until_ = now + kCommitTime;
        return plan;
    }
    if (front) {
        plan.mode = Mode::Defend;
        // Between the Source and it (it stops short of the player, so it never reaches the
        // Source); when already past it, out beyond it, drawing it away.
        const float at = std::abs(front->position.x - source.x);
        const bool beyond = (sign_of(me.x - source.x) == side_ && std::abs(me.x - source.x) > at) ||
                            at < kSourceClearance + 1.f; // at the Source already: no room inside
        const float keep = tuning_.keep_distance;
        const float out = beyond ? std::min(at + keep, farthest)
                                 : std::clamp(at - keep, kSourceClearance, tuning_.defend_reach);
        plan.target_x = source.x + side_ * out;
    } else {
        plan.mode = Mode::Idle;
        if (now >= idle_until_) {
            idle_offset_ = random_.range(3.f, 7.f);
            idle_until_ = now + kIdleHold;
        }
        plan.target_x = source.x + side_ * idle_offset_;
    }
    return plan;
}

Autoplay::Controls Autoplay::steer(glm::vec2 me, double now) {
    Controls c;
    c.fire = plan_.fire;
    const float feet = me.y - kHalfBody;
    const bool on_ground = grounded(me);

    // Taking whatever it stands on.
    for (const SeenPickup& p : seen_.pickups)
        if (std::abs(p.position.x - me.x) < 0.95f && std::abs(p.position.y - me.y) < 1.f)
            c.pick_up = true;

    // A dash in progress holds the stick its way.
    if (plan_.dash != 0.f && dash_step_ < 0 && now >= next_dash_) {
        dash_step_ = 0;
        dash_dir_ = plan_.dash;
        plan_.dash = 0.f;
        next_dash_ = now + tuning_.dash_cooldown;
    }
    if (dash_step_ >= 0) {
        c.horizontal = dash_dir_;
        c.dash = dash_step_ == 0; // one press of the dash button dashes
        if (++dash_step_ > 4)
            dash_step_ = -1;
        return c;
    }

    bool jump = false;
    if (plan_.leap != 0.f && on_ground && now >= next_jump_) {
        c.horizontal = plan_.leap;
        plan_.leap = 0.f;
        jump = true;
    } else {
        // In the air, what it jumped from still decides the way (it may be over the floor
        // between a barricade and a platform).
        if (on_ground || stood_on_ < 0)
            stood_on_ = surface_under(me.x, feet);
        const int from = stood_on_;
        const int to = plan_.surface;
        if (from == to || map_.surfaces.empty()) {
            c.horizontal = walk(me, plan_.target_x, on_ground, jump);
        } else {
            const int next = next_surface(from, to);
            if (next < 0)
                c.horizontal = walk(me, plan_.target_x, on_ground, jump);
            else if (map_.surfaces[next].top > map_.surfaces[from].top + 0.2f)
                c.horizontal = climb(me, from, next, plan_.target_x, on_ground, jump);
            else
                c.horizontal = descend(me, from, next == to ? plan_.target_x : map_.surfaces[next].centre());
        }
    }

    // Pushing against something that does not give: jump.
    if (std::abs(c.horizontal) > 0.5f && on_ground) {
        if (stall_since_ < 0.0 || std::abs(me.x - stall_x_) > 0.3f) {
            stall_since_ = now;
            stall_x_ = me.x;
        } else if (now - stall_since_ > kStall) {
            jump = true;
            stall_since_ = -1.0;
        }
    } else {
        stall_since_ = -1.0;
    }

    if (jump_frames_ > 0) {
        --jump_frames_;
        c.jump = true;
    } else if (jump && on_ground && now >= next_jump_) {
        c.jump = true;
        jump_frames_ = 1;
        next_jump_ = now + kJumpPause;
    }
    return c;
}

float Autoplay::walk(glm::vec2 me, float target_x, bool on_ground, bool& jump) const {
    target_x = std::clamp(target_x, map_.left_wall + kHalfBody + 0.2f, map_.right_wall - kHalfBody - 0.2f);
    float h = toward(me.x, target_x);
    const float dir = sign_of(h);
    if (dir == 0.f)
        return 0.f;
    const float feet = me.y - kHalfBody;
    const auto in_the_way = [&](const Block& ob) {
        if (feet >= ob.top - 0.05f)
            return false; // above it already
        const float gap = dir > 0.f ? ob.left - (me.x + kHalfBody) : (me.x - kHalfBody) - ob.right;
        const bool beyond = dir > 0.f ? target_x > ob.left : target_x < ob.right;
        return beyond && gap > -0.3f && gap < 1.f;
    };
    bool blocked = false;
    for (const Block& ob : map_.obstacles)
        blocked = blocked || in_the_way(ob);
    // An enemy on the way is jumped as well: the body is about as tall as a barricade.
    for (const SeenEnemy& e : seen_.enemies)
        blocked = blocked || in_the_way({e.position.x - kEnemyHalf, e.position.x + kEnemyHalf,
                                         e.position.y - kEnemyHalf, e.position.y + kEnemyHalf});
    if (!blocked)
        return h;
    if (on_ground) {
        jump = true;
        return 0.f; // straight up: a running jump flies far past it
    }
    return dir; // rising beside it: keep at it
}

float Autoplay::climb(glm::vec2 me, int from, int to, float target_x, bool on_ground, bool& jump) const {
    const Block& a = map_.surfaces[from];
    const Block& b = map_.surfaces[to];
    const float feet = me.y - kHalfBody;
    const float inside = std::clamp(target_x, b.left + kHalfBody, b.right - kHalfBody);
    if (feet > b.top + 0.05f)
        return toward(me.x, inside) == 0.f ? 0.f : sign_of(inside - me.x);
    const float side = me.x < b.centre() ? -1.f : 1.f;
    float launch = side < 0.f ? b.left - kLaunchGap : b.right + kLaunchGap;
    launch = std::clamp(launch, a.left + 0.4f, a.right - 0.4f);
    if (!on_ground) {
        // In the air below its top: wait to rise above it, or come back to the launch spot.
        if (velocity_.y > 0.f)
            return 0.f;
        return b.covers(me.x, kHalfBody + 0.1f) ? sign_of(launch - me.x) : 0.f;
    }
    if (std::abs(me.x - launch) > 0.3f)
        return toward(me.x, launch);
    jump = true;
    return 0.f;
}

float Autoplay::descend(glm::vec2 me, int from, float target_x) const {
    const Block& a = map_.surfaces[from];
    if (!a.covers(target_x, kHalfBody))
        return sign_of(target_x - me.x);
    // The spot is under this surface: off at the nearer edge.
    const float exit = (target_x - a.left < a.right - target_x) ? a.left - 1.f : a.right + 1.f;
    return sign_of(exit - me.x);
}

int Autoplay::surface_under(float x, float feet) const {
    int best = -1;
    for (std::size_t i = 0; i < map_.surfaces.size(); ++i) {
        const Block& s = map_.surfaces[i];
        if (!s.covers(x, kHalfBody - 0.05f) || s.top > feet + 0.25f)
            continue;
        if (best < 0 || s.top > map_.surfaces[static_cast<std::size_t>(best)].top)
            best = static_cast<int>(i);
    }
    return best < 0 ? 0 : best;
}

int Autoplay::next_surface(int from, int to) const {
    // Breadth first over hops: a jump up of at most kJumpRise within a few units, or any step down.
    const std::size_t n = map_.surfaces.size();
    std::vector<int>& came = came_;
    std::vector<int>& open = open_;
    came.assign(n, -1);
    open.assign(1, from);
    came[static_cast<std::size_t>(from)] = from;
    for (std::size_t k = 0; k < open.size(); ++k) {
        const int i = open[k];
        if (i == to)
            break;
        const Block& a = map_.surfaces[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < n; ++j) {
            if (came[j] >= 0)
                continue;
            const Block& b = map_.surfaces[j];
            const float gap = std::max(a.left, b.left) - std::min(a.right, b.right);
            const float rise = b.top - a.top;
            if ((rise > 0.2f && rise <= kJumpRise && gap < 6.f) || rise <= 0.2f) {
                came[j] = i;
                open.push_back(static_cast<int>(j));
            }
        }
    }
    if (came[static_cast<std::size_t>(to)] < 0)
        return -1;
    int step = to;
    while (came[static_cast<std::size_t>(step)] != from)
        step = came[static_cast<std::size_t>(step)];
    return step;
}

bool Autoplay::grounded(glm::vec2 me) const {
    const float feet = me.y - kHalfBody;
    const Block& s = map_.surfaces[static_cast<std::size_t>(surface_under(me.x, feet))];
    return std::abs(feet - s.top) < 0.15f && std::abs(velocity_.y) < 1.f;
}

float Autoplay::room_toward(glm::vec2 me, float dir) const {
    float room = dir > 0.f ? map_.right_wall - me.x : me.x - map_.left_wall;
    const float feet = me.y - kHalfBody;
    for (const Block& ob : map_.obstacles) {
        if (feet >= ob.top)
            continue;
        const float gap = dir > 0.f ? ob.left - me.x : me.x - ob.right;
        if (gap > 0.f)
            room = std::min(room, gap);
    }
    return room - kHalfBody;
}

void Autoplay::write(InputState& input, const Controls& c) {
    input.set_axis(input::kHorizontal, c.horizontal);
    input.set_axis(input::kFire, c.fire ? 1.f : 0.f);
    input.set_axis(input::kPickUp, c.pick_up ? 1.f : 0.f);
    input.set_button(input::kJump, c.jump);
    input.set_button(input::kDash, c.dash);
}

} // namespace sk::game::bot
