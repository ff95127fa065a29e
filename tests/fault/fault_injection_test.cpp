// Crash and I/O-error tests of the save, as SQLite runs its own: every file call that a save, a
// first-start write, a recovery and a run's payout make under the data directory is, in turn, the
// one where the process is killed, gets EIO, finds the disk full, writes short or loses its power.
// After each, a fresh program without the shim loads the record: it must hold the state before
// the operation or the state after it, nothing else.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <link.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game/progress/DataClass.h"
#include "game/progress/daily_runs.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/run_history.h"
#include "tests/fault/fault_runs.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace sk::game {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

struct Child {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// The sanitizers' runtime has to be the first library of an instrumented program: it goes before
// the shim when this test (and so the program it runs) is built with AddressSanitizer.
std::string asan_runtime() {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("libasan.so") != std::string::npos)
                *static_cast<std::string*>(data) = name;
            return 0;
        },
        &found);
    return found;
}

// Runs argv with the environment plus `extra`; its standard output goes to `output`, its errors
// to `output` with ".err" added. A program that runs past `limit` seconds is stopped by SIGALRM.
Child run(const std::vector<std::string>& args, const std::vector<std::string>& extra, const fs::path& output,
          unsigned limit) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("LD_PRELOAD=", 0) != 0 && var.rfind("SK_FAULT_", 0) != 0)
            env.push_back(var);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<std::string> argv_strings = args;
    std::vector<char*> argv, envp;
    for (auto& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path errors = output.string() + ".err";
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Child child;
    if (out < 0 || err < 0)
        return child;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::alarm(limit);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.exited = pid > 0 && WIFEXITED(status);
    child.code = child.exited ? WEXITSTATUS(status) : -1;
    child.signal = pid > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    child.out = slurp(output);
    child.err = slurp(errors);
    return child;
}

void write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The record as the player has it, and the backup of the save before (one upgrade fewer), so
// that a record fallen back to the backup, or to a first start, shows.
DataClass record(float coins, float best) {
    DataClass d;
    d.CoinCount = coins;
    d.HighScore = best;
    d.healthMultiplier = 1.4f;
    d.healthMultiplierCost = 200;
    d.AK = true;
    return d;
}

DataClass backup(float best) {
    DataClass d = record(250, best);
    d.healthMultiplier = 1.2f;
    d.healthMultiplierCost = 150;
    return d;
}

struct Operation {
    std::string name;
    std::function<void(const fs::path& dir)> setup;
    std::function<std::vector<std::string>(const fs::path& dir, const fs::path& scratch)> command;
    bool changes = true; // the state after differs from the state before
};

std::vector<Operation> operations() {
    const fs::path child = SK_FAULT_CHILD;
    const fs::path program = SK_PROGRAM;
    return {
        {"save",
         [](const fs::path& dir) {
             write_bytes(dir / "Data.binary", encode_data_class(record(300, 1000)));
             write_bytes(dir / "Data.binary.bak", encode_data_class(backup(1000)));
         },
         [child](const fs::path& dir, const fs::path&) {
             return std::vector<std::string>{child.string(), "save", dir.string()};
         }},
        {"first start", [](const fs::path&) {},
         [child](const fs::path& dir, const fs::path&) {
             return std::vector<std::string>{child.string(), "load", dir.string()};
         },
         false},
        {"recovery",
         [](const fs::path& dir) {
             std::vector<std::uint8_t> cut = encode_data_class(record(300, 1000));
             cut.resize(cut.size() / 2);
             write_bytes(dir / "Data.binary", cut);
             write_bytes(dir / "Data.binary.bak", encode_data_class(record(300, 1000)));
         },
         [child](const fs::path& dir, const fs::path&) {
             return std::vector<std::string>{child.string(), "load", dir.string()};
         },
         false},
        {"payout",
         [](const fs::path& dir) {
             // The Source at a tenth of its health: the run is over soon (what it calls is the
             // same), which keeps a few hundred runs cheap under the sanitizers.
             DataClass now = record(300, 5), before = backup(5);
             now.SourceMultiplier = before.SourceMultiplier = 0.1f;
             write_bytes(dir / "Data.binary", encode_data_class(now));
             write_bytes(dir / "Data.binary.bak", encode_data_class(before));
         },
         [program](const fs::path& dir, const fs::path& scratch) {
             // Seed 4: the Source falls after 73 s of game time; the run scores 7 and pays 10 coins.
             std::vector<std::string> args{program.string(), "--headless", "--scene", "2", "--autoplay"};
             args.insert(args.end(), {"--seed", "4", "--seconds", "900", "--data-dir", dir.string()});
             args.insert(args.end(), {"--report", (scratch / "report.json").string()});
             return args;
         }},
    };
}

