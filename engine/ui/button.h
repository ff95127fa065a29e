#pragma once
// A tap or click on it calls the bound operations (on release over the button, as players
// expect: sliding off cancels, and so does a drag further than kDragSlop, even one that comes
// back). Its background is an Image that darkens while pressed.
//
//   auto& b = obj.add<sk::ui::Button>();
//   b.on_click().add([&controller] { controller.Pause(); });
//   sk::ui::add_label(obj, "Pause", 40.f);
#include "engine/ui/callbacks.h"
#include "engine/ui/image.h"

namespace sk::ui {

class Button final : public Image {
public:
    Button();

    Callbacks<>& on_click() { return on_click_; }
    /// Does what a tap does: calls the bound operations when the button is interactable.
    void click();
    bool pressed() const { return pressed_; }
    /// Drawn as if not interactable while it still takes taps: an offer the player cannot afford
    /// yet, whose tap says why.
    bool dimmed() const { return dimmed_; }
    void set_dimmed(bool on) { dimmed_ = on; }

    /// Multiplied into the colour while pressed, and while not interactable.
    void set_pressed_tint(glm::vec4 t) { pressed_tint_ = t; }
    void set_disabled_tint(glm::vec4 t) { disabled_tint_ = t; }

    void draw(UiPainter& painter) const override;
    void pointer_down(const WidgetPointer& p) override;
    void pointer_move(const WidgetPointer& p) override;
    void pointer_up(const WidgetPointer& p) override;
    void pointer_lost() override;

private:
    Callbacks<> on_click_;
    bool pressed_ = false;
    bool dimmed_ = false;
    glm::vec4 pressed_tint_{0.7f, 0.7f, 0.7f, 1.f};
    glm::vec4 disabled_tint_{0.6f, 0.6f, 0.6f, 0.6f};
};

} // namespace sk::ui
