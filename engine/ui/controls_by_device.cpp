/*
 * Switches the widgets under its object on and off to suit the device last used. on_update() polls
 * that device each frame and runs the hiding timer, while handle() reacts to a finger straight
 * away; both end in show(), which walks the tree only when the state changes.
 */
#include "engine/ui/controls_by_device.h"

#include <SDL.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/ui/widget.h"

namespace sk::ui {

namespace {
void set_widgets(Object& o, bool on) {
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<Widget*>(c.get()))
            w->set_enabled(on);
    for (Object* child : o.transform().children())
        set_widgets(*child, on);
}
} // namespace

void ControlsByDevice::show(bool on) {
    if (on == shown_)
        return;
    shown_ = on;
    // Disabled widgets are neither drawn nor pressed; the objects stay as the scene set them.
    set_widgets(object(), on);
}

void ControlsByDevice::on_created() {
    // Before the widgets' input, which is in place since the interface was installed.
    runtime().service<EventSinks>().add_first(this);
    listening_ = true;
}

void ControlsByDevice::on_removed() {
    stop_listening();
}

ControlsByDevice::~ControlsByDevice() {
    stop_listening();
}

// Reached from both on_removed() and the destructor; the flag makes the second call do nothing.
void ControlsByDevice::stop_listening() {
    if (!listening_)
        return;
    listening_ = false;
    if (EventSinks* sinks = runtime().find_service<EventSinks>())
        sinks->remove(this);
}

bool ControlsByDevice::handle(const SDL_Event& event) {
    if (event.type == SDL_FINGERDOWN && live()) {
        // Restarting the timer matters here: a last device still reading as keyboard or controller
        // would otherwise hide the controls again at the next update.
        other_for_ = 0.f;
        show(true);
    }
    return false;
}

void ControlsByDevice::on_update() {
    const InputDevice d = runtime().service<InputState>().last_device();
    if (d == InputDevice::Touch) {
        other_for_ = 0.f;
        show(true);
    } else if (d == InputDevice::Keyboard || d == InputDevice::Controller) {
        // Switching between keyboard and controller does not restart the count; only touch does.
        other_for_ += clock().real_delta_time();
        if (other_for_ >= kHideAfter)
            show(false);
    }
}

} // namespace sk::ui
