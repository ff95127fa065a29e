/*
 * Loads a throwaway scene whose HighScore prints the progress record, with the log sent to
 * standard output meanwhile.
 */
#include "game/progress/print_progress.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/progress/HighScore.h"
#include "game/progress/progress_record.h"

namespace sk::game {

int print_progress(const std::filesystem::path& data_dir) {
    log::to_stdout(true);
    {
        RuntimeConfig config;
        config.data_dir = data_dir;
        Runtime runtime(config);
        // Shown, never written: the scene's HighScore takes this read-only record.
        runtime.emplace_service<ProgressRecord>(data_dir, ProgressRecord::Access::ReadOnly);
        runtime.register_scene(0, "PrintProgress", [](Scene& s) { s.create("HighScore").add<HighScore>(); });
        // The service must be in place by now: progress_record() returns one it finds, but
        // otherwise creates one with write access.
        runtime.load_scene(0);
        if (const HighScore* record = runtime.scene()->find_object_of_type<HighScore>())
            record->PrintData();
    }
    // The block above has already destroyed the runtime, so lines logged while it shuts down are
    // still printed.
    log::to_stdout(false);
    return 0;
}

} // namespace sk::game