const std::vector<std::string> kModes = {"kill", "eio", "enospc", "short", "powerloss"};

// One job's own directories: scratch/data is the data directory.
struct Scratch {
    TempDir root{"sk-fault"};
    fs::path data() const { return fs::canonical(root.path()) / "data"; }
    fs::path file(const std::string& name) const { return root.path() / name; }
};

std::vector<std::string> shim_env(const Scratch& s, const std::string& mode, long at) {
    const std::string asan = asan_runtime();
    return {"LD_PRELOAD=" + (asan.empty() ? std::string() : asan + ":") + SK_FAULT_SHIM,
            "SK_FAULT_DIR=" + s.data().string(), "SK_FAULT_MODE=" + mode, "SK_FAULT_AT=" + std::to_string(at),
            "SK_FAULT_REPORT=" + s.file("fault.txt").string()};
}

struct Loaded {
    bool ok = false;
    std::vector<std::string> record; // the 20 lines PrintData writes
    std::string coins;               // its "CurrentCoins" line, for the listing of losses
    std::string output;
};

// What the next start of the game finds: the program's own --print-progress, without the shim.
Loaded load(const Scratch& s) {
    Loaded l;
    const Child c =
        run({SK_PROGRAM, "--print-progress", "--data-dir", s.data().string()}, {}, s.file("print.txt"), 60);
    l.output = c.out + c.err;
    std::vector<std::string> all;
    for (const auto& line : lines(c.out))
        if (line.rfind("[info] ", 0) == 0)
            all.push_back(line);
    if (!c.exited || c.code != 0 || all.size() < 20)
        return l;
    l.record.assign(all.end() - 20, all.end());
    for (const auto& line : l.record)
        if (line.find(" CurrentCoins") != std::string::npos)
            l.coins = line.substr(line.find(' ') + 1, line.find(" CurrentCoins") - line.find(' ') - 1);
    l.ok = true;
    return l;
}

struct Point {
    long call = 0;  // its place among all the calls counted
    std::string op; // the call the fault hit, and its file
    std::string file;
};

// The calls each mode applies to, in order, from a counting run's report.
std::map<std::string, std::vector<Point>> points_of(const std::string& report, const fs::path& dir) {
    std::map<std::string, std::vector<Point>> points;
    for (const auto& line : lines(report)) {
        std::istringstream in(line);
        std::string word, index, op, path, kinds;
        in >> word >> index >> op >> path >> kinds;
        if (word != "call")
            continue;
        std::string file = path.rfind(dir.string(), 0) == 0 ? path.substr(dir.string().size()) : path;
        if (!file.empty() && file[0] == '/')
            file.erase(0, 1);
        if (file.empty())
            file = "(the directory)";
        for (const auto& mode : kModes)
            if (kinds.find(mode + ",") != std::string::npos)
                points[mode].push_back({std::stol(index), op, file});
    }
    points["powerloss"].push_back(
        {static_cast<long>(points["kill"].size()) + 1, "exit", "(after the last call)"});
    return points;
}

struct Verdict {
    std::string operation, mode;
    long at = 0;
    Point point;
    bool injected = false;
    enum class State { Old, New, Other } state = State::Other;
    bool intact = false;
    std::string coins, new_coins; // what the next start found; what the operation saves
    std::string crash;            // how the operation itself failed to end, when it did
    std::string detail;
};

struct Row {
    std::string operation, mode;
    int points = 0, intact = 0, lost = 0, crashed = 0;
};

