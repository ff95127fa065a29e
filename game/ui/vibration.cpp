/*
 * Reads the vibration switch on every call, so a changed preference counts from the next vibration
 * on.
 */
#include "game/ui/vibration.h"

#include "engine/core/runtime.h"
#include "engine/platform/rumble.h"
#include "game/ui/preferences.h"

namespace sk::game {

void vibrate(Runtime& runtime, const Vibration& v) {
    if (preferences(runtime).get().vibration)
        runtime.service<Rumble>().play(v.strength, v.milliseconds);
}

} // namespace sk::game
