#pragma once
// A soft golden halo behind a pickup's icon that swells and fades gently, so that a drop reads
// among enemies; drawn just behind the icon (which stands in front of every enemy).
#include <glm/vec4.hpp>

#include "engine/render/world_drawable.h"

namespace sk::game {

class PickupHalo final : public WorldDrawable {
  public:
    /// In front of enemies and their health bars, behind the pickup's icon.
    static constexpr int kSortingOrder = 19;
    static constexpr int kIconSortingOrder = 20;

    glm::vec4 colour{1.f, 0.85f, 0.35f, 0.75f};
    /// World units across at the smallest and the largest.
    float size_min = 1.8f;
    float size_max = 2.1f;
    /// One swell and back, in game seconds.
    float period = 1.2f;

    PickupHalo() { set_sorting_order(kSortingOrder); }

    /// World units across at game time t.
    float size_at(double t) const;

    void draw(const DrawContext& context) override;
};

} // namespace sk::game
