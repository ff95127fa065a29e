/*
 * Turns one SDL event into at most one pointer sample, bringing mouse and finger events to the
 * same window units and answering nullopt for the rest.
 */
#include "engine/input/pointer_sample.h"

#include <SDL.h>

namespace sk {

std::optional<PointerSample> pointer_sample(const SDL_Event& e, glm::vec2 window_size) {
    PointerSample s;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL marks mouse events it made from touches with this id; letting them through would
        // count one finger twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        s.id = kMouseFingerId;
        s.action = e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
        s.position = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        return s;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return std::nullopt;
        s.id = kMouseFingerId;
        s.action = PointerAction::Move;
        s.position = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        // The motion event carries the buttons as a mask, so a drag with the left button down is
        // no hover.
        s.hover = (e.motion.state & SDL_BUTTON_LMASK) == 0;
        return s;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return std::nullopt;
        s.id = static_cast<long long>(e.tfinger.fingerId);
        s.action = e.type == SDL_FINGERDOWN ? PointerAction::Down
                   : e.type == SDL_FINGERUP ? PointerAction::Up
                                            : PointerAction::Move;
        // Fractions of the window become units: x 0.25 at width 1920 gives 480.
        s.position = {e.tfinger.x * window_size.x, e.tfinger.y * window_size.y};
        return s;
    default:
        return std::nullopt;
    }
}

} // namespace sk
