#pragma once
// A small health bar over a hurt enemy: nothing while its health is whole, then a dark track with
// a fill that shrinks with the health left, green to red. Drawn in the world just above the body,
// in front of it; flat quads into the frame's batch, nothing made per frame.
#include "engine/render/world_drawable.h"

namespace sk::game {

class EnemyAI;

class EnemyHealthBar final : public WorldDrawable {
  public:
    static constexpr int kSortingOrder = 14; // in front of the enemy and its gun
    static constexpr float kWidth = 1.3f;
    static constexpr float kHeight = 0.16f;

    /// Scene data: the enemy whose health is shown.
    EnemyAI* AI = nullptr;
    /// Height of the bar's middle over the object's origin, in world units.
    float lift = 1.2f;

    EnemyHealthBar() { set_sorting_order(kSortingOrder); }

    /// The share of health left while the enemy is hurt; 1 while its health is whole.
    float fraction() const;
    /// Whether the bar is shown (the enemy is hurt and alive).
    bool shown() const;

    void draw(const DrawContext& context) override;
};

} // namespace sk::game
