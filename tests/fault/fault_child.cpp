// The program the fault-injection tests run under the shim.
//   fault_child load DIR   a scene's HighScore is created: it loads the record (recovering it from
//                          the backup when the save is damaged, or writing a first-start record)
//   fault_child save DIR   the same, then RewardedADS(10): ten coins more, saved
//   fault_child runs DIR   a finished run kept in the history of runs (its summary and record)
//   fault_child posix DIR [durable]
//                          plain calls that check the shim itself: "new" written to new.tmp,
//                          fsynced and renamed over "record" (then the directory fsynced, when
//                          durable), and "x" written to "unsynced"; each call's result printed
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/progress/HighScore.h"
#include "game/progress/daily_runs.h"
#include "game/progress/run_history.h"
#include "tests/fault/fault_runs.h"

namespace {

long said(const char* call, long result) {
    std::printf("%s %ld %d\n", call, result, result < 0 ? errno : 0);
    std::fflush(stdout); // a kill may come at the next call
    return result;
}

// An fd's number depends on what else the process has open: printed as 0.
int opened(int fd) {
    said("open", fd < 0 ? -1 : 0);
    return fd;
}

int posix_calls(const std::string& dir, bool durable) {
    const std::string temp = dir + "/new.tmp", record = dir + "/record", unsynced = dir + "/unsynced";
    int fd = opened(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    said("write", ::write(fd, "new", 3)); // once: a short write shows
    said("fsync", ::fsync(fd));
    said("close", ::close(fd));
    said("rename", ::rename(temp.c_str(), record.c_str()));
    if (durable) {
        const int d = opened(::open(dir.c_str(), O_RDONLY | O_DIRECTORY));
        said("fsync", ::fsync(d));
        said("close", ::close(d));
    }
    fd = opened(::open(unsynced.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    said("write", ::write(fd, "x", 1));
    said("close", ::close(fd));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace sk;
    const std::string verb = argc >= 3 ? argv[1] : "";
    if (verb == "posix")
        return posix_calls(argv[2], argc == 4 && std::string(argv[3]) == "durable");
    if (verb == "runs" && argc == 3) {
        game::RunHistory history = game::RunHistory::load(argv[2]);
        game::RunSummary run;
        run.date = 1'800'000'000;
        run.score = 77.f;
        run.waves = 4;
        run.kills = 77;
        run.ended = "Player killed";
        run.gun = "Uzi";
        std::string why;
        if (!history.add(run, test_support::fault_run_record(), why)) {
            std::fprintf(stderr, "fault_child: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    if (verb == "daily" && argc == 3) {
        // Today's run of a day not yet scored.
        game::DailyRuns days = game::DailyRuns::load(argv[2]);
        game::DailyResult run;
        run.date = "2027-01-04";
        run.seed = 20270104;
        run.score = 77.0;
        run.waves = 4;
        run.kills = 77;
        run.time = 301.5;
        run.trace = "0123456789abcdef";
        std::string why;
        if (days.add(run, test_support::fault_run_record(), why) != game::DailyRuns::Kept::Scored) {
            std::fprintf(stderr, "fault_child: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3 || (verb != "load" && verb != "save")) {
        std::fprintf(stderr,
                     "usage: fault_child load|save|runs|daily DIR, or fault_child posix DIR [durable]\n");
        return 2;
    }
    RuntimeConfig config;
    config.data_dir = argv[2];
    Runtime runtime(config);
    runtime.register_scene(0, "Progress", [](Scene& s) { s.create("HighScore").add<game::HighScore>(); });
    runtime.load_scene(0);
    game::HighScore* record = runtime.scene()->find_object_of_type<game::HighScore>();
    if (!record) {
        std::fprintf(stderr, "fault_child: no HighScore in the scene\n");
        return 1;
    }
    if (verb == "save")
        record->RewardedADS(10);
    return 0;
}
