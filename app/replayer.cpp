/*
 * Feeds recorded frames into the live input state, each in two halves. dispatch_events() reads the
 * next frame without moving on, and begin_frame() reads that same frame, then advances, so the
 * events must be dispatched first. Since a frame holds only changes, axes, buttons, pointer and
 * touches are kept between frames and written again in full.
 */
#include "app/replayer.h"

#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/platform/screen.h"

namespace sk::app {

namespace {

void apply_button(InputState& in, const std::string& name, int code) {
    // The edges of the frame first, then the held state, so that a press and a release within one
    // frame read as they did; an edge the devices made already this frame is not made again.
    if ((code & 2) && !in.button_down(name)) {
        // A button held already is let go first, so that setting it makes a new press. Code 6 (2 +
        // 4) on a free button goes true, then false, and ends not held.
        if (in.button(name))
            in.set_button(name, false);
        in.set_button(name, true);
    }
    if ((code & 4) && !in.button_up(name)) {
        if (!in.button(name))
            in.set_button(name, true);
        in.set_button(name, false);
    }
    if (in.button(name) != ((code & 1) != 0))
        in.set_button(name, (code & 1) != 0);
}

} // namespace

// The recording is kept by pointer, not copied, so it must outlive the replayer.
InputReplayer::InputReplayer(Runtime& runtime, const Recording& recording)
    : runtime_(&runtime), recording_(&recording) {}

double InputReplayer::next_frame_seconds() const {
    return done() ? 0.0 : recording_->frames[next_].dt;
}

void InputReplayer::dispatch_events() {
    if (done())
        return;
    const InputFrame& f = recording_->frames[next_];
    if (f.window)
        if (InputDevices* devices = runtime_->find_service<InputDevices>())
            devices->set_window_size(*f.window);
    // The interface laid out for the screen the session had (a window draws at its own size).
    if (f.screen)
        screen_ = *f.screen;
    // Set again on every frame once a size is known, not only when the record changes it.
    if (screen_)
        runtime_->service<Screen>().set_window_size(*screen_);
    if (f.events.empty())
        return;
    auto& sinks = runtime_->service<EventSinks>();
    // Copied, because the recording is const and the window id may be rewritten.
    for (SDL_Event e : f.events) {
        if (e.type == SDL_WINDOWEVENT && window_id_ != 0)
            e.window.windowID = window_id_;
        sinks.dispatch(e);
    }
}

void InputReplayer::begin_frame() {
    if (done())
        return;
    const InputFrame& f = recording_->frames[next_++];
    InputState& in = runtime_->service<InputState>();
    const auto keep = [](auto& list, const std::string& name, auto value) {
        for (auto& [n, v] : list)
            if (n == name) {
                v = value;
                return;
            }
        list.emplace_back(name, value);
    };
    for (const auto& [name, v] : f.axes)
        keep(axes_, name, v);
    // Codes are kept with their edges: a press (3) becomes a plain hold only when a later frame
    // says 1.
    for (const auto& [name, code] : f.buttons)
        keep(buttons_, name, code);
    if (f.pointer)
        pointer_ = *f.pointer;
    if (f.pointer_held)
        pointer_held_ = *f.pointer_held;
    if (f.touches)
        touches_ = *f.touches;

    for (const auto& [name, v] : axes_)
        in.set_axis(name, v);
    for (const auto& [name, code] : buttons_)
        apply_button(in, name, code);
    in.set_pointer_position(pointer_);
    // A press recorded while the pointer is already held needs a release before it, or held would
    // follow held with no edge.
    if ((pointer_held_ & 2) && !in.pointer_down() && in.pointer_held())
        in.set_pointer_held(false);
    in.set_pointer_held((pointer_held_ & 1) != 0);
    in.set_touches(touches_);

    // Read back after writing; a frame counts once, however many inputs differ.
    bool same = pointer_code(in) == pointer_held_;
    for (const auto& [name, v] : axes_)
        same = same && in.axis(name) == v;
    for (const auto& [name, code] : buttons_)
        same = same && button_code(in, name) == code;
    if (!same)
        ++mismatches_;
}

} // namespace sk::app
