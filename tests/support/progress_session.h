#pragma once
// A runtime holds its progress record for the whole session. A test that puts a save file in
// place under a runtime that already loaded a scene starts the record afresh, as a new start of
// the game over that directory would.
#include "engine/core/runtime.h"
#include "game/progress/DataClass.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/progress_record.h"

namespace sk::test_support {

/// The record read again from the runtime's data directory (with a first start's write when there
/// is no file), as a new session.
inline game::ProgressRecord& new_session(Runtime& runtime) {
    return runtime.emplace_service<game::ProgressRecord>(runtime.data_dir());
}

/// Writes `data` as the save file and starts a new session from it; false when it was not written.
inline bool store_record(Runtime& runtime, const game::DataClass& data) {
    if (!game::SaveSystem::Write(runtime.data_dir(), data))
        return false;
    new_session(runtime);
    return true;
}

} // namespace sk::test_support
