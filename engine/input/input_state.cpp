/*
 * Holds the controls as named levels plus edges: the setters compare a new level with the stored
 * one to raise an edge, and readers look names up without creating entries. Edges stay raised
 * until end_frame, so it has to run after the frame's readers and before the next frame's writes,
 * or a press would be seen twice or lost.
 */
#include "engine/input/input_state.h"

#include <algorithm>

namespace sk {

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

void InputState::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    float v = std::clamp(value, -1.f, 1.f);
    if (it == axes_.end())
        axes_.emplace(std::string(name), v);
    else
        it->second = v;
}

bool InputState::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool InputState::button_down(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool InputState::button_up(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

void InputState::set_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end())
        it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    // Compared with the old level, so this must come before the assignment below; a press and
    // release within one frame leave both down and up set.
    if (held && !b.held)
        b.down = true;
    if (!held && b.held)
        b.up = true;
    b.held = held;
}

void InputState::set_pointer_held(bool held) {
    if (held && !pointer_held_)
        pointer_down_ = true;
    pointer_held_ = held;
}

// Names stay in the maps at rest, and wiping a held button raises no up edge.
void InputState::clear() {
    for (auto& [name, v] : axes_)
        v = 0.f;
    for (auto& [name, b] : buttons_)
        b = Button{};
    touches_.clear();
    pointer_held_ = pointer_down_ = false;
}

void InputState::end_frame() {
    // Edges last one frame; ended touches go.
    for (auto& [name, b] : buttons_)
        b.down = b.up = false;
    pointer_down_ = false;
    mouse_moved_ = false;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved)
            t.phase = TouchPhase::Stationary;
}

} // namespace sk
