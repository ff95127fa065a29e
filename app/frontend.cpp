#include "app/frontend.h"

#include "engine/core/log.h"

namespace sk::app {

int run_windowed(Runtime&, const Options&) {
    log::error("windowed play is not built yet; use --headless");
    return 1;
}

bool write_screenshot(Runtime&, const Options&) {
    log::error("screenshots are not built yet");
    return false;
}

} // namespace sk::app