// The operation's own end under a fault: an error it reports is fine; dying of a signal it was
// not sent, a sanitizer's report or a hang is not.
std::string crash_of(const Child& c, const std::string& mode) {
    if (!c.exited && c.signal == SIGALRM)
        return "hung";
    if (!c.exited && !(c.signal == SIGKILL && (mode == "kill" || mode == "powerloss")))
        return "died of signal " + std::to_string(c.signal);
    if (c.err.find("Sanitizer") != std::string::npos)
        return "a sanitizer report";
    return {};
}

unsigned workers() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = slurp(e.path());
    return files;
}

// The shim itself, on plain calls (see fault_child posix): what each mode does to them.
TEST(FaultShim, EachModeDoesToTheCallsWhatItSays) {
    using Files = std::map<std::string, std::string>;
    struct Case {
        std::string mode;
        long at;
        bool durable;
        Files after;
        std::vector<std::string> printed; // lines the calls printed, in order (a prefix)
    };
    const std::vector<std::string> plain = {"open 0 0", "write 3 0", "fsync 0 0", "close 0 0", "rename 0 0"};
    const Case cases[] = {
        {"count", 0, false, {{"record", "new"}, {"unsynced", "x"}}, plain},
        // Killed just before its second call, the write: the temporary is there, empty.
        {"kill", 2, false, {{"record", "old"}, {"new.tmp", ""}}, {"open 0 0"}},
        {"eio", 3, false, {{"record", "new"}, {"unsynced", "x"}}, {"open 0 0", "write 3 0", "fsync -1 5"}},
        // Full from the second call that needs space on: nothing after it gets any.
        {"enospc",
         2,
         false,
         {{"record", "old"}, {"new.tmp", ""}},
         {"open 0 0", "write -1 28", "fsync -1 28", "close 0 0", "rename -1 28", "open -1 28"}},
        {"short", 1, false, {{"record", "n"}, {"unsynced", "x"}}, {"open 0 0", "write 1 0"}},
        // A cut after the last call: the rename was never made durable, nor was "unsynced".
        {"powerloss", 9, false, {{"record", "old"}}, plain},
        // With the directory fsynced, the renamed file stays, with its synced data.
        {"powerloss", 12, true, {{"record", "new"}}, plain},
        // Cut at the rename: the temporary's name was never durable either.
        {"powerloss", 5, true, {{"record", "old"}}, {"open 0 0", "write 3 0", "fsync 0 0", "close 0 0"}},
        // A file made after the last fsync of the directory is not there after the cut.
        {"powerloss", 10, true, {{"record", "new"}}, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + " at " + std::to_string(c.at) + (c.durable ? ", durable" : ""));
        Scratch s;
        fs::create_directory(s.data());
        std::ofstream(s.data() / "record") << "old";
        std::vector<std::string> args{SK_FAULT_CHILD, "posix", s.data().string()};
        if (c.durable)
            args.push_back("durable");
        const Child child = run(args, shim_env(s, c.mode, c.at), s.file("out.txt"), 30);
        EXPECT_EQ(files_in(s.data()), c.after);
        std::vector<std::string> printed = lines(child.out);
        printed.resize(std::min(printed.size(), c.printed.size()));
        EXPECT_EQ(printed, c.printed) << child.out;
        const std::string report = slurp(s.file("fault.txt"));
        if (c.mode == "count")
            EXPECT_EQ(points_of(report, s.data())["kill"].size(), 8u) << report;
        else
            EXPECT_NE(report.find("inject " + c.mode + " " + std::to_string(c.at) + " "), std::string::npos)
                << report;
        const bool killed = c.mode == "kill" || (c.mode == "powerloss" && c.at < (c.durable ? 12 : 9));
        EXPECT_EQ(!child.exited && child.signal == SIGKILL, killed);
    }
}

