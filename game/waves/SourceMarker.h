#pragma once
// An edge marker that points to the Source while it is off screen: a golden arrow at the edge of
// the view nearest the Source, turned toward it, kept clear of the HUD's top strip. It is drawn by
// the world pass in front of everything else of the world; nothing is made per frame.
#include <glm/vec2.hpp>

#include "engine/render/world_drawable.h"

namespace sk::game {

class SourceMarker final : public WorldDrawable {
  public:
    static constexpr int kSortingOrder = 60;
    /// The arrow's size and its distance from the view's sides, in canvas units.
    static constexpr float kCanvasSize = 96.f;
    static constexpr float kInset = 64.f;
    /// The HUD's top strip, in canvas units, where the arrow never goes.
    static constexpr float kTopStrip = 170.f;

    /// Half the Source's size: it counts as on screen while any of it shows.
    glm::vec2 half_size{1.2f, 1.6f};

    SourceMarker() { set_sorting_order(kSortingOrder); }

    /// As last drawn: whether the arrow showed, where (world units) and the unit vector it points along.
    bool shown() const { return shown_; }
    glm::vec2 at() const { return at_; }
    glm::vec2 direction() const { return direction_; }

    void draw(const DrawContext& context) override;

  private:
    bool shown_ = false;
    glm::vec2 at_{0.f};
    glm::vec2 direction_{1.f, 0.f};
};

} // namespace sk::game
