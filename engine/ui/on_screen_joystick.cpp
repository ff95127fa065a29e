/*
 * Turns a finger's drag into two axis values and draws the stick. pointer_down() fixes the base,
 * follow() derives knob and value from the finger's distance to it, and feed() passes the value to
 * InputDevices. Lifting, losing the finger, removal and rebinding all end in release(), which
 * withdraws this stick's source.
 */
#include "engine/ui/on_screen_joystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

OnScreenJoystick::OnScreenJoystick() {
    set_layer(WidgetLayer::Controls);
    set_raycast_target(true);
    set_color({1.f, 1.f, 1.f, 1.f});
    // Not place(): the object (and its transform) is not attached yet.
    set_anchor({0.f, 1.f});
    set_pivot({0.f, 1.f});
    set_size({720.f, 600.f});
}

void OnScreenJoystick::set_axis(std::string horizontal, std::string vertical) {
    // Withdraws what is fed under the old names before they are replaced.
    release();
    horizontal_ = std::move(horizontal);
    vertical_ = std::move(vertical);
}

std::string OnScreenJoystick::source() const {
    return "on-screen stick " + std::to_string(object().id());
}

glm::vec2 OnScreenJoystick::rest_point() const {
    const CanvasRect r = rect();
    return r.min + r.size * rest_;
}

void OnScreenJoystick::follow(glm::vec2 p) {
    glm::vec2 d = p - base_;
    const float len = glm::length(d);
    // Past the radius the offset is shortened but keeps its direction: with radius 130, a finger
    // 260 to the right gives an offset of 130 and a value of 1.
    if (len > radius_)
        d *= radius_ / len;
    knob_ = base_ + d;
    glm::vec2 v = radius_ > 0.f ? d / radius_ : glm::vec2(0.f);
    // Canvas y grows downwards; a stick pushed up reads positive.
    v.y = -v.y;
    // Each axis is tested alone, so a push up with 0.05 of sideways drift reads 0 sideways. Values
    // beyond the dead zone are not rescaled.
    for (int i = 0; i < 2; ++i)
        if (std::fabs(v[i]) < dead_zone_)
            v[i] = 0.f;
    value_ = glm::clamp(v, glm::vec2(-1.f), glm::vec2(1.f));
    feed();
}

void OnScreenJoystick::feed() {
    InputDevices* devices = runtime().find_service<InputDevices>();
    if (!devices)
        return;
    // A zero is fed as well, so bringing the knob back to the centre overwrites the earlier value.
    if (!horizontal_.empty())
        devices->feed_axis(source(), horizontal_, value_.x);
    if (!vertical_.empty())
        devices->feed_axis(source(), vertical_, value_.y);
}

void OnScreenJoystick::release() {
    // Taken before the fields are cleared, so that an idle stick does not look up the devices.
    const bool was = held_ || value_ != glm::vec2(0.f);
    held_ = false;
    value_ = glm::vec2(0.f);
    if (was)
        if (InputDevices* devices = runtime().find_service<InputDevices>())
            devices->release_source(source());
}

void OnScreenJoystick::pointer_down(const WidgetPointer& p) {
    held_ = true;
    base_ = floating_ ? p.position : rest_point();
    follow(p.position);
}

void OnScreenJoystick::pointer_move(const WidgetPointer& p) {
    if (held_)
        follow(p.position);
}

void OnScreenJoystick::pointer_up(const WidgetPointer&) {
    release();
}

void OnScreenJoystick::draw(UiPainter& painter) const {
    const glm::vec2 base = held_ ? base_ : rest_point();
    const glm::vec2 knob = held_ ? knob_ : base;
    const glm::vec4 c = color();
    painter.fill_circle(base, radius_ * 1.25f, {c.r * 0.1f, c.g * 0.1f, c.b * 0.1f, 0.22f * c.a});
    painter.ring(base, radius_ * 1.25f, {c.r, c.g, c.b, 0.45f * c.a});
    painter.fill_circle(knob, radius_ * 0.5f, {c.r, c.g, c.b, (held_ ? 0.75f : 0.5f) * c.a});
}

} // namespace sk::ui
