#pragma once
// Keeps a walking crowd from heaping on one spot: an enemy shortens its step toward the player
// while another enemy on its floor stands close ahead of it, so a wave queues up as a line. It only
// ever shortens a step (never turns or pushes one back), so the walk's stops and the jumps stay as
// they are. Bodies still pass through one another; this is steering, not collision. The bomb
// carrier does not ask (it runs through the line to blow up), though others keep their distance
// from it.
//
// The enemies are sorted by x once a physics step into a reused buffer (no allocation once it has
// grown to the crowd) and each one looks at a few neighbours ahead of it: O(n log n) a step.
#include <cstdint>
#include <vector>

#include "engine/core/service.h"

namespace sk {
class Scene;
}

namespace sk::game {

class EnemyAI;

class CrowdSpacing final : public SceneService {
  public:
    /// Closer than this ahead, an enemy stands still.
    static constexpr float kMinGap = 0.6f;
    /// From this far ahead on, an enemy walks at full speed; in between, in proportion.
    static constexpr float kRoomAhead = 1.f;
    /// An enemy ahead counts from this far below (lower, it is on another floor or this one is in
    /// the air above it) to this far above (up to there it may be climbing what stands in the
    /// way; higher, it is on a platform).
    static constexpr float kBelowAhead = 1.f;
    static constexpr float kAboveAhead = 2.5f;
    /// Neighbours looked at ahead of an enemy (a bound on the work, however deep the heap).
    static constexpr int kLookAhead = 8;

    explicit CrowdSpacing(Scene&) {}

    /// EnemyAI joins when created and leaves when removed.
    void join(EnemyAI& enemy);
    void leave(EnemyAI& enemy);
    std::size_t size() const { return members_.size(); }

    /// The share (0 to 1) of its step that an enemy heading `dir` (-1 left, +1 right) takes this
    /// physics step, from where the crowd stood when the step began.
    float room_ahead(const EnemyAI& enemy, float dir);

    /// The positions are taken again at the next step's first question.
    void fixed_step(float) override { stale_ = true; }

  private:
    struct Place {
        float x;
        float y;
        std::uint64_t order; // joining order: who is ahead among enemies at one x
        EnemyAI* enemy;
    };
    void rebuild();

    std::vector<EnemyAI*> members_;
    std::vector<Place> sorted_;
    std::uint64_t joined_ = 0;
    bool stale_ = true;
};

} // namespace sk::game
