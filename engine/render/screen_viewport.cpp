/*
 * Looks up the Screen service on each call and turns its window size, insets and pixel figures
 * into plain values, or returns default-built ones when the runtime has no such service.
 */
#include "engine/render/screen_viewport.h"

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"

namespace sk {

Viewport screen_viewport(const Runtime& runtime) {
    const Screen* screen = runtime.find_service<Screen>();
    if (!screen)
        return Viewport{};
    Viewport v = Viewport::fit(screen->window_size(), screen->safe_insets());
    v.pixel_ratio = screen->pixel_ratio();
    v.screen_points = screen->screen_points();
    return v;
}

SafeInsets screen_safe_insets(const Runtime& runtime) {
    const Screen* screen = runtime.find_service<Screen>();
    return screen ? screen->safe_insets() : SafeInsets{};
}

} // namespace sk
