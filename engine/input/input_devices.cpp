#include "engine/input/input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/pointer_sample.h"
#include "engine/platform/screen.h"

namespace sk {

namespace {

void contribute(std::map<std::string, float, std::less<>>& axes, std::string_view name, float v) {
    auto it = axes.find(name);
    if (it == axes.end())
        axes.emplace(std::string(name), v);
    else if (std::fabs(v) > std::fabs(it->second))
        it->second = v;
}

void contribute(std::map<std::string, bool, std::less<>>& buttons, std::string_view name, bool held) {
    auto it = buttons.find(name);
    if (it == buttons.end())
        buttons.emplace(std::string(name), held);
    else
        it->second = it->second || held;
}

float stick(Sint16 raw) {
    const float v = std::clamp(raw / 32767.f, -1.f, 1.f);
    const float m = std::fabs(v);
    if (m < InputDevices::kStickDeadZone)
        return 0.f;
    return std::copysign((m - InputDevices::kStickDeadZone) / (1.f - InputDevices::kStickDeadZone), v);
}

float trigger(Sint16 raw) {
    const float v = std::clamp(raw / 32767.f, 0.f, 1.f);
    return v < 0.1f ? 0.f : v;
}

} // namespace

InputDevices::InputDevices(InputState& state) : state_(&state) { open_connected_controllers(); }

InputDevices::~InputDevices() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (const Controller& c : controllers_)
            SDL_GameControllerClose(c.handle);
}

void InputDevices::set_window_size(glm::vec2 size) { window_size_ = glm::max(size, glm::vec2(1.f)); }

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

void InputDevices::open_connected_controllers() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            open_controller(i);
}

void InputDevices::open_controller(int device_index) {
    const int instance = SDL_JoystickGetDeviceInstanceID(device_index);
    for (const Controller& c : controllers_)
        if (c.instance_id == instance)
            return;
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) {
        log::warning(std::string("Cannot open game controller: ") + SDL_GetError());
        return;
    }
    controllers_.push_back({gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc))});
    const char* name = SDL_GameControllerName(gc);
    log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void InputDevices::close_controller(int instance_id) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const Controller& c) { return c.instance_id == instance_id; });
    if (it == controllers_.end())
        return;
    SDL_GameControllerClose(it->handle);
    controllers_.erase(it);
}

void InputDevices::finger(long long id, int action, glm::vec2 p) {
    const glm::vec2 bottom_left{p.x, window_size_.y - p.y};
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id && !f.ended; });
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
        if (e.key.repeat == 0)
            keys_[e.key.keysym.scancode].set(e.type == SDL_KEYDOWN);
        return false;
    case SDL_CONTROLLERDEVICEADDED:
        open_controller(e.cdevice.which);
        return false;
    case SDL_CONTROLLERDEVICEREMOVED:
        close_controller(e.cdevice.which);
        return false;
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
    if (!s->hover)
        finger(s->id, static_cast<int>(s->action), s->position);
    const bool any_down = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ended; });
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

void InputDevices::begin_frame() {
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttons;

    // Keyboard (by scancode: the keys' places, whatever the layout prints on them).
    const bool left = key(SDL_SCANCODE_A) || key(SDL_SCANCODE_LEFT);
    const bool right = key(SDL_SCANCODE_D) || key(SDL_SCANCODE_RIGHT);
    contribute(axes, "Horizontal", (right ? 1.f : 0.f) - (left ? 1.f : 0.f));
    contribute(axes, "Vertical", key(SDL_SCANCODE_J) || key(SDL_SCANCODE_K) ? 1.f : 0.f);
    contribute(axes, "PickUp", key(SDL_SCANCODE_E) ? 1.f : 0.f);
    contribute(buttons, "Jump", key(SDL_SCANCODE_SPACE) || key(SDL_SCANCODE_W) || key(SDL_SCANCODE_UP));
    contribute(buttons, "Dash", key(SDL_SCANCODE_LSHIFT) || key(SDL_SCANCODE_L));
    for (auto& [code, k] : keys_)
        k.tapped = false;

    for (const Controller& c : controllers_) {
        SDL_GameController* g = c.handle;
        float x = stick(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_LEFTX));
        if (SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
            x = -1.f;
        if (SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
            x = 1.f;
        contribute(axes, "Horizontal", x);
        contribute(axes, "Vertical", trigger(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
        const bool pick = SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_Y) != 0 ||
                          trigger(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) > 0.f;
        contribute(axes, "PickUp", pick ? 1.f : 0.f);
        contribute(buttons, "Jump", SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_A) != 0);
        contribute(buttons, "Dash", SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_B) != 0 ||
                                        SDL_GameControllerGetButton(g, SDL_CONTROLLER_BUTTON_X) != 0);
    }

    for (auto& [source, src] : feeds_) {
        for (const auto& [name, v] : src.axes)
            contribute(axes, name, v);
        for (auto& [name, b] : src.buttons) {
            contribute(buttons, name, b.on());
            b.tapped = false;
        }
    }

    for (const auto& [name, v] : axes) {
        auto it = written_axes_.find(name);
        const float before = it == written_axes_.end() ? 0.f : it->second;
        if (v != before) {
            state_->set_axis(name, v);
            written_axes_[name] = v;
        }
    }
    for (const auto& [name, held] : buttons) {
        auto it = written_buttons_.find(name);
        const bool before = it != written_buttons_.end() && it->second;
        if (held != before) {
            state_->set_button(name, held);
            written_buttons_[name] = held;
        }
    }

    // Touches: a finger that came and went between two frames shows Began, then Ended.
    if (!fingers_.empty() || wrote_touches_) {
        std::vector<Touch> touches;
        for (Finger& f : fingers_) {
            Touch t;
            t.finger_id = f.id;
            t.position = f.position;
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

    if (pointer_moved_) {
        state_->set_pointer_position(pointer_);
        pointer_moved_ = false;
    }
    const bool held = pointer_button_.on();
    if (held != written_pointer_held_) {
        state_->set_pointer_held(held);
        written_pointer_held_ = held;
    }
    pointer_button_.tapped = false;
}

void set_pointer_visible(Runtime& runtime, bool visible) { runtime.service<Screen>().show_cursor(visible); }

InputDevices& input_devices(Runtime& runtime) {
    if (InputDevices* d = runtime.find_service<InputDevices>())
        return *d;
    InputState& state = runtime.service<InputState>();
    InputDevices& devices = runtime.emplace_service<InputDevices>(state);
    runtime.service<EventSinks>().add(&devices);
    return devices;
}

} // namespace sk
