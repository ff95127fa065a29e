/*
 * Registers for window events at creation and runs the scene's OnBack on a fresh press of Escape
 * or the back key.
 */
#include "game/ui/BackButton.h"

#include <SDL.h>

#include "engine/core/runtime.h"

namespace sk::game {

void BackButton::on_created() {
    runtime().service<EventSinks>().add(this);
    listening_ = true;
}

void BackButton::on_removed() { stop_listening(); }

BackButton::~BackButton() { stop_listening(); }

void BackButton::stop_listening() {
    // Removal and destruction both come here; the flag makes the second call do nothing.
    if (!listening_)
        return;
    listening_ = false;
    if (EventSinks* sinks = runtime().find_service<EventSinks>())
        sinks->remove(this);
}

bool BackButton::handle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0)
        return false;
    const SDL_Keycode key = event.key.keysym.sym;
    if ((key != SDLK_ESCAPE && key != SDLK_AC_BACK) || !live() || !OnBack)
        return false;
    OnBack();
    return true;
}

} // namespace sk::game
