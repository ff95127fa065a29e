#include "engine/ui/controls_by_device.h"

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

void ControlsByDevice::on_update() {
    const InputDevice d = runtime().service<InputState>().last_device();
    if (d == InputDevice::Touch) {
        other_for_ = 0.f;
        show(true);
    } else if (d == InputDevice::Keyboard || d == InputDevice::Controller) {
        other_for_ += clock().real_delta_time();
        if (other_for_ >= kHideAfter)
            show(false);
    }
}

} // namespace sk::ui
