#pragma once
#include "app/options.h"

namespace sk::app {

/// Runs the game as the options say; returns the process exit code.
int run_session(const Options& options);

} // namespace sk::app
