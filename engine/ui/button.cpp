#include "engine/ui/button.h"

namespace sk::ui {

Button::Button() {
    set_raycast_target(true);
    set_corner_radius(24.f);
}

void Button::click() {
    if (interactable())
        on_click_();
}

void Button::draw(UiPainter& painter) const {
    glm::vec4 c = color();
    if (!interactable() || dimmed_)
        c *= disabled_tint_;
    else if (pressed_)
        c *= pressed_tint_;
    draw_with(painter, c);
}

void Button::pointer_down(const WidgetPointer& p) { pressed_ = interactable() && p.inside; }

// A press that turned into a drag lets the button go for good: the finger is swiping.
void Button::pointer_move(const WidgetPointer& p) {
    pressed_ = interactable() && p.inside && !p.dragged;
}

void Button::pointer_up(const WidgetPointer& p) {
    const bool tap = pressed_ && p.inside && !p.dragged;
    pressed_ = false;
    if (tap)
        p.defer([this] { click(); });
}

void Button::pointer_lost() { pressed_ = false; }

} // namespace sk::ui
