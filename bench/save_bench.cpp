// One save of the progress record: the whole record written to a temporary file, fsynced, renamed
// over the save file, the directory fsynced, with the file it replaces kept as the backup by a
// hard link (read, decoded, linked). Time is wall clock; CPU is the thread's CPU clock, so the gap
// between them is the time spent waiting for the disk.
#include <benchmark/benchmark.h>

#include "game/progress/DataClass.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/temp_dir.h"

namespace {

sk::game::DataClass record(int i) {
    sk::game::DataClass d;
    d.CoinCount = static_cast<float>(50 + i);
    d.HighScore = 12.f;
    return d;
}

// Every save finds a good file to keep as the backup, as every save after the first does.
void save_with_link_backup(benchmark::State& state) {
    sk::test_support::TempDir dir("sk-bench-save");
    if (!sk::game::SaveSystem::Write(dir.path(), record(0)))
        state.SkipWithError("cannot write in the temporary directory");
    int i = 1;
    for (auto _ : state)
        if (!sk::game::SaveSystem::Write(dir.path(), record(i++)))
            state.SkipWithError("a save failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(save_with_link_backup)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
