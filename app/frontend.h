#pragma once
// The window, the drawn frame and screenshots.
#include "app/options.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// Opens the window (and the audio device) and plays until the window closes or the game quits.
int run_windowed(Runtime& runtime, const Options& options);

/// Draws the current frame with the software renderer into an options.width x options.height
/// surface and writes it as a PNG to options.screenshot. False (with an error line) on failure.
bool write_screenshot(Runtime& runtime, const Options& options);

} // namespace sk::app
