/*
 * Turns a finger's press into held input and draws the round button. pointer_down() feeds the
 * named button and axis to InputDevices under this button's own source name, and release()
 * withdraws whatever that source holds. The held_ flag links the two and also brightens the
 * drawing.
 */
#include "engine/ui/on_screen_button.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"

namespace sk::ui {

OnScreenButton::OnScreenButton() {
    set_layer(WidgetLayer::Controls);
    set_raycast_target(true);
    set_size({200.f, 200.f});
}

OnScreenButton::OnScreenButton(std::string label) : OnScreenButton() {
    label_ = std::move(label);
}

// The object's id keeps sources apart, so releasing one button leaves alone what another holds.
std::string OnScreenButton::source() const {
    return "on-screen button " + std::to_string(object().id());
}

void OnScreenButton::set_button(std::string name) {
    // Ends a current hold before the name changes; the finger has to press again for the new name
    // to be fed.
    release();
    button_ = std::move(name);
}

void OnScreenButton::set_axis(std::string name, float value) {
    release();
    axis_ = std::move(name);
    axis_value_ = value;
}

void OnScreenButton::pointer_down(const WidgetPointer& p) {
    held_ = true;
    if (InputDevices* devices = runtime().find_service<InputDevices>()) {
        if (!button_.empty())
            devices->feed_button(source(), button_, true);
        if (!axis_.empty())
            devices->feed_axis(source(), axis_, axis_value_);
    }
    if (!on_press_.empty())
        p.defer([this] { on_press_(); });
}

void OnScreenButton::pointer_up(const WidgetPointer&) {
    release();
}

void OnScreenButton::release() {
    // Makes repeated calls harmless, such as a removal after the finger has lifted, and lets the
    // setters run on an unheld button without needing the runtime.
    if (!held_)
        return;
    held_ = false;
    if (InputDevices* devices = runtime().find_service<InputDevices>())
        devices->release_source(source());
}

namespace {
constexpr float kLabelShare = 0.38f; // of the radius
// The ring's inner edge sits at 0.9 of the radius; the label keeps a tenth of it clear of it.
constexpr float kLabelRoom = 1.6f; // of the radius
} // namespace

float OnScreenButton::label_room() const {
    const CanvasRect r = rect();
    // A 200 by 200 button has a radius of 100 and so a room of 160, against 180 between the ring's
    // inner edges: 10 stay free on each side.
    return std::min(r.size.x, r.size.y) * 0.5f * kLabelRoom;
}

float OnScreenButton::label_size(Fonts& fonts) const {
    const CanvasRect r = rect();
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    // A radius of 100 asks for size 38, which is the starting point for fitting the label into its
    // room.
    return fitted_font_size(fonts, label_, radius * kLabelShare, true, label_room());
}

void OnScreenButton::draw(UiPainter& painter) const {
    const CanvasRect r = rect();
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    const glm::vec2 c = r.center();
    const glm::vec4 tint = color();
    painter.fill_circle(c, radius,
                        {tint.r * 0.15f, tint.g * 0.15f, tint.b * 0.15f, (held_ ? 0.5f : 0.28f) * tint.a});
    painter.ring(c, radius, {tint.r, tint.g, tint.b, (held_ ? 0.9f : 0.55f) * tint.a});
    if (held_)
        painter.fill_circle(c, radius * 0.86f, {tint.r, tint.g, tint.b, 0.18f * tint.a});
    painter.text(label_, r, label_size(painter.fonts()), true, HAlign::Center, VAlign::Middle,
                 {tint.r, tint.g, tint.b, 0.9f * tint.a});
}

} // namespace sk::ui
