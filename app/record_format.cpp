/*
 * Digests and copies the files a session starts from, and settles the small questions asked before
 * a record is made or replayed. read_record_start collects the files and their digest, and
 * record_digest is that digest alone. The digest ties a record to its start files, while
 * other_rules ties it to the build's rules. The button and pointer codes pack one frame's state
 * into the bits that frame lines hold.
 */
#include "app/record_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/options.h"
#include "engine/platform/file_io.h"
#include "game/scenes/rules_digest.h"

namespace sk::app {

namespace {

std::uint64_t fnv1a(std::uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

} // namespace

std::string start_digest(const std::vector<std::pair<std::string, std::string>>& files) {
    if (files.empty())
        return "none";
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& [name, bytes] : files)
        h = fnv1a(fnv1a(h, name), bytes);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A missing file is normal and passes in silence; one that fails to read for another reason goes
// into problems and stays out of the digest. With nothing read, the digest is "none".
RecordStart read_record_start(const std::filesystem::path& dir) {
    RecordStart start;
    for (const char* name : kStartFiles) {
        const platform::FileRead read = platform::read_file(dir / name, kLongestStartFile);
        if (read.ok())
            start.files.emplace_back(name, read.bytes);
        else if (read.status != platform::ReadStatus::Missing)
            start.problems.push_back((dir / name).string() + " cannot be read: " + platform::describe(read));
    }
    start.digest = start_digest(start.files);
    return start;
}

std::string record_digest(const std::filesystem::path& dir) {
    return read_record_start(dir).digest;
}

// Each file is written atomically but the set is not: after a failure, the files before it stay
// written.
bool write_record_start(const RecordHeader& header, const std::filesystem::path& dir, std::string& why) {
    for (const auto& [name, bytes] : header.start_files)
        if (!platform::write_file_atomically(dir / name, bytes, why))
            return false;
    return true;
}

std::string trace_text(std::uint64_t trace) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(trace));
    return text;
}

std::string other_rules(const RecordHeader& header, const std::string& path) {
    const std::string ours = game::rules_digest();
    if (header.rules == ours)
        return {};
    return "the record " + path + " is of another rule set: version " + header.game_version + ", rules " +
           header.rules + "; this build is version " + SK_VERSION + ", rules " + ours;
}

void replay_options(const RecordHeader& header, Options& options) {
    options.seed = header.seed;
    options.scene = header.scene;
    // Version 3 sets this and version 2 clears it, whatever the options held before.
    options.reseed_runs = header.version >= kRecordVersion;
}

bool can_write_record(const std::string& path, std::string& why) {
    // Without blocking: a FIFO with no reader is refused, not waited on.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ssize_t n = -1;
    do
        n = ::write(fd, "\n", 1);
    while (n < 0 && errno == EINTR);
    // Saved at once, since fstat and ftruncate may change errno. A write that takes 0 bytes sets
    // no errno, so it counts as a full disk.
    const int e = n == 1 ? 0 : (n < 0 ? errno : ENOSPC);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0 && e == 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    if (e != 0)
        why = std::strerror(e);
    return e == 0;
}

// A press still held gives 1 + 2 = 3; a tap begun and ended within the frame gives 2 + 4 = 6.
int button_code(const InputState& in, const std::string& name) {
    return (in.button(name) ? 1 : 0) | (in.button_down(name) ? 2 : 0) | (in.button_up(name) ? 4 : 0);
}

int pointer_code(const InputState& in) {
    return (in.pointer_held() ? 1 : 0) | (in.pointer_down() ? 2 : 0);
}

} // namespace sk::app