TEST(FaultInjection, EveryFileCallOfASaveFirstStartRecoveryAndPayoutKeepsTheRecord) {
    struct Plan {
        Operation op;
        Loaded before, after;
        std::map<std::string, std::vector<Point>> points;
    };
    std::vector<Plan> plans;
    for (const Operation& op : operations()) {
        Plan plan{op, {}, {}, {}};
        {
            Scratch s;
            fs::create_directory(s.data());
            op.setup(s.data());
            plan.before = load(s);
            ASSERT_TRUE(plan.before.ok) << op.name << ": the record before does not load:\n"
                                        << plan.before.output;
        }
        Scratch s;
        fs::create_directory(s.data());
        op.setup(s.data());
        const Child counted =
            run(op.command(s.data(), s.root.path()), shim_env(s, "count", 0), s.file("out.txt"), 120);
        ASSERT_TRUE(counted.exited && counted.code == 0) << op.name << " failed under the counting shim:\n"
                                                         << counted.out << counted.err;
        plan.points = points_of(slurp(s.file("fault.txt")), s.data());
        ASSERT_GT(plan.points["kill"].size(), 0u) << op.name << ": no file call was seen under " << s.data();
        plan.after = load(s);
        ASSERT_TRUE(plan.after.ok) << op.name << ": the record after does not load:\n" << plan.after.output;
        if (op.changes)
            ASSERT_NE(plan.before.record, plan.after.record) << op.name << " changed nothing";
        else
            ASSERT_EQ(plan.before.record, plan.after.record) << op.name << " changed the record";
        plans.push_back(std::move(plan));
    }

    struct Job {
        const Plan* plan;
        std::string mode;
        long at;
    };
    std::vector<Job> jobs;
    for (const Plan& p : plans)
        for (const auto& mode : kModes) {
            // An operation may make no call a mode applies to (a recovery by link writes nothing).
            const auto found = p.points.find(mode);
            for (std::size_t n = 1; found != p.points.end() && n <= found->second.size(); ++n)
                jobs.push_back({&p, mode, static_cast<long>(n)});
        }

    std::vector<Verdict> verdicts(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            Verdict& v = verdicts[i];
            v.operation = job.plan->op.name;
            v.mode = job.mode;
            v.at = job.at;
            v.point = job.plan->points.at(job.mode)[static_cast<std::size_t>(job.at - 1)];
            Scratch s;
            fs::create_directory(s.data());
            job.plan->op.setup(s.data());
            const Child c = run(job.plan->op.command(s.data(), s.root.path()), shim_env(s, job.mode, job.at),
                                s.file("out.txt"), 120);
            v.injected = slurp(s.file("fault.txt")).find("inject " + job.mode + " ") != std::string::npos;
            const Loaded l = load(s);
            v.state = !l.ok                                 ? Verdict::State::Other
                      : l.record == job.plan->before.record ? Verdict::State::Old
                      : l.record == job.plan->after.record  ? Verdict::State::New
                                                            : Verdict::State::Other;
            v.intact = v.state != Verdict::State::Other;
            v.crash = crash_of(c, job.mode);
            v.coins = l.coins;
            v.new_coins = job.plan->after.coins;
            if (!l.ok)
                v.detail = "the next start failed: " + l.output.substr(0, 300);
            else
                v.detail += "coins " + l.coins + " instead of " + job.plan->before.coins +
                            (job.plan->op.changes ? " or " + job.plan->after.coins : std::string());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<std::size_t>(workers(), jobs.size()); ++t)
        pool.emplace_back(work);
    for (auto& t : pool)
        t.join();

    // A state once on disk stays: a fault at a call that comes after the new state was saved must
    // leave the new state. A kill just before a call shows what was on disk then; for a power cut,
    // an earlier cut shows what was durable.
    for (Verdict& v : verdicts) {
        if (!v.intact || v.state == Verdict::State::New)
            continue;
        bool saved_before = false;
        for (const Verdict& w : verdicts)
            if (w.operation == v.operation && w.state == Verdict::State::New &&
                ((v.mode != "powerloss" && w.mode == "kill" && w.point.call <= v.point.call) ||
                 (v.mode == "powerloss" && w.mode == "powerloss" && w.point.call < v.point.call)))
                saved_before = true;
        if (saved_before) {
            v.intact = false;
            v.detail = "coins " + v.coins + ": the new state (" + v.new_coins +
                       ") was on disk before this call and was undone";
        }
    }

    std::vector<Row> rows;
    for (const Plan& p : plans)
        for (const auto& mode : kModes) {
            Row r{p.op.name, mode, 0, 0, 0, 0};
            for (const Verdict& v : verdicts)
                if (v.operation == p.op.name && v.mode == mode) {
                    ++r.points;
                    ++(v.intact ? r.intact : r.lost);
                    r.crashed += v.crash.empty() ? 0 : 1;
                }
            rows.push_back(r);
        }

    std::ostringstream table;
    table << "Fault injection under the data directory: one run per file call and mode, then a fresh start\n";
    char line[160];
    const char* format = "%-12s %-10s %7d %7d %5d %8d\n";
    std::snprintf(line, sizeof line, "%-12s %-10s %7s %7s %5s %8s\n", "operation", "mode", "points", "intact",
                  "lost", "crashed");
    table << line;
    Row total{"total", "", 0, 0, 0, 0};
    for (const Row& r : rows) {
        std::snprintf(line, sizeof line, format, r.operation.c_str(), r.mode.c_str(), r.points, r.intact,
                      r.lost, r.crashed);
        table << line;
        total.points += r.points;
        total.intact += r.intact;
        total.lost += r.lost;
        total.crashed += r.crashed;
    }
    std::snprintf(line, sizeof line, format, "total", "", total.points, total.intact, total.lost,
                  total.crashed);
    table << line;
    for (const Verdict& v : verdicts) {
        const std::string where = v.operation + ", " + v.mode + " at call " + std::to_string(v.at) + " (" +
                                  v.point.op + " " + v.point.file + "): ";
        if (!v.intact)
            table << "lost: " << where << v.detail << "\n";
        if (!v.crash.empty())
            table << "crashed: " << where << "the operation " << v.crash << "\n";
    }
    std::printf("%s", table.str().c_str());
    std::ofstream("fault_injection_table.txt") << table.str();

    for (const Verdict& v : verdicts)
        EXPECT_TRUE(v.injected)
            << v.operation << ", " << v.mode << " at call " << v.at << " (" << v.point.op << " "
            << v.point.file
            << "): the fault was never made; the calls are not the same from one run to the next";
    EXPECT_EQ(total.lost, 0) << "progress was lost at " << total.lost << " of " << total.points << " points";
    EXPECT_EQ(total.crashed, 0) << "the operation crashed or hung at " << total.crashed << " points";
}

