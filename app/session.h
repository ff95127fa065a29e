#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "app/options.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// The game's runtime with its scenes, the options' scene loaded, saving in `data_dir`.
/// `before_scene` puts services in place that the first scene is built with.
std::unique_ptr<Runtime> start_runtime(const Options& options, const std::filesystem::path& data_dir,
                                       const std::function<void(Runtime&)>& before_scene = {});

/// Runs the game as the options say; returns the process exit code.
int run_session(const Options& options);

} // namespace sk::app
