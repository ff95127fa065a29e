/*
 * Draws one control and turns pointer events into the OnGrab, OnMove and OnDrop callbacks.
 * pointer_down starts a hold, and moves and releases without one are ignored. The handle never
 * moves itself while dragged; it only reports the centre the finger asks for.
 */
#include "game/ui/LayoutHandle.h"

#include <algorithm>

#include "engine/ui/ui_painter.h"

namespace sk::game {

LayoutHandle::LayoutHandle() {
    set_raycast_target(true);
    set_pivot({0.5f, 0.5f});
}

void LayoutHandle::draw(ui::UiPainter& painter) const {
    const ui::CanvasRect r = rect();
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    const glm::vec2 c = r.center();
    const float a = effective_opacity();
    const glm::vec4 tint = Selected ? glm::vec4(1.f, 0.84f, 0.3f, a) : glm::vec4(1.f, 1.f, 1.f, a);
    if (Square) {
        painter.fill_round_rect(r, radius * 0.45f, {0.07f, 0.05f, 0.2f, 0.7f * a});
    } else {
        painter.fill_circle(c, radius,
                            {tint.r * 0.15f, tint.g * 0.15f, tint.b * 0.15f, (held_ ? 0.6f : 0.42f) * a});
        painter.ring(c, radius, {tint.r, tint.g, tint.b, 0.85f * a});
    }
    painter.text(Label, r, std::max(radius * 0.3f, 22.f), true, ui::HAlign::Center, ui::VAlign::Middle,
                 {tint.r, tint.g, tint.b, 0.95f * a});
}

void LayoutHandle::pointer_down(const ui::WidgetPointer& p) {
    held_ = true;
    centre_ = rect().center();
    // Keeps the control from jumping to the finger: grabbed at x 310 with its centre at 300, the
    // offset is -10, so a finger at 350 puts the centre at 340.
    grab_ = centre_ - p.position;
    p.defer([this] {
        if (OnGrab)
            OnGrab();
    });
}

void LayoutHandle::pointer_move(const ui::WidgetPointer& p) {
    if (!held_)
        return;
    centre_ = p.position + grab_;
    // The centre is captured by value, so a later event cannot change what this deferred call
    // reports.
    p.defer([this, c = centre_] {
        if (OnMove)
            OnMove(c);
    });
}

void LayoutHandle::pointer_up(const ui::WidgetPointer& p) {
    if (!held_)
        return;
    held_ = false;
    centre_ = p.position + grab_;
    p.defer([this, c = centre_] {
        if (OnDrop)
            OnDrop(c);
    });
}

// No pointer position comes with this, so the last known centre is dropped, and directly rather
// than deferred.
void LayoutHandle::pointer_lost() {
    if (!held_)
        return;
    held_ = false;
    if (OnDrop)
        OnDrop(centre_);
}

} // namespace sk::game
