/*
 * Gathers SDL events and on-screen feeds between frames and hands InputState one merged result per
 * frame. handle mostly records: keys, fingers, pointer and the device last used. begin_frame reads
 * keyboard, controllers and feeds into one InputValues, gives it to write, which forwards only
 * what changed, and then reports touches and pointer. A press is normally remembered as a tap
 * until a frame has read it, so one that starts and ends between two frames is still seen.
 */
#include "engine/input/input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/pointer_sample.h"
#include "engine/platform/screen.h"

namespace sk {

InputDevices::InputDevices(InputState& state, InputBindings bindings)
    : state_(&state), bindings_(std::move(bindings)) {
    controllers_.open_connected();
}

void InputDevices::set_window_size(glm::vec2 size) {
    window_size_ = glm::max(size, glm::vec2(1.f));
}

// Runs before the event is interpreted, because both the y flip and pointer_sample use the window
// size. Resize events carry it; for the others SDL is asked for the size of the window named in
// the event.
void InputDevices::note_window(const SDL_Event& e) {
    Uint32 id = 0;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            set_window_size({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
            return;
        }
        id = e.window.windowID;
        break;
    case SDL_MOUSEMOTION:
        id = e.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        id = e.button.windowID;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        id = e.tfinger.windowID;
        break;
    default:
        return;
    }
    if (id == 0)
        return;
    if (SDL_Window* w = SDL_GetWindowFromID(id)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0)
            set_window_size({static_cast<float>(ww), static_cast<float>(wh)});
    }
}

void InputDevices::finger(long long id, int action, glm::vec2 p) {
    // Turns y from down to up: in a window 720 high, 100 from the top is stored as 620.
    const glm::vec2 bottom_left{p.x, window_size_.y - p.y};
    // Ended fingers are passed over, so an id that comes down again before the next frame gets a
    // fresh entry while the old one still waits to report its end.
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == id && !f.ended; });
    switch (static_cast<PointerAction>(action)) {
    case PointerAction::Down:
        if (it == fingers_.end())
            fingers_.push_back({id, bottom_left});
        else
            it->position = bottom_left;
        break;
    case PointerAction::Move:
        if (it != fingers_.end()) {
            it->position = bottom_left;
            it->moved = true;
        }
        break;
    // Only marked here; begin_frame removes the entry after its Ended phase has gone out.
    case PointerAction::Up:
        if (it != fingers_.end()) {
            it->position = bottom_left;
            it->ended = true;
        }
        break;
    }
}

bool InputDevices::handle(const SDL_Event& e) {
    note_window(e);
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat leaves the key state alone, though it still counts as keyboard use below.
        if (e.key.repeat == 0)
            keys_[e.key.keysym.scancode].set(e.type == SDL_KEYDOWN);
        if (e.type == SDL_KEYDOWN)
            used_ = InputDevice::Keyboard;
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
        used_ = InputDevice::Controller;
        return false;
    case SDL_CONTROLLERAXISMOTION: {
        const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                             e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // A resting stick drifts a little: only a push past the dead zone is the player.
        if ((trigger ? GameControllers::trigger(e.caxis.value) : GameControllers::stick(e.caxis.value)) !=
            0.f)
            used_ = InputDevice::Controller;
        return false;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        controllers_.handle(e);
        return false;
    // Key releases go elsewhere once focus is lost, so held keys would stick without this.
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            release_all();
        return false;
    default:
        break;
    }
    const std::optional<PointerSample> s = pointer_sample(e, window_size_);
    if (!s)
        return false;
    pointer_ = {s->position.x, window_size_.y - s->position.y};
    pointer_moved_ = true;
    const bool is_finger = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    used_ = is_finger ? InputDevice::Touch : InputDevice::Mouse;
    if (!is_finger && e.type == SDL_MOUSEMOTION)
        mouse_moved_ = true;
    if (!s->hover)
        finger(s->id, static_cast<int>(s->action), s->position);
    // The pointer counts as held until the last finger lifts, so raising one of two keeps it held.
    const bool any_down =
        std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ended; });
    pointer_button_.set(any_down);
    return false;
}

bool InputDevices::key(int scancode) const {
    auto it = keys_.find(scancode);
    return it != keys_.end() && it->second.on();
}

void InputDevices::feed_axis(std::string_view source, std::string_view axis, float value) {
    auto it = feeds_.find(source);
    if (it == feeds_.end())
        it = feeds_.emplace(std::string(source), Source{}).first;
    // Fed values stay until the source feeds again or is released; begin_frame does not clear
    // them. A value of 1.4 is stored as 1.
    it->second.axes[std::string(axis)] = std::clamp(value, -1.f, 1.f);
}

void InputDevices::feed_button(std::string_view source, std::string_view button, bool held) {
    auto it = feeds_.find(source);
    if (it == feeds_.end())
        it = feeds_.emplace(std::string(source), Source{}).first;
    it->second.buttons[std::string(button)].set(held);
}

