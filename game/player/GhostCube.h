#pragma once
// A faint cube where a run raced against was at each moment of this arena's run: it follows the
// path (GhostTrack) by the arena's own game time, behind the player, and fades out where that run
// ended. It has no body and draws nothing from the shared generator: only its picture moves.
// The player's "ghosts" setting hides it.
#include <memory>

#include "engine/core/component.h"
#include "game/player/ghost_track.h"

namespace sk {
class Sprite;
}

namespace sk::game {

class GhostCube final : public Component {
  public:
    /// Behind the player (20) and its dash's after-images (19).
    static constexpr int kSortingOrder = 18;
    static constexpr float kOpacity = 0.35f;
    /// Game seconds the cube takes to fade out where the path ends.
    static constexpr float kFadeSeconds = 1.f;

    /// The path followed (scene data).
    std::shared_ptr<const GhostTrack> Track;

    void on_created() override;
    void on_update() override;

    /// Game seconds of this arena so far, as the path counts them.
    double elapsed() const { return elapsed_; }
    /// Whether the cube is drawn now, and how opaque.
    bool shown() const;
    float opacity() const;

  private:
    void follow();

    Sprite* look_ = nullptr;
    double elapsed_ = 0.0;
};

} // namespace sk::game
