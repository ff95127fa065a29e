/*
 * Keeps one open SDL handle per connected controller and turns their readings into named input
 * values. The scan in open_connected and the device-added event both end in open, which turns away
 * a controller it already holds; removal closes the handle and drops the entry. read passes each
 * controller through read_bindings separately, shaping raw axes with stick and trigger on the way.
 */
#include "engine/input/game_controllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace sk {

namespace {

bool is_trigger(SDL_GameControllerAxis a) {
    return a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

} // namespace

// The range past the dead zone is stretched to start from 0, so there is no jump at its edge: raw
// 16384 is about 0.5 and gives (0.5 - 0.25) / 0.75, about 0.33. The clamp catches raw -32768,
// which falls just past -1.
float GameControllers::stick(Sint16 raw) {
    const float v = std::clamp(raw / 32767.f, -1.f, 1.f);
    const float m = std::fabs(v);
    if (m < kStickDeadZone)
        return 0.f;
    return std::copysign((m - kStickDeadZone) / (1.f - kStickDeadZone), v);
}

// Not stretched like a stick: half a pull reads 0.5, and the value steps from 0 to 0.1 at the
// threshold.
float GameControllers::trigger(Sint16 raw) {
    const float v = std::clamp(raw / 32767.f, 0.f, 1.f);
    return v < kTriggerThreshold ? 0.f : v;
}

GameControllers::~GameControllers() {
    // Handles must not go back to SDL once its controller system has shut down.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (const Controller& c : controllers_)
            SDL_GameControllerClose(c.handle);
}

void GameControllers::open_connected() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            open(i);
}

// `which` is a device index when a controller is added but an instance id when one is removed.
void GameControllers::handle(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED)
        open(e.cdevice.which);
    else if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        close(e.cdevice.which);
}

void GameControllers::open(int device_index) {
    const int instance = SDL_JoystickGetDeviceInstanceID(device_index);
    for (const Controller& c : controllers_)
        if (c.instance_id == instance)
            return;
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) {
        log::warning(std::string("Cannot open game controller: ") + SDL_GetError());
        return;
    }
    // The instance id is kept because device indices shift as controllers come and go.
    controllers_.push_back({gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc))});
    const char* name = SDL_GameControllerName(gc);
    log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void GameControllers::close(int instance_id) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](const Controller& c) { return c.instance_id == instance_id; });
    if (it == controllers_.end())
        return;
    SDL_GameControllerClose(it->handle);
    controllers_.erase(it);
}

void GameControllers::read(const InputBindings& bindings, InputValues& out) const {
    for (const Controller& c : controllers_) {
        SDL_GameController* g = c.handle;
        auto analog = [g](SDL_GameControllerAxis a) {
            const Sint16 raw = SDL_GameControllerGetAxis(g, a);
            return is_trigger(a) ? trigger(raw) : stick(raw);
        };
        auto held = [g](InputControl control) {
            switch (control.kind) {
            case InputControl::Kind::ControllerButton:
                return SDL_GameControllerGetButton(g, static_cast<SDL_GameControllerButton>(control.code)) !=
                       0;
            case InputControl::Kind::ControllerTrigger:
                // As a button, a trigger is held from the same threshold: raw 3276 is not, 3277
                // is.
                return trigger(SDL_GameControllerGetAxis(
                           g, static_cast<SDL_GameControllerAxis>(control.code))) > 0.f;
            case InputControl::Kind::Key:
                break;
            }
            return false;
        };
        read_bindings(bindings, held, analog, out);
    }
}

} // namespace sk
