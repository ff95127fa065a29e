/*
 * Draws an on/off switch and turns pointer events into changes of its state. A press is armed by
 * pointer_down, can only be lost in pointer_move, and on pointer_up becomes a deferred toggle().
 * Every change ends in set(), which tells the group before the listeners.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

Toggle::Toggle() {
    set_raycast_target(true);
    set_size({80.f, 80.f});
    set_color({1.f, 1.f, 1.f, 0.9f});
}

void Toggle::set(bool on, bool notify) {
    if (on == on_)
        return;
    // Stored before anyone is told, so the group and the listeners read the new state, and a
    // nested call with the same value stops at the check above.
    on_ = on;
    if (on_ && group_)
        group_->switched_on(*this);
    if (notify)
        on_value_changed_(on_);
}

void Toggle::set_is_on(bool on) { set(on, true); }
void Toggle::set_is_on_without_notify(bool on) { set(on, false); }

void Toggle::toggle() {
    if (!interactable())
        return;
    // Guards toggle() only: set_is_on(false) can still leave the group with none on.
    if (on_ && group_ && !group_->allow_switch_off())
        return;
    set_is_on(!on_);
}

void Toggle::set_group(ToggleGroup* group) {
    if (group_ == group)
        return;
    if (group_)
        group_->leave(*this);
    group_ = group;
    if (group_) {
        group_->join(*this);
        if (on_)
            group_->switched_on(*this);
    }
}

void Toggle::draw(UiPainter& painter) const {
    const CanvasRect r = rect();
    // The box is square, at the left of the rectangle; a label can sit to its right.
    float side = std::min(r.size.x, r.size.y);
    if (compact_box_ > 0.f && compact_box_ < side && compact_screen())
        side = compact_box_;
    // In an 300 by 80 rectangle with a side of 40, the box starts 20 below the top.
    const CanvasRect box{{r.min.x, r.min.y + (r.size.y - side) * 0.5f}, {side, side}};
    glm::vec4 c = color();
    if (!interactable())
        c.a *= 0.5f;
    else if (pressed_)
        c *= glm::vec4(0.8f, 0.8f, 0.8f, 1.f);
    painter.fill_round_rect(box, side * 0.2f, c);
    if (on_) {
        const float inset = side * 0.2f;
        const CanvasRect mark{box.min + inset, box.size - 2.f * inset};
        painter.fill_round_rect(mark, side * 0.12f, check_);
    }
}

void Toggle::pointer_down(const WidgetPointer& p) { pressed_ = interactable() && p.inside; }

void Toggle::pointer_move(const WidgetPointer& p) {
    // Once lost, a press is not regained by moving back inside.
    pressed_ = pressed_ && p.inside && !p.dragged;
}

void Toggle::pointer_up(const WidgetPointer& p) {
    const bool tap = pressed_ && p.inside && !p.dragged;
    pressed_ = false;
    if (tap)
        p.defer([this] { toggle(); });
}

void Toggle::on_removed() {
    if (group_)
        group_->leave(*this);
    group_ = nullptr;
}

} // namespace sk::ui
