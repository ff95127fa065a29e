#pragma once
// The one rule for turning SDL mouse and finger events into pointers, shared by the input devices
// and the widgets: every real finger is a pointer, and so is the mouse's primary button (the mouse
// stands in for a finger on a desktop). SDL also synthesises mouse events from touches and touch
// events from the mouse; those duplicates are dropped, so one physical press is one pointer.
#include <optional>

#include <glm/vec2.hpp>

union SDL_Event;

namespace sk {

/// The finger id the mouse takes when it stands in for a finger.
inline constexpr long long kMouseFingerId = -1;

enum class PointerAction { Down, Move, Up };

struct PointerSample {
    long long id = 0;
    PointerAction action = PointerAction::Move;
    /// Window units (those of SDL's mouse events), origin at the top left, y down.
    glm::vec2 position{0.f};
    /// The mouse moving with its primary button up (hover); never true for fingers.
    bool hover = false;
};

/// The pointer the event stands for, or nothing (other events, synthetic duplicates, buttons other
/// than the primary one). `window_size` turns the normalised finger positions into window units.
std::optional<PointerSample> pointer_sample(const SDL_Event& event, glm::vec2 window_size);

} // namespace sk
