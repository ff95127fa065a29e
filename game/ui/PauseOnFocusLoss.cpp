#include "game/ui/PauseOnFocusLoss.h"

#include <SDL.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "game/progress/HighScore.h"
#include "game/ui/ButtonLevelController.h"

namespace sk::game {

void PauseOnFocusLoss::on_created() {
    runtime().service<EventSinks>().add(this);
    listening_ = true;
}

void PauseOnFocusLoss::on_removed() {
    stop_listening();
}

PauseOnFocusLoss::~PauseOnFocusLoss() {
    stop_listening();
}

void PauseOnFocusLoss::stop_listening() {
    if (!listening_)
        return;
    listening_ = false;
    if (EventSinks* sinks = runtime().find_service<EventSinks>())
        sinks->remove(this);
}

bool PauseOnFocusLoss::handle(const SDL_Event& event) {
    // A window hidden or minimised (unmapped) may keep its focus on some systems: it counts too,
    // while it still is when the event is read (a browser page may flicker hidden as it loads).
    bool window_gone = false;
    if (event.type == SDL_WINDOWEVENT) {
        const Uint8 what = event.window.event;
        window_gone = what == SDL_WINDOWEVENT_FOCUS_LOST;
        if (what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_MINIMIZED) {
            SDL_Window* w = SDL_GetWindowFromID(event.window.windowID);
            window_gone = !w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
        }
    }
    const bool lost = window_gone || event.type == SDL_APP_WILLENTERBACKGROUND;
    if (lost && live())
        FocusLost();
    return false; // the other listeners let go of their pointers and keys on the same event
}

void PauseOnFocusLoss::FocusLost() {
    SaveScript->Save();
    const bool paused = Controller->PauseMenu && Controller->PauseMenu->active_self();
    const bool over = DeadScreen && DeadScreen->active_self();
    // A second Pause would store the stopped time scale and leave the game stopped on resume.
    if (!paused && !over)
        PauseButton->click();
}

} // namespace sk::game
