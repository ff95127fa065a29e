#include "engine/render/screen_viewport.h"

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"

namespace sk {

Viewport screen_viewport(const Runtime& runtime) {
    const Screen* screen = runtime.find_service<Screen>();
    return screen ? Viewport::fit(screen->window_size(), screen->safe_insets()) : Viewport{};
}

SafeInsets screen_safe_insets(const Runtime& runtime) {
    const Screen* screen = runtime.find_service<Screen>();
    return screen ? screen->safe_insets() : SafeInsets{};
}

} // namespace sk