// A finished run kept in the history of runs: at every file call it makes, killed, failed or cut
// off by a power loss, the next start finds the history as it was or with the run in it, the run
// with its record whole, and the records before it untouched.
TEST(FaultInjection, EveryFileCallOfKeepingARunLeavesTheHistoryBeforeOrAfter) {
    const auto setup = [](const fs::path& dir) {
        fs::create_directory(dir);
        RunHistory history = RunHistory::load(dir);
        for (int i = 1; i <= test_support::kRunsBefore; ++i) {
            RunSummary run;
            run.score = static_cast<float>(i);
            run.kills = static_cast<std::uint64_t>(i);
            std::string why;
            ASSERT_TRUE(history.add(run, "old " + std::to_string(i), why)) << why;
        }
    };
    const auto command = [](const Scratch& s) {
        return std::vector<std::string>{SK_FAULT_CHILD, "runs", s.data().string()};
    };
    std::map<std::string, std::vector<Point>> points;
    {
        Scratch s;
        setup(s.data());
        const Child counted = run(command(s), shim_env(s, "count", 0), s.file("out.txt"), 60);
        ASSERT_TRUE(counted.exited && counted.code == 0) << counted.out << counted.err;
        points = points_of(slurp(s.file("fault.txt")), s.data());
        ASSERT_GE(points["kill"].size(), 10u)
            << "the run was kept in fewer calls than two atomic writes take";
        const RunHistory after = RunHistory::load(s.data());
        ASSERT_EQ(after.runs().size(), test_support::kRunsBefore + 1u);
    }
    int checked = 0, kept = 0;
    for (const std::string& mode : kModes)
        for (std::size_t at = 1; at <= points[mode].size(); ++at) {
            const Point& p = points[mode][at - 1];
            SCOPED_TRACE(mode + " at call " + std::to_string(at) + " (" + p.op + " " + p.file + ")");
            Scratch s;
            setup(s.data());
            const Child c = run(command(s), shim_env(s, mode, static_cast<long>(at)), s.file("out.txt"), 60);
            EXPECT_EQ(crash_of(c, mode), "") << c.err;
            const RunHistory h = RunHistory::load(s.data());
            ASSERT_EQ(h.status(), RunHistory::Status::Loaded) << h.problem();
            ASSERT_TRUE(h.runs().size() == test_support::kRunsBefore ||
                        h.runs().size() == test_support::kRunsBefore + 1u)
                << h.runs().size() << " runs";
            for (int i = 1; i <= test_support::kRunsBefore; ++i)
                EXPECT_EQ(h.record(static_cast<std::uint64_t>(i)), "old " + std::to_string(i));
            if (h.runs().size() == test_support::kRunsBefore + 1u) {
                ++kept;
                EXPECT_EQ(h.runs().back().kills, 77u);
                EXPECT_EQ(h.record(h.runs().back().id), test_support::fault_run_record());
            }
            ++checked;
        }
    EXPECT_GT(checked, 0);
    // The faults after the summaries' rename leave the run kept; those before it, not.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, checked);
}

