#pragma once
// Records of a session's input (--record) and their playback (--replay), and the sessions that
// the bot, a record or a replay drives.
//
// A record is a text file of JSON lines of our own:
//   {"format":"sourcekeeper-replay","version":1,"seed":7,"scene":2,"autoplay":true,"start":{...},...}
//   {"dt":0.016666666666666666,"a":{"Horizontal":1},"b":{"Jump":3}}
//   {}
//   ...
//   {"end":36000}
// The header gives what the run starts from: the seed, the first scene, the data directory's
// progress record and settings ("start": each file's bytes in base64) and a digest of them (a
// replay must start from the same ones; it writes them into its own data directory). Records of
// older builds have no "start": they play from a first start, or from the directory given. Each frame line
// holds what changed since the frame before: the frame time ("dt"), the named axes ("a") and buttons ("b":
// held 1, went down 2, went up 4) as the frame's components read them, the pointer ("p", "ph"), the touches
// ("t"), the size the devices take the window to have ("w"), the drawable size the interface is laid out for
// ("s") and the window's events
// ("e": keys, mouse, fingers, window and app events) that reached the game before the frame.
// Axes and buttons replay what the devices, the on-screen controls or the bot made of the input;
// the events replay the menus' buttons and sliders. Every line is checked on reading: a damaged or
// foreign file is a one-line error, never a crash. A record whose session ended without its end
// line (a crash) plays as far as it goes; a last line cut short is dropped.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL_events.h>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "app/options.h"
#include "engine/core/service.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"

namespace sk {
class Runtime;
}

namespace sk::app {

inline constexpr const char* kRecordFormat = "sourcekeeper-replay";
inline constexpr int kRecordVersion = 1;

struct RecordHeader {
    std::uint64_t seed = 1;
    int scene = 0;
    bool autoplay = false;
    bool headless = false;
    /// record_digest() of the data directory when the session started.
    std::string data_digest;
    /// The files the digest is of (name, bytes), written as "start" when `has_start`; records of
    /// older builds carry none.
    std::vector<std::pair<std::string, std::string>> start_files;
    bool has_start = false;
    std::string game_version;
};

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
    /// The end line was there.
    bool complete = false;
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

/// A digest of the progress record and settings in a data directory ("none" when it has neither):
/// a replay starts from the record its session started from.
std::string record_digest(const std::filesystem::path& data_dir);

/// Writes the files a record started from into a (fresh) data directory; false with `why`.
bool write_record_start(const RecordHeader& header, const std::filesystem::path& data_dir, std::string& why);

/// Whether a record can be written at `path`: opened (created, or emptied) and a byte written, so
/// that a full disk or a device that takes nothing is found before anything else is done.
bool can_write_record(const std::string& path, std::string& why);

/// Reads a record; on failure, nothing, with `error` saying what is wrong and on which line.
std::optional<Recording> parse_recording(std::string_view text, std::string& error);
/// The same from a file, read through the guarded reader (a regular file of at most
/// kLongestRecord bytes).
std::optional<Recording> read_recording(const std::string& path, std::string& error);

/// The record line of an event, or null for events a record leaves out (controllers, quit, ...).
std::string encode_event(const SDL_Event& event);

/// Writes the record of a session, one line a frame, as it goes. A runtime service: put it in
/// place after everything that writes InputState (devices, the bot), so that its begin_frame sees
/// what the frame's components will read. It is also the first of the event sinks (it takes its
/// place again every frame), using no event up.
class InputRecorder final : public RuntimeService, public EventSink {
  public:
    /// `axes` and `buttons`: the names recorded (the game's binding table).
    InputRecorder(Runtime& runtime, const std::string& path, RecordHeader header,
                  std::vector<std::string> axes, std::vector<std::string> buttons);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Whether the file could be opened and written; error() says why not (logged once, when it
    /// happens).
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    /// The exact frame time of the frames to come (headless runs). Without it, a frame's time is
    /// read from the runtime's real clock.
    void set_frame_seconds(double seconds) { frame_seconds_ = seconds; }

    void begin_frame() override;
    bool handle(const SDL_Event& event) override;

    /// Writes the end line and closes the file (the destructor does it otherwise).
    void finish();
    std::uint64_t frames() const { return frames_; }

  private:
    Runtime* runtime_;
    std::ofstream out_;
    std::string path_;
    bool ok_ = false;
    bool finished_ = false;
    std::string error_;
    std::vector<std::string> axis_names_;
    std::vector<std::string> button_names_;
    std::optional<double> frame_seconds_;
    double last_real_time_ = 0.0;
    double last_dt_ = -1.0;
    std::vector<float> axes_;
    std::vector<int> buttons_;
    glm::vec2 pointer_{0.f};
    int pointer_held_ = 0;
    std::vector<Touch> touches_;
    glm::vec2 window_{0.f};
    glm::ivec2 screen_{0};
    std::vector<std::string> pending_events_;
    std::uint64_t frames_ = 0;
};

/// Plays a record's input back: before each frame, dispatch_events() hands the frame's window
/// events to the event sinks (with the recorded window size); the frame's begin_frame then writes
/// the recorded axes, buttons, pointer and touches into InputState. Put it in place after the
/// devices, as the recorder was.
class InputReplayer final : public RuntimeService {
  public:
    InputReplayer(Runtime& runtime, const Recording& recording);

    bool done() const { return next_ >= recording_->frames.size(); }
    std::size_t frames_played() const { return next_; }
    /// The frame time of the next frame.
    double next_frame_seconds() const;
    void dispatch_events();
    void begin_frame() override;
    /// Frames whose InputState came out other than recorded (something else wrote it).
    std::size_t mismatches() const { return mismatches_; }

  private:
    Runtime* runtime_;
    const Recording* recording_;
    std::size_t next_ = 0;
    std::vector<std::pair<std::string, float>> axes_;
    std::vector<std::pair<std::string, int>> buttons_;
    glm::vec2 pointer_{0.f};
    int pointer_held_ = 0;
    std::vector<Touch> touches_;
    std::optional<glm::ivec2> screen_;
    std::size_t mismatches_ = 0;
};

/// Sessions driven by the bot, a record or a replay (`replay`, read already), and every headless
/// one: the bot, the recorder or the replayer put in place, then the window loop or the headless
/// run with its report and screenshot. Returns the process exit code.
int run_driven_session(const Options& options, const std::filesystem::path& data_dir,
                       const Recording* replay);

} // namespace sk::app
