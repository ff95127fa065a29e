#pragma once
// One control in the layout editor: drawn as the arena draws it (a ring with its label, a square
// for the pause button), and moved by the finger that holds it. Where it lands is the editor's.
#include <functional>
#include <string>

#include "engine/ui/widget.h"

namespace sk::game {

class LayoutHandle final : public ui::Widget {
  public:
    LayoutHandle();

    std::string Label;
    bool Square = false;
    bool Selected = false;
    /// A finger went down on it.
    std::function<void()> OnGrab;
    /// The finger moved it (its centre on the canvas).
    std::function<void(glm::vec2)> OnMove;
    /// The finger let go (where its centre is).
    std::function<void(glm::vec2)> OnDrop;

    bool held() const { return held_; }

    void draw(ui::UiPainter& painter) const override;
    void pointer_down(const ui::WidgetPointer& p) override;
    void pointer_move(const ui::WidgetPointer& p) override;
    void pointer_up(const ui::WidgetPointer& p) override;
    void pointer_lost() override;

  private:
    glm::vec2 grab_{0.f}; // from the finger to the centre
    glm::vec2 centre_{0.f};
    bool held_ = false;
};

} // namespace sk::game