// Today's run kept among the daily runs: at every file call it makes, killed, failed or cut off by
// a power loss, the next start finds the days as they were or with today's in them, its record
// whole, and the days before it untouched.
TEST(FaultInjection, EveryFileCallOfKeepingADailyRunLeavesTheDaysBeforeOrAfter) {
    const char* before[] = {"2027-01-03", "2027-01-02", "2027-01-01"};
    const auto setup = [&before](const fs::path& dir) {
        fs::create_directory(dir);
        DailyRuns days = DailyRuns::load(dir);
        for (const char* date : before) {
            DailyResult run;
            run.date = date;
            run.seed = daily_seed(*parse_daily_date(date));
            run.score = 5.0;
            std::string why;
            ASSERT_EQ(days.add(run, std::string("old ") + date, why), DailyRuns::Kept::Scored) << why;
        }
    };
    const auto command = [](const Scratch& s) {
        return std::vector<std::string>{SK_FAULT_CHILD, "daily", s.data().string()};
    };
    std::map<std::string, std::vector<Point>> points;
    {
        Scratch s;
        setup(s.data());
        const Child counted = run(command(s), shim_env(s, "count", 0), s.file("out.txt"), 60);
        ASSERT_TRUE(counted.exited && counted.code == 0) << counted.out << counted.err;
        points = points_of(slurp(s.file("fault.txt")), s.data());
        ASSERT_GE(points["kill"].size(), 10u)
            << "the day was kept in fewer calls than two atomic writes take";
        ASSERT_EQ(DailyRuns::load(s.data()).days().size(), 4u);
    }
    int checked = 0, kept = 0;
    for (const std::string& mode : kModes)
        for (std::size_t at = 1; at <= points[mode].size(); ++at) {
            const Point& p = points[mode][at - 1];
            SCOPED_TRACE(mode + " at call " + std::to_string(at) + " (" + p.op + " " + p.file + ")");
            Scratch s;
            setup(s.data());
            const Child c = run(command(s), shim_env(s, mode, static_cast<long>(at)), s.file("out.txt"), 60);
            EXPECT_EQ(crash_of(c, mode), "") << c.err;
            const DailyRuns d = DailyRuns::load(s.data());
            ASSERT_EQ(d.status(), DailyRuns::Status::Loaded) << d.problem();
            ASSERT_TRUE(d.days().size() == 3u || d.days().size() == 4u) << d.days().size() << " days";
            for (const char* date : before)
                EXPECT_EQ(d.record(date), std::string("old ") + date);
            if (d.days().size() == 4u) {
                ++kept;
                EXPECT_EQ(d.days().front().date, "2027-01-04");
                EXPECT_EQ(d.days().front().kills, 77);
                EXPECT_EQ(d.record("2027-01-04"), test_support::fault_run_record());
            }
            ++checked;
        }
    EXPECT_GT(checked, 0);
    // The faults after the summary's rename leave the day kept; those before it, not.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, checked);
}

} // namespace
} // namespace sk::game
