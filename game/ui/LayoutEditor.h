#pragma once
// The layout editor of the settings: the on-screen controls over a still of the arena, each moved
// by a finger and sized by the slider (or a second finger's pinch), kept apart and inside the
// screen's safe area as they land; mirrored for the left hand, or back to the default. Every change
// is written to the preferences' file at once, as the arena will place them.
#include <array>

#include "engine/core/component.h"
#include "engine/render/viewport.h"
#include "game/input/touch_layout.h"

namespace sk {
namespace ui {
class Slider;
class Text;
class Widget;
} // namespace ui
} // namespace sk

namespace sk::game {

class LayoutHandle;

class LayoutEditor final : public Component {
  public:
    /// In kControls' order; set in the scene.
    std::array<LayoutHandle*, input::kControlCount> Handles{};
    ui::Slider* SizeSlider = nullptr;
    ui::Text* SizeCaption = nullptr;
    /// The arena's still behind the controls: the floor, the player and the Source.
    ui::Widget* Floor = nullptr;
    ui::Widget* Player = nullptr;
    ui::Widget* Source = nullptr;

    /// Shows the controls as the arena places them on this screen now.
    void Open();
    /// A control dropped with its centre at a canvas point: it lands at the nearest free place.
    void Drop(std::size_t control, glm::vec2 centre);
    /// The selected control's size, in per cent of its designed size.
    void Resize(float percent);
    void Select(std::size_t control);
    /// Mirrors the layout for the other hand.
    void Mirror();
    /// Back to the default arrangement.
    void Reset();

    const input::Arrangement& arrangement() const { return arrangement_; }
    std::size_t selected() const { return selected_; }

    void on_update() override;

  private:
    void show();
    void save(bool custom);

    Viewport viewport_;
    input::Arrangement arrangement_{};
    std::size_t selected_ = 1;
    // A pinch: the distance between two fingers when it began, and the size then.
    float pinch_from_ = 0.f;
    float pinch_size_ = 0.f;
};

} // namespace sk::game