void InputDevices::release_source(std::string_view source) {
    auto it = feeds_.find(source);
    if (it == feeds_.end())
        return;
    // Keep a tap that has not been seen by a frame yet.
    for (auto& [name, v] : it->second.axes)
        v = 0.f;
    for (auto& [name, b] : it->second.buttons)
        b.held = false;
}

// Unlike release_source, resets each Held whole, so an unseen tap is dropped too. Fingers are only
// marked ended, which lets the next frame report them. Controllers need nothing here because they
// are polled afresh each frame.
void InputDevices::release_all() {
    for (auto& [code, k] : keys_)
        k = Held{};
    for (auto& [name, src] : feeds_) {
        for (auto& [a, v] : src.axes)
            v = 0.f;
        for (auto& [b, h] : src.buttons)
            h = Held{};
    }
    for (Finger& f : fingers_)
        f.ended = true;
    pointer_button_ = Held{};
}

// Compares with the last values written from here, not with what InputState holds, so a steady
// input is sent once. A name seen for the first time counts as 0 or not held, so an axis at rest
// is not sent until it moves.
void InputDevices::write(const InputValues& values) {
    for (const auto& [name, v] : values.axes()) {
        auto it = written_axes_.find(name);
        const float before = it == written_axes_.end() ? 0.f : it->second;
        if (v != before) {
            state_->set_axis(name, v);
            written_axes_[name] = v;
        }
    }
    for (const auto& [name, held] : values.buttons()) {
        auto it = written_buttons_.find(name);
        const bool before = it != written_buttons_.end() && it->second;
        if (held != before) {
            state_->set_button(name, held);
            written_buttons_[name] = held;
        }
    }
    // What no source gives any more (the table changed) goes back to rest.
    for (auto& [name, v] : written_axes_)
        if (v != 0.f && !values.axes().contains(name)) {
            state_->set_axis(name, 0.f);
            v = 0.f;
        }
    for (auto& [name, held] : written_buttons_)
        if (held && !values.buttons().contains(name)) {
            state_->set_button(name, false);
            held = false;
        }
}

void InputDevices::begin_frame() {
    InputValues values;
    read_bindings(
        bindings_, [this](InputControl c) { return c.kind == InputControl::Kind::Key && key(c.code); },
        nullptr, values);
    // Cleared only after the whole table has been read, so a key bound to several names gives its
    // tap to all of them.
    for (auto& [code, k] : keys_)
        k.tapped = false;
    controllers_.read(bindings_, values);
    // Feeds compete on equal terms with the bindings: a stick at 0.4 and a feed at -0.9 give -0.9.
    for (auto& [source, src] : feeds_) {
        for (const auto& [name, v] : src.axes)
            values.axis(name, v);
        for (auto& [name, b] : src.buttons) {
            values.button(name, b.on());
            b.tapped = false;
        }
    }
    write(values);

    // Touches: a finger that came and went between two frames shows Began, then Ended.
    if (!fingers_.empty() || wrote_touches_) {
        // wrote_touches_ brings this block round once more after the last finger has gone, so that
        // InputState receives an empty list.
        std::vector<Touch> touches;
        for (Finger& f : fingers_) {
            Touch t;
            t.finger_id = f.id;
            t.position = f.position;
            // Began takes precedence over an end already noted; the finger then stays for another
            // frame and reports Ended there.
            if (f.began) {
                t.phase = TouchPhase::Began;
                f.began = false;
            } else if (f.ended) {
                t.phase = TouchPhase::Ended;
                f.reported_end = true;
            } else {
                t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            f.moved = false;
            touches.push_back(t);
        }
        std::erase_if(fingers_, [](const Finger& f) { return f.reported_end; });
        wrote_touches_ = !touches.empty();
        state_->set_touches(std::move(touches));
    }

    // With several devices used since the last frame, the latest event decides; None leaves
    // InputState's last device alone.
    if (used_ != InputDevice::None) {
        state_->set_last_device(used_);
        used_ = InputDevice::None;
    }
    if (mouse_moved_) {
        state_->set_mouse_moved();
        mouse_moved_ = false;
    }
    if (pointer_moved_) {
        state_->set_pointer_position(pointer_);
        pointer_moved_ = false;
    }
    const bool held = pointer_button_.on();
    if (held != written_pointer_held_) {
        state_->set_pointer_held(held);
        written_pointer_held_ = held;
    }
    // Cleared after on() has been read, so a quick click is held for one frame and released in the
    // next.
    pointer_button_.tapped = false;
}

void set_pointer_visible(Runtime& runtime, bool visible) {
    runtime.service<Screen>().show_cursor(visible);
}

InputDevices& install_input_devices(Runtime& runtime, InputBindings bindings) {
    // A second call swaps the table and keeps the existing devices, which are already in
    // EventSinks.
    if (InputDevices* d = runtime.find_service<InputDevices>()) {
        d->set_bindings(std::move(bindings));
        return *d;
    }
    InputState& state = runtime.service<InputState>();
    InputDevices& devices = runtime.emplace_service<InputDevices>(state, std::move(bindings));
    runtime.service<EventSinks>().add(&devices);
    return devices;
}

} // namespace sk
