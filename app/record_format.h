#pragma once
// The record of a session's input (--record), played back by --replay.
//
// A record is a text file of JSON lines of our own:
//   {"format":"sourcekeeper-replay","version":2,"seed":7,"scene":2,"autoplay":true,"start":{...},
//    "game":"0.1.0","rules":"0123456789abcdef",...}
//   {"dt":0.016666666666666666,"a":{"Horizontal":1},"b":{"Jump":3}}
//   {}
//   ...
//   {"end":36000,"result":{"score":66,"waves":7,"kills":66,"time":386.5,"trace":"89ab..."},"runs":[0]}
// The header gives what the run starts from: the seed, the first scene, the data directory's
// progress record and settings ("start": each file's bytes in base64) and a digest of them (a
// replay must start from the same ones; it writes them into its own data directory), the game's
// version and the digest of the rules it played by ("rules": a record of other rules is refused,
// never replayed into another run). The end line counts the frames and gives the result the run
// claims (what --verify checks by replaying it) and, from version 3, the frames each arena run of
// the session began at (each reseeded as it began: app/run_seed.h). Each frame line
// holds what changed since the frame before: the frame time ("dt"), the named axes ("a") and buttons ("b":
// held 1, went down 2, went up 4) as the frame's components read them, the pointer ("p", "ph"), the touches
// ("t"), the size the devices take the window to have ("w"), the drawable size the interface is laid out for
// ("s") and the window's events
// ("e": keys, mouse, fingers, window and app events) that reached the game before the frame.
// Axes and buttons replay what the devices, the on-screen controls or the bot made of the input;
// the events replay the menus' buttons and sliders. Every line is checked on reading: a damaged or
// foreign file is a one-line error, never a crash. A record whose session ended without its end
// line (a crash) plays as far as it goes; a last line cut short is dropped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL_events.h>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "engine/input/input_state.h"

namespace sk::app {

inline constexpr const char* kRecordFormat = "sourcekeeper-replay";
/// Version 3: every arena run of the session begins its simulation afresh (app/run_seed.h), and
/// the end line lists the frames the runs began at ("runs"). Version 2 (no reseed) still replays
/// by its own rule.
inline constexpr int kRecordVersion = 3;
inline constexpr int kRecordVersionBeforeReseed = 2;

struct RecordHeader {
    /// The version read (kRecordVersion or kRecordVersionBeforeReseed); a recorder writes the
    /// version of the rule its runtime plays by.
    int version = kRecordVersion;
    std::uint64_t seed = 1;
    int scene = 0;
    bool autoplay = false;
    bool headless = false;
    /// record_digest() of the data directory when the session started.
    std::string data_digest;
    /// The files the digest is of (name, bytes), written as "start" when `has_start` (every record
    /// read has it).
    std::vector<std::pair<std::string, std::string>> start_files;
    bool has_start = false;
    std::string game_version;
    /// game::rules_digest() of the build that made the record.
    std::string rules;
};

/// What a run came to, as the recorder claims it at the end and a replay checks it.
struct RunResult {
    double score = 0.0;
    long long waves = 0;
    long long kills = 0;
    /// Game seconds.
    double time = 0.0;
    /// game::RunObserver::trace() in hexadecimal: the run went this way frame by frame.
    std::string trace;
    bool operator==(const RunResult&) const = default;
};
/// A run's trace as a result gives it: 16 hexadecimal digits.
std::string trace_text(std::uint64_t trace);

/// One frame's input: what changed since the frame before.
struct InputFrame {
    double dt = 0.0;
    std::vector<std::pair<std::string, float>> axes;
    /// Held 1, went down 2, went up 4.
    std::vector<std::pair<std::string, int>> buttons;
    std::optional<glm::vec2> pointer;
    /// Held 1, went down 2.
    std::optional<int> pointer_held;
    std::optional<std::vector<Touch>> touches;
    std::optional<glm::vec2> window;
    /// The drawable size the screen had (what the interface is laid out for).
    std::optional<glm::ivec2> screen;
    std::vector<SDL_Event> events;
};

struct Recording {
    RecordHeader header;
    std::vector<InputFrame> frames;
    /// The end line was there, with the result the run claims.
    bool complete = false;
    RunResult claimed;
    /// Version 3: the frames the session's arena runs began at, as the end line gives them
    /// (RunStarts::frames).
    std::vector<std::uint64_t> runs;
    /// The number of a last line cut short (a crash while it was written), dropped; 0 for none.
    std::size_t torn_line = 0;
};

/// The longest record read: a day (the longest --seconds) of 1/60 s frames at 50 bytes each,
/// eight times the bot's mean (6 bytes a frame; its longest line is 66).
inline constexpr std::size_t kLongestRecord = std::size_t{256} << 20;

/// The files of a data directory a session starts from, read with no side effect. A file that is
/// there but cannot be read is left out and named in `problems`.
struct RecordStart {
    std::vector<std::pair<std::string, std::string>> files;
    std::string digest;
    std::vector<std::string> problems;
};
RecordStart read_record_start(const std::filesystem::path& data_dir);

/// The files a session starts from, and the most of each a record carries (their readers' caps).
/// The runs kept so far too: a replay's RUNS screen lists what the session's did.
inline constexpr const char* kStartFiles[] = {"Data.binary", "Settings.json", "Runs.json"};
inline constexpr std::size_t kLongestStartFile = 64 * 1024;

/// The digest a record's header gives of its start files ("none" for none).
std::string start_digest(const std::vector<std::pair<std::string, std::string>>& files);

/// A digest of the progress record and settings in a data directory ("none" when it has neither):
/// a replay starts from the record its session started from.
std::string record_digest(const std::filesystem::path& data_dir);

/// Writes the files a record started from into a (fresh) data directory; false with `why`.
bool write_record_start(const RecordHeader& header, const std::filesystem::path& data_dir, std::string& why);

/// Empty when the record was made under this build's rules; else the line that refuses it, naming
/// the record's version and rules and this build's.
std::string other_rules(const RecordHeader& header, const std::string& path);

/// Options that replay `header`'s session as it was played: its seed, first scene and the rule of
/// its version (a version-2 record's runs are not reseeded).
struct Options;
void replay_options(const RecordHeader& header, Options& options);

/// Whether a record can be written at `path`: opened (created, or emptied) and a byte written, so
/// that a full disk or a device that takes nothing is found before anything else is done.
bool can_write_record(const std::string& path, std::string& why);

/// A button as a frame line holds it: held 1, went down 2, went up 4.
int button_code(const InputState& in, const std::string& name);
/// The pointer's button as a frame line holds it: held 1, went down 2.
int pointer_code(const InputState& in);

} // namespace sk::app
