/*
 * Compares the viewport with the one last placed for and places the controls again on any
 * difference. The stored sizes begin at zero, so the first update with a real screen places them
 * too.
 */
#include "game/ui/TouchLayout.h"

#include "engine/core/runtime.h"
#include "engine/render/screen_viewport.h"
#include "game/ui/preferences.h"

namespace sk::game {

void TouchLayout::on_update() {
    const Viewport v = screen_viewport(runtime());
    if (v.canvas != canvas_ || v.safe_min != safe_min_ || v.safe_max != safe_max_)
        place();
}

void TouchLayout::place() {
    const Viewport v = screen_viewport(runtime());
    canvas_ = v.canvas;
    safe_min_ = v.safe_min;
    safe_max_ = v.safe_max;
    apply_control_preferences(Controls, preferences(runtime()).get(), v, Pause);
}

} // namespace sk::game
