#pragma once
// A screen laid out again for a phone held upright (Viewport::compact_upright), whatever it holds:
// its controls (buttons, switches, sliders), texts and pictures, in the order they were built, go
// down one column as wide as the screen, each control at least kControlPoints high and all
// kGapPoints apart, centred in its band of the screen. Pieces that stand side by side in the
// screen's own layout (on one line, the later one to the right) share a line of the column. A
// panel behind some of them (a card, a pill) takes the rectangle around them. Pieces that lie off
// the canvas in the screen's own layout (a shop's other pages) stay where they are.
//
// Held sideways (or on a desktop) it arranges nothing, and the screen keeps its own layout.
//
//   auto& column = panel.add<sk::ui::UprightColumn>();
//   column.set_band(0.1f, 1.f); // below a bar of its own at the top
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class Fonts;

class UprightColumn final : public Component {
  public:
    /// The least height of a control and the least space between two pieces, in points.
    static constexpr float kControlPoints = 52.f;
    static constexpr float kGapPoints = 10.f;
    /// Space kept along the screen's edges, in points.
    static constexpr float kMarginPoints = 16.f;

    /// The objects whose widgets it lays out (its own object when none is given).
    void set_roots(std::function<std::vector<Object*>()> roots) { roots_ = std::move(roots); }
    /// The part of the screen's height it lays out in, from 0 (top) to 1 (bottom).
    void set_band(float top, float bottom) {
        band_top_ = top;
        band_bottom_ = bottom;
    }

    /// Lays the screen out for how the screen is held now (also done every frame).
    void arrange_now();

    void on_update() override;
    void on_removed() override;

  private:
    void clear();

    std::function<std::vector<Object*>()> roots_;
    float band_top_ = 0.f;
    float band_bottom_ = 1.f;
    std::vector<Handle<Widget>> arranged_;
};

} // namespace sk::ui
