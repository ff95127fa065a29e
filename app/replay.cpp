/*
 * Reads, writes and plays back session records, one JSON object a line. parse_recording splits the
 * text, decode_header and decode_frame check the values, and a Fail thrown below it becomes one
 * error line. Recorder and replayer both work in changes: the first writes what differs from its
 * last values, the second folds each frame into kept values and sets them all again.
 * run_driven_session puts them into the runtime in order and hands over to a headless or window
 * loop. Those loops must take the frame time and dispatch the events before runtime.frame, because
 * the replayer's begin_frame moves on to the next frame.
 */
#include "app/replay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/base64.h"
#include "app/display.h"
#include "app/frontend.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/file_io.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/ui_pass.h"
#include "game/bot/autoplay.h"
#include "game/input/bindings.h"

namespace sk::app {

using nlohmann::json;

namespace {

// 1u << 20 is 1048576 bytes, counted without the newline. The test is for longer lines, so one of
// just that length still passes.
constexpr std::size_t kLongestLine = 1u << 20;
constexpr std::size_t kMostEventsAFrame = 4096;
constexpr std::size_t kMostTouches = 64;
// Also the length at which an unknown key or event kind is cut in an error, so that a damaged
// record cannot fill the message with its own text.
constexpr std::size_t kLongestName = 64;
constexpr double kLongestFrameTime = 1.0; // the window loop never hands a frame more than 0.1 s
constexpr int kFlushEvery = 60;           // a crash loses at most a second of the record
// The step of a headless frame when no replay gives one, and the measure that turns a length in
// seconds into frames: 10 s become 600.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// The files a session starts from, and the most of each a record carries (their readers' caps).
constexpr const char* kStartFiles[] = {"Data.binary", "Settings.json"};
// 65536 bytes. The same cap holds when a file is read from the data directory and when it is
// decoded from a header, so a file small enough to be recorded is small enough to load.
constexpr std::size_t kLongestStartFile = 64 * 1024;

// --- reading values with their checks -------------------------------------------------------

struct Fail {
    // The bare complaint, with no place in it: parse_recording catches the Fail and puts the line
    // number in front, so the helpers need not know where they are.
    std::string why;
};

// The type is checked before get, which would otherwise throw nlohmann's own exception;
// parse_recording catches Fail alone. `what` names the value in the message.
double finite(const json& j, const char* what) {
    if (!j.is_number())
        throw Fail{std::string(what) + " is not a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v))
        throw Fail{std::string(what) + " is not finite"};
    return v;
}

// Both ends belong to the range. The finite check has to come first, because a NaN compares false
// with both ends and would pass the test here.
double within(const json& j, const char* what, double lo, double hi) {
    const double v = finite(j, what);
    if (v < lo || v > hi)
        throw Fail{std::string(what) + " is out of range"};
    return v;
}

// Takes JSON integers alone: 1 passes, but 1.0 is a float to the parser and is refused.
long long whole(const json& j, const char* what, long long lo, long long hi) {
    if (!j.is_number_integer())
        throw Fail{std::string(what) + " is not a whole number"};
    // The parser keeps integers without a minus sign as unsigned 64-bit. Comparing them as such
    // stops a large one from wrapping: 18446744073709551615 is refused here, where a cast to long
    // long first would have made it -1. The cast of hi needs hi not to be negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi))
            throw Fail{std::string(what) + " is out of range"};
        return static_cast<long long>(u);
    }
    const auto v = j.get<long long>();
    if (v < lo || v > hi)
        throw Fail{std::string(what) + " is out of range"};
    return v;
}

// JSON's true and false alone: 0 and 1 are refused, not converted.
bool boolean(const json& j, const char* what) {
    if (!j.is_boolean())
        throw Fail{std::string(what) + " is not true or false"};
    return j.get<bool>();
}

// The reference points into `j`, so it is good only as long as the parsed line lives. Callers make
// sure first that `j` is an object.
const json& member(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end())
        throw Fail{std::string("\"") + key + "\" is missing"};
    return *it;
}

// The bounds are checked on the doubles, before the cast to float loses digits.
glm::vec2 pair_of(const json& j, const char* what, double lo, double hi) {
    if (!j.is_array() || j.size() != 2)
        throw Fail{std::string(what) + " is not a pair of numbers"};
    return {static_cast<float>(within(j[0], what, lo, hi)), static_cast<float>(within(j[1], what, lo, hi))};
}

// Kept as long long, the type whole() compares in, so that even the largest unsigned 32-bit value,
// 4294967295, fits as a bound.
constexpr long long kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr long long kI64Min = std::numeric_limits<long long>::min();
constexpr long long kI64Max = std::numeric_limits<long long>::max();

// --- events ---------------------------------------------------------------------------------

const char* finger_phase(Uint32 type) {
    // The default stands for SDL_FINGERMOTION, since encode_event calls this for the three finger
    // types and no others.
    switch (type) {
    case SDL_FINGERDOWN:
        return "down";
    case SDL_FINGERUP:
        return "up";
    default:
        return "motion";
    }
}

// The inverse of encode_event, with the same short keys. For example
// {"k":"button","d":false,"w":0,"b":1,"c":1,"x":40,"y":30} becomes an SDL_MOUSEBUTTONUP of button
// 1 at 40, 30. A key named here but absent from the line fails the record; a key not named here is
// passed over.
SDL_Event decode_event(const json& j) {
    if (!j.is_object())
        throw Fail{"an event is not an object"};
    const json& kind = member(j, "k");
    if (!kind.is_string())
        throw Fail{"an event's kind is not a name"};
    const std::string k = kind.get<std::string>();
    // Zeroed, so that the fields a record does not carry, such as the timestamp and window ID,
    // have a fixed value in place of leftovers from the union.
    SDL_Event e{};
    if (k == "key") {
        e.type = boolean(member(j, "d"), "a key's down") ? SDL_KEYDOWN : SDL_KEYUP;
        // SDL gives the direction twice, in the type and in the state. The record holds it once,
        // and both are set from that so they cannot disagree.
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // SDL_NUM_SCANCODES is the length of SDL's key tables, so the last usable index is one
        // less. The bound keeps a damaged number from indexing past such a table.
        e.key.keysym.scancode =
            static_cast<SDL_Scancode>(whole(member(j, "sc"), "a scancode", 0, SDL_NUM_SCANCODES - 1));
        e.key.keysym.sym = static_cast<SDL_Keycode>(whole(member(j, "sym"), "a key code", kI32Min, kI32Max));
        e.key.keysym.mod = static_cast<Uint16>(whole(member(j, "mod"), "a key's modifiers", 0, 0xFFFF));
        e.key.repeat = static_cast<Uint8>(whole(member(j, "r"), "a key's repeat", 0, 255));
    } else if (k == "motion") {
        e.type = SDL_MOUSEMOTION;
        // The full unsigned range is needed: SDL marks mouse events it makes from touches with
        // SDL_TOUCH_MOUSEID, which is 4294967295.
        e.motion.which = static_cast<Uint32>(whole(member(j, "w"), "a mouse", 0, kU32Max));
        e.motion.state = static_cast<Uint32>(whole(member(j, "st"), "a mouse's buttons", 0, kU32Max));
        e.motion.x = static_cast<Sint32>(whole(member(j, "x"), "a mouse's x", kI32Min, kI32Max));
        e.motion.y = static_cast<Sint32>(whole(member(j, "y"), "a mouse's y", kI32Min, kI32Max));
        e.motion.xrel = static_cast<Sint32>(whole(member(j, "xr"), "a mouse's move", kI32Min, kI32Max));
        e.motion.yrel = static_cast<Sint32>(whole(member(j, "yr"), "a mouse's move", kI32Min, kI32Max));
    } else if (k == "button") {
        e.type = boolean(member(j, "d"), "a mouse button's down") ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.which = static_cast<Uint32>(whole(member(j, "w"), "a mouse", 0, kU32Max));
        e.button.button = static_cast<Uint8>(whole(member(j, "b"), "a mouse button", 0, 255));
        e.button.clicks = static_cast<Uint8>(whole(member(j, "c"), "a mouse's clicks", 0, 255));
        e.button.x = static_cast<Sint32>(whole(member(j, "x"), "a mouse's x", kI32Min, kI32Max));
        e.button.y = static_cast<Sint32>(whole(member(j, "y"), "a mouse's y", kI32Min, kI32Max));
    } else if (k == "wheel") {
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = static_cast<Uint32>(whole(member(j, "w"), "a mouse", 0, kU32Max));
        e.wheel.x = static_cast<Sint32>(whole(member(j, "x"), "a wheel's x", kI32Min, kI32Max));
        e.wheel.y = static_cast<Sint32>(whole(member(j, "y"), "a wheel's y", kI32Min, kI32Max));
        // 0 is SDL_MOUSEWHEEL_NORMAL and 1 is SDL_MOUSEWHEEL_FLIPPED.
        e.wheel.direction = static_cast<Uint32>(whole(member(j, "fl"), "a wheel's direction", 0, 1));
    } else if (k == "finger") {
        const json& ph = member(j, "ph");
        const std::string phase = ph.is_string() ? ph.get<std::string>() : "";
        if (phase == "down")
            e.type = SDL_FINGERDOWN;
        else if (phase == "up")
            e.type = SDL_FINGERUP;
        else if (phase == "motion")
            e.type = SDL_FINGERMOTION;
        else
            throw Fail{"a finger's phase is not down, up or motion"};
        // Touch and finger IDs are signed 64-bit in SDL and may be negative, hence the full range
        // here and the casts to long long in encode_event.
        e.tfinger.touchId =
            static_cast<SDL_TouchID>(whole(member(j, "t"), "a touch device", kI64Min, kI64Max));
        e.tfinger.fingerId = static_cast<SDL_FingerID>(whole(member(j, "f"), "a finger", kI64Min, kI64Max));
        // SDL gives finger positions as fractions of the window, 0 to 1. The wider range admits a
        // finger reported outside it, yet still refuses absurd values.
        e.tfinger.x = static_cast<float>(within(member(j, "x"), "a finger's x", -16.0, 16.0));
        e.tfinger.y = static_cast<float>(within(member(j, "y"), "a finger's y", -16.0, 16.0));
        e.tfinger.dx = static_cast<float>(within(member(j, "dx"), "a finger's move", -16.0, 16.0));
        e.tfinger.dy = static_cast<float>(within(member(j, "dy"), "a finger's move", -16.0, 16.0));
        e.tfinger.pressure = static_cast<float>(within(member(j, "p"), "a finger's pressure", 0.0, 16.0));
    } else if (k == "window") {
        e.type = SDL_WINDOWEVENT;
        // What data1 and data2 mean depends on the event (for a resize, width and height), so they
        // are bounded by their type alone.
        e.window.event = static_cast<Uint8>(whole(member(j, "ev"), "a window event", 0, 255));
        e.window.data1 =
            static_cast<Sint32>(whole(member(j, "d1"), "a window event's value", kI32Min, kI32Max));
        e.window.data2 =
            static_cast<Sint32>(whole(member(j, "d2"), "a window event's value", kI32Min, kI32Max));
    } else if (k == "app") {
        // This number goes straight into the event's type, so it is held to the four that
        // encode_event writes as "app". Without the list, a line could pass off another type, such
        // as SDL_QUIT, as an app event.
        const auto t = static_cast<Uint32>(whole(member(j, "ty"), "an app event", 0, kU32Max));
        if (t != SDL_APP_WILLENTERBACKGROUND && t != SDL_APP_DIDENTERBACKGROUND &&
            t != SDL_APP_WILLENTERFOREGROUND && t != SDL_APP_DIDENTERFOREGROUND)
            throw Fail{"an app event is not one of going to or coming from the background"};
        e.type = t;
    } else {
        throw Fail{"an event's kind \"" + k.substr(0, kLongestName) + "\" is unknown"};
    }
    // Replayed events name no window: the window they came from is gone.
    return e;
}

// --- frames ---------------------------------------------------------------------------------

int button_code(const InputState& in, const std::string& name) {
    // Three independent bits, 0 to 7: a press still held is 3, a button held from before is 1, a
    // tap begun and ended within one frame is 6, and a release is 4. The recorder writes this code
    // and the replayer compares against it.
    return (in.button(name) ? 1 : 0) | (in.button_down(name) ? 2 : 0) | (in.button_up(name) ? 4 : 0);
}

// Two bits, 0 to 3. A release has no bit of its own: it shows as the held bit going from 1 to 0.
int pointer_code(const InputState& in) {
    return (in.pointer_held() ? 1 : 0) | (in.pointer_down() ? 2 : 0);
}

// Compares in list order and exactly, so the same fingers in another order count as a change. That
// costs a longer line and loses nothing, as the whole list is written again.
bool same_touches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].finger_id != b[i].finger_id || a[i].phase != b[i].phase || a[i].position != b[i].position)
            return false;
    return true;
}

std::string checked_name(const std::string& name) {
    if (name.empty() || name.size() > kLongestName)
        throw Fail{"a control's name is empty or too long"};
    return name;
}

// Decodes one frame's changes. After a frame of 1/60 s, {"b":{"Jump":3}} gives dt 1/60, the one
// button with code 3, and the optional fields left unset, which tells the replayer to keep what it
// has. `last_dt` is the frame before's time, and `first` says that there is none.
InputFrame decode_frame(const json& j, double last_dt, bool first) {
    if (!j.is_object())
        throw Fail{"a frame is not an object"};
    InputFrame f;
    // nlohmann's objects hold a key once, so each branch below runs at most once a frame, and the
    // order of the keys in the line does not matter.
    for (const auto& [key, value] : j.items()) {
        if (key == "dt") {
            f.dt = within(value, "the frame time", 0.0, kLongestFrameTime);
        } else if (key == "a") {
            if (!value.is_object())
                throw Fail{"the axes are not an object"};
            for (const auto& [name, v] : value.items())
                f.axes.emplace_back(checked_name(name), static_cast<float>(within(v, "an axis", -1.0, 1.0)));
        } else if (key == "b") {
            if (!value.is_object())
                throw Fail{"the buttons are not an object"};
            // 7 is all three bits of button_code together.
            for (const auto& [name, v] : value.items())
                f.buttons.emplace_back(checked_name(name), static_cast<int>(whole(v, "a button", 0, 7)));
        } else if (key == "p") {
            f.pointer = pair_of(value, "the pointer", -1e6, 1e6);
        } else if (key == "ph") {
            f.pointer_held = static_cast<int>(whole(value, "the pointer's button", 0, 3));
        } else if (key == "t") {
            if (!value.is_array() || value.size() > kMostTouches)
                throw Fail{"the touches are not a short list"};
            std::vector<Touch> touches;
            for (const json& t : value) {
                if (!t.is_array() || t.size() != 4)
                    throw Fail{"a touch is not [finger, phase, x, y]"};
                Touch touch;
                touch.finger_id = whole(t[0], "a touch's finger", kI64Min, kI64Max);
                // The cast would take whatever number it is given, so the range is checked before
                // it.
                touch.phase = static_cast<TouchPhase>(whole(t[1], "a touch's phase", 0, 4));
                touch.position = {static_cast<float>(within(t[2], "a touch's x", -1e6, 1e6)),
                                  static_cast<float>(within(t[3], "a touch's y", -1e6, 1e6))};
                touches.push_back(touch);
            }
            // An empty list is a value too: "t":[] says that the last finger has gone, while a
            // line without "t" says that the touches are as they were.
            f.touches = std::move(touches);
        } else if (key == "w") {
            f.window = pair_of(value, "the window size", 0.0, 65536.0);
        } else if (key == "s") {
            if (!value.is_array() || value.size() != 2)
                throw Fail{"the screen size is not a pair of numbers"};
            f.screen = glm::ivec2(static_cast<int>(whole(value[0], "the screen size", 1, 65536)),
                                  static_cast<int>(whole(value[1], "the screen size", 1, 65536)));
        } else if (key == "e") {
            if (!value.is_array() || value.size() > kMostEventsAFrame)
                throw Fail{"the events are not a list of at most 4096"};
            for (const json& e : value)
                f.events.push_back(decode_event(e));
        } else {
            throw Fail{"a frame holds \"" + key.substr(0, kLongestName) + "\", which no frame has"};
        }
    }
    // Asked of the JSON and not of f.dt, because 0 is a frame time a record may really hold and
    // cannot stand for a missing one.
    if (!j.contains("dt")) {
        if (first)
            throw Fail{"the first frame has no frame time"};
        f.dt = last_dt;
    }
    return f;
}

// Checks the format and version before it reads other members, so that a foreign file or another
// version is named as such and not reported as missing some key.
RecordHeader decode_header(const json& j) {
    if (!j.is_object())
        throw Fail{"the first line is not a record's header"};
    const auto format = j.find("format");
    // The format's type is tested before get: with || the comparison runs only on a string.
    if (format == j.end() || !format->is_string() || format->get<std::string>() != kRecordFormat)
        throw Fail{"not a Sourcekeeper record (the first line names no \"sourcekeeper-replay\" format)"};
    const long long version = whole(member(j, "version"), "the version", 0, kI64Max);
    if (version != kRecordVersion)
        throw Fail{"a record of version " + std::to_string(version) + "; this build reads version " +
                   std::to_string(kRecordVersion)};
    RecordHeader h;
    const json& seed = member(j, "seed");
    // Tested here and not through whole(), whose bounds are long long: seeds reach 2^64-1, twice
    // as far. A negative number or 7.0 is not unsigned to the parser and is refused.
    if (!seed.is_number_unsigned())
        throw Fail{"the seed is not a whole number from 0 to 2^64-1"};
    h.seed = seed.get<std::uint64_t>();
    h.scene = static_cast<int>(whole(member(j, "scene"), "the scene", 0, 2));
    h.autoplay = boolean(member(j, "autoplay"), "autoplay");
    h.headless = boolean(member(j, "headless"), "headless");
    const json& data = member(j, "data");
    const json& game = member(j, "game");
    if (!data.is_string() || !game.is_string())
        throw Fail{"the header's data digest or game version is not a string"};
    h.data_digest = data.get<std::string>();
    h.game_version = game.get<std::string>();
    // "start" may be absent. has_start then stays false, and parse_recording has no files to check
    // the digest against.
    if (const auto start = j.find("start"); start != j.end()) {
        if (!start->is_object())
            throw Fail{"the header's start files are not an object"};
        // Goes through the known names and not the object's own keys, so the files end up in the
        // order read_record_start collects them in. The digest depends on that order.
        for (const char* name : kStartFiles) {
            const auto file = start->find(name);
            if (file == start->end())
                continue;
            const std::optional<std::string> bytes =
                file->is_string() ? base64_decode(file->get<std::string>()) : std::nullopt;
            // The size is taken after decoding: the cap is on the file's bytes, not on its base64
            // text, which is a third longer.
            if (!bytes || bytes->size() > kLongestStartFile)
                throw Fail{std::string("the header's ") + name + " is not base64 of at most 64 kB"};
            h.start_files.emplace_back(name, *bytes);
        }
        // Finds names the loop did not ask for: with both known files and one stranger, 2
        // collected files stand against 3 entries.
        if (h.start_files.size() != start->size())
            throw Fail{"the header's start files hold one that no data directory has"};
        h.has_start = true;
    }
    return h;
}

// One FNV-1a step a byte, going on from `h`, so that calls can be chained over several strings.
// The bytes are taken as unsigned char: as a signed char, 0xFF would spread ones through the upper
// bits and change the digest. The product wraps at 64 bits, which is defined for unsigned types.
std::uint64_t fnv1a(std::uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Brings a button to a recorded code through set_button calls. Code 6, a tap within one frame, on
// a button that is up: it is pressed, then released, and the last step finds it already up. Code 3
// presses it and leaves it held.
void apply_button(InputState& in, const std::string& name, int code) {
    // The edges of the frame first, then the held state, so that a press and a release within one
    // frame read as they did; an edge the devices made already this frame is not made again.
    if ((code & 2) && !in.button_down(name)) {
        // A button already held is let go first, so that the next call is a change from up to held
        // and not a repeat of the same state.
        if (in.button(name))
            in.set_button(name, false);
        in.set_button(name, true);
    }
    if ((code & 4) && !in.button_up(name)) {
        // The same for a release: a button that is up is pressed first, so that there is something
        // to let go.
        if (!in.button(name))
            in.set_button(name, true);
        in.set_button(name, false);
    }
    // Runs last, since the edges above may leave the button in another state than the recorded
    // one. With code 1 there are no edges to make, and this line alone sets it held.
    if (in.button(name) != ((code & 1) != 0))
        in.set_button(name, (code & 1) != 0);
}

} // namespace

// --- the file -------------------------------------------------------------------------------

namespace {

// Chains name and bytes of each file through one hash, so a changed byte, a renamed file or
// another order all enter into it. No files at all give the word "none", which cannot be mistaken
// for 16 hexadecimal digits.
std::string digest_of(const std::vector<std::pair<std::string, std::string>>& files) {
    if (files.empty())
        return "none";
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& [name, bytes] : files)
        h = fnv1a(fnv1a(h, name), bytes);
    // 16 digits and the closing null. The zeros in the format keep the length fixed, so digests
    // can be compared as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

/// The length of the line at `at` up to (not with) its newline, and whether it has one.
std::pair<std::size_t, bool> line_at(std::string_view text, std::size_t at) {
    // `at` must not lie past the end. In "ab\ncd", position 0 gives length 2 with a newline, and
    // position 3 gives length 2 without one.
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? std::pair{text.size() - at, false} : std::pair{end - at, true};
}

/// Whether a line that is not JSON stops where JSON still goes on: a line cut short.
bool ends_early(std::string_view line) {
    // Parses again, this time with exceptions, because the parse in parse_recording says only that
    // it failed and not where. It runs on lines that failed already, so sound lines are not parsed
    // twice.
    try {
        [[maybe_unused]] const json parsed = json::parse(line.begin(), line.end());
    } catch (const json::parse_error& e) {
        // nlohmann counts bytes from 1 and gives the end of the input as size + 1. A line cut
        // after {"dt": has 6 bytes and fails at 7, so it is cut short; a wrong character inside
        // the line fails at an earlier byte.
        return e.byte == line.size() + 1;
    } catch (const json::exception&) {
    }
    return false;
}

} // namespace

// Reads without writing. A file that is not there is an ordinary fresh start and is passed over;
// one that is there but does not read becomes a problem for the caller to report, and the digest
// is taken without it.
RecordStart read_record_start(const std::filesystem::path& dir) {
    RecordStart start;
    for (const char* name : kStartFiles) {
        const platform::FileRead read = platform::read_file(dir / name, kLongestStartFile);
        if (read.ok())
            start.files.emplace_back(name, read.bytes);
        else if (read.status != platform::ReadStatus::Missing)
            start.problems.push_back((dir / name).string() + " cannot be read: " + platform::describe(read));
    }
    start.digest = digest_of(start.files);
    return start;
}

std::string record_digest(const std::filesystem::path& dir) {
    return read_record_start(dir).digest;
}

// Stops at the first file that fails, with `why` filled by the writer. Files written before it
// stay.
bool write_record_start(const RecordHeader& header, const std::filesystem::path& dir, std::string& why) {
    for (const auto& [name, bytes] : header.start_files)
        if (!platform::write_file_atomically(dir / name, bytes, why))
            return false;
    return true;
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
    // Worked out before fstat and ftruncate, which may overwrite errno. One byte written is
    // success; 0 bytes is no error to write() but still means that nothing was taken, so it is
    // reported as no space.
    const int e = n == 1 ? 0 : (n < 0 ? errno : ENOSPC);
    struct stat st {};
    // Takes the probe byte out again, so that a regular file is left empty. Pipes and devices
    // cannot be truncated and are skipped. If the write failed too, its error is the one reported.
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

// Goes through the text line by line: header first, then frames, then perhaps the end line. Any
// Fail from the decoders ends it with "line N: " and the reason, and nothing of a half-read record
// is returned. The one damage it forgives is a last line cut short after a good header.
std::optional<Recording> parse_recording(std::string_view text, std::string& error) {
    Recording rec;
    std::size_t number = 0;
    bool have_header = false;
    double last_dt = 0.0;
    try {
        for (std::size_t at = 0; at < text.size();) {
            const auto [length, newline] = line_at(text, at);
            // Counted before the checks and for blank lines as well, so the number in an error is
            // the one an editor shows.
            ++number;
            // Checked before anything is made of it: a line of hundreds of megabytes is not copied.
            if (length > kLongestLine)
                throw Fail{"the line is longer than a record's lines are"};
            const std::string_view line = text.substr(at, length);
            // Moved on before the line is looked at, so the `continue`s below cannot read the same
            // line twice. The last line may have no newline to step over.
            at += length + (newline ? 1 : 0);
            // Blank lines are passed over, also those of a file with CRLF line ends. On other
            // lines a closing carriage return is white space to JSON.
            if (line.empty() || line == "\r")
                continue;
            // Stands after the blank-line test, so empty lines may follow the end line but no
            // further object may.
            if (rec.complete)
                throw Fail{"there is more after the end line"};
            // The last argument turns exceptions off: bad text gives a discarded value, which is
            // tested next.
            const json j = json::parse(line.begin(), line.end(), nullptr, false);
            if (j.is_discarded()) {
                // The last line, cut short by a crash while it was written: what came before plays.
                if (!newline && have_header && ends_early(line)) {
                    rec.torn_line = number;
                    break;
                }
                // A cut line gets here only if no header came before it, so the first message can
                // speak of the header. A broken line in the middle has its newline and is simply
                // not JSON.
                throw Fail{!newline && ends_early(line) ? "the header is cut short" : "the line is not JSON"};
            }
            if (!have_header) {
                rec.header = decode_header(j);
                have_header = true;
                // Checks the header against itself: the files it carries must give the digest it
                // names. Whether the data directory matches is asked later, in run_driven_session.
                if (rec.header.has_start && digest_of(rec.header.start_files) != rec.header.data_digest)
                    throw Fail{"the header's start files are not the ones its digest is of"};
                continue;
            }
            if (j.is_object() && j.contains("end")) {
                const long long frames = whole(j["end"], "the end line's frame count", 0, kI64Max);
                // The end line holds the count alone, and it must equal the frames read, so that
                // lines lost from the middle of a file are noticed. After 3 frames {"end":3}
                // passes and {"end":4} is refused.
                if (j.size() != 1 || static_cast<std::size_t>(frames) != rec.frames.size())
                    throw Fail{"the end line counts " + std::to_string(frames) +
                               " frames, the record holds " + std::to_string(rec.frames.size())};
                rec.complete = true;
                continue;
            }
            // A frame without "dt" gets the time of the one before, so after this each stored
            // frame has its own dt and can be played without looking back. `first` is true while
            // no frame is stored.
            rec.frames.push_back(decode_frame(j, last_dt, rec.frames.empty()));
            last_dt = rec.frames.back().dt;
        }
    } catch (const Fail& f) {
        error = "line " + std::to_string(number) + ": " + f.why;
        return std::nullopt;
    }
    // Reached for text of no bytes or of blank lines alone; other faults have returned above.
    if (!have_header) {
        error = "the record is empty";
        return std::nullopt;
    }
    return rec;
}

std::optional<Recording> read_recording(const std::string& path, std::string& error) {
    const platform::FileRead read = platform::read_file(path, kLongestRecord);
    if (!read.ok()) {
        error = "cannot read the record " + path + ": " + platform::describe(read);
        return std::nullopt;
    }
    std::optional<Recording> rec = parse_recording(read.bytes, error);
    // parse_recording has already put its reason into `error`; here the path goes in front of it.
    if (!rec)
        error = "the record " + path + " does not load: " + error;
    return rec;
}

// Turns an event into the short JSON that decode_event reads back; a change to a key here needs
// the same change there. Window IDs are left out, as a replay has another window.
std::string encode_event(const SDL_Event& e) {
    json j;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        j = {{"k", "key"},
             {"d", e.type == SDL_KEYDOWN},
             {"sc", static_cast<int>(e.key.keysym.scancode)},
             {"sym", e.key.keysym.sym},
             {"mod", e.key.keysym.mod},
             {"r", e.key.repeat}};
        break;
    case SDL_MOUSEMOTION:
        j = {{"k", "motion"},   {"w", e.motion.which}, {"st", e.motion.state}, {"x", e.motion.x},
             {"y", e.motion.y}, {"xr", e.motion.xrel}, {"yr", e.motion.yrel}};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        j = {{"k", "button"},        {"d", e.type == SDL_MOUSEBUTTONDOWN},
             {"w", e.button.which},  {"b", e.button.button},
             {"c", e.button.clicks}, {"x", e.button.x},
             {"y", e.button.y}};
        break;
    case SDL_MOUSEWHEEL:
        j = {{"k", "wheel"},
             {"w", e.wheel.which},
             {"x", e.wheel.x},
             {"y", e.wheel.y},
             {"fl", e.wheel.direction}};
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        j = {{"k", "finger"},
             {"ph", finger_phase(e.type)},
             {"t", static_cast<long long>(e.tfinger.touchId)},
             {"f", static_cast<long long>(e.tfinger.fingerId)},
             {"x", e.tfinger.x},
             {"y", e.tfinger.y},
             {"dx", e.tfinger.dx},
             {"dy", e.tfinger.dy},
             {"p", e.tfinger.pressure}};
        break;
    case SDL_WINDOWEVENT:
        j = {{"k", "window"}, {"ev", e.window.event}, {"d1", e.window.data1}, {"d2", e.window.data2}};
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        j = {{"k", "app"}, {"ty", e.type}};
        break;
    // An empty string tells handle() that the event is not recorded.
    default:
        return {};
    }
    return j.dump();
}

// --- recording ------------------------------------------------------------------------------

InputRecorder::InputRecorder(Runtime& runtime, const std::string& path, RecordHeader header,
                             std::vector<std::string> axes, std::vector<std::string> buttons)
    : runtime_(&runtime), out_(path, std::ios::binary | std::ios::trunc), path_(path),
      axis_names_(std::move(axes)), button_names_(std::move(buttons)), axes_(axis_names_.size(), 0.f),
      buttons_(button_names_.size(), 0) {
    json h = {{"format", kRecordFormat},    {"version", kRecordVersion},   {"seed", header.seed},
              {"scene", header.scene},      {"autoplay", header.autoplay}, {"headless", header.headless},
              {"data", header.data_digest}, {"game", header.game_version}};
    if (header.has_start) {
        // The bytes are in base64 because a JSON string must be valid UTF-8, which a binary file
        // need not be.
        json start = json::object();
        for (const auto& [name, bytes] : header.start_files)
            start[name] = base64_encode(bytes);
        h["start"] = std::move(start);
    }
    out_ << h.dump() << '\n';
    // Flushed at once, so that a file that could not be opened or written shows in ok_ before the
    // session starts.
    out_.flush();
    ok_ = static_cast<bool>(out_);
    if (!ok_) {
        error_ = "cannot write the record " + path;
        return;
    }
    // Reached only with a header written: a recorder that failed is not among the sinks and gets
    // no events.
    runtime.service<EventSinks>().add_first(this);
}

// finish() returns at once if it ran before, so an explicit call followed by this writes one end
// line.
InputRecorder::~InputRecorder() {
    // Other services may be gone already: the sinks are not touched here.
    finish();
}

// Takes a copy, as text, of an event on its way to the game. Events gather in pending_events_
// until the next begin_frame puts them on that frame's line. The answer is false in each case, so
// the sinks behind still get the event.
bool InputRecorder::handle(const SDL_Event& event) {
    if (!ok_ || finished_)
        return false;
    std::string line = encode_event(event);
    if (!line.empty())
        pending_events_.push_back(std::move(line));
    return false;
}

// Writes one line with what differs from the values of the line before, and remembers the new
// ones. It has to run after the services that write InputState, so that it reads what the game
// will read this frame.
void InputRecorder::begin_frame() {
    if (!ok_ || finished_)
        return;
    // First among the sinks again: one added in front since (an advert's panel) may use events up.
    auto& sinks = runtime_->service<EventSinks>();
    sinks.remove(this);
    sinks.add_first(this);

    const double now = runtime_->clock().real_time();
    double dt = now - last_real_time_;
    // Headless runs give the exact step. A difference of two clock readings could be off from it
    // in the last digits, and "dt" would then be written again and again.
    if (frame_seconds_) {
        dt = *frame_seconds_;
    } else {
        // The window loop's frame time, as the clock added it up: replayed, it adds up the same.
        while (last_real_time_ + dt < now)
            dt = std::nextafter(dt, 1e300);
        // The two loops move dt by the smallest steps a double has, up and then down, until the
        // last time plus dt rounds to the clock's own value. The plain difference may miss it by a
        // rounding, and over a long session such misses would add up.
        while (dt > 0.0 && last_real_time_ + dt > now)
            dt = std::nextafter(dt, -1e300);
    }
    last_real_time_ = now;

    const InputState& in = runtime_->service<InputState>();
    json f = json::object();
    // last_dt_ starts at -1, which no frame time equals, so the first line carries the "dt" that
    // decode_frame demands of it.
    if (dt != last_dt_) {
        f["dt"] = dt;
        last_dt_ = dt;
    }
    // The slot in axes_ belongs to the name at the same place in axis_names_. Slots start at 0, so
    // a control that is not touched is not written at all.
    for (std::size_t i = 0; i < axis_names_.size(); ++i) {
        const float v = in.axis(axis_names_[i]);
        // Compared exactly. A float stored as a JSON double and cast back on reading is the same
        // float, so the replay gets the very value.
        if (v != axes_[i])
            f["a"][axis_names_[i]] = axes_[i] = v;
    }
    for (std::size_t i = 0; i < button_names_.size(); ++i) {
        // The edge bits belong to one frame, so a press takes two lines: 3 as it goes down, then 1
        // while it stays held.
        const int code = button_code(in, button_names_[i]);
        if (code != buttons_[i])
            f["b"][button_names_[i]] = buttons_[i] = code;
    }
    if (in.pointer_position() != pointer_) {
        pointer_ = in.pointer_position();
        f["p"] = {pointer_.x, pointer_.y};
    }
    if (const int code = pointer_code(in); code != pointer_held_)
        f["ph"] = pointer_held_ = code;
    if (!same_touches(in.touches(), touches_)) {
        touches_ = in.touches();
        json list = json::array();
        for (const Touch& t : touches_)
            list.push_back({t.finger_id, static_cast<int>(t.phase), t.position.x, t.position.y});
        f["t"] = std::move(list);
    }
    if (const InputDevices* devices = runtime_->find_service<InputDevices>()) {
        if (devices->window_size() != window_) {
            window_ = devices->window_size();
            f["w"] = {window_.x, window_.y};
        }
    }
    if (const Screen* screen = runtime_->find_service<Screen>()) {
        if (screen->window_size() != screen_) {
            screen_ = screen->window_size();
            f["s"] = {screen_.x, screen_.y};
        }
    }
    if (!pending_events_.empty()) {
        json list = json::array();
        // The kept text is parsed back into values, so that the line holds objects and not quoted
        // strings.
        for (const std::string& e : pending_events_)
            list.push_back(json::parse(e));
        pending_events_.clear();
        f["e"] = std::move(list);
    }
    // A frame in which nothing changed is written as {}. The line must still be there, since
    // frames are counted by lines.
    out_ << f.dump() << '\n';
    if (++frames_ % kFlushEvery == 0)
        out_.flush();
    // Looks at the stream after a possible flush. Once it has failed, ok_ is false, the other
    // methods do nothing more, and the error is logged this one time.
    if (!out_) {
        ok_ = false;
        error_ = "the record " + path_ + " could not be written on";
        log::error(error_);
    }
}

// Marks the recorder finished before it writes, so later frames and events are ignored. A recorder
// that failed earlier gets no end line, and its record is then read as one without an end.
void InputRecorder::finish() {
    if (finished_ || !out_.is_open())
        return;
    finished_ = true;
    if (ok_)
        out_ << json{{"end", frames_}}.dump() << '\n';
    out_.close(); // writes what is still buffered: a full disk may show only now
    // Tested after close(), and only if all was well before, so an error already logged is not
    // logged again.
    if (ok_ && !out_) {
        ok_ = false;
        error_ = "the record " + path_ + " could not be written on";
        log::error(error_);
    }
}

// --- playback -------------------------------------------------------------------------------

InputReplayer::InputReplayer(Runtime& runtime, const Recording& recording)
    : runtime_(&runtime), recording_(&recording) {}

// Gives the coming frame's time without moving on. At the end it is 0, so the index is not used
// past the last frame.
double InputReplayer::next_frame_seconds() const {
    return done() ? 0.0 : recording_->frames[next_].dt;
}

// The first half of a frame, called before runtime.frame. It reads frames[next_] but leaves next_
// alone; begin_frame uses the same entry and then moves on. Called after runtime.frame, it would
// send the following frame's events too early.
void InputReplayer::dispatch_events() {
    if (done())
        return;
    const InputFrame& f = recording_->frames[next_];
    // The size is set before the events go out, so that devices handling them work with the window
    // size the session had.
    if (f.window)
        if (InputDevices* devices = runtime_->find_service<InputDevices>())
            devices->set_window_size(*f.window);
    // The interface laid out for the screen the session had (a window draws at its own size).
    if (f.screen)
        screen_ = *f.screen;
    // Set again each frame and not just when it changes, because a window being drawn may have put
    // its own size there since.
    if (screen_)
        runtime_->service<Screen>().set_window_size(*screen_);
    if (f.events.empty())
        return;
    auto& sinks = runtime_->service<EventSinks>();
    for (const SDL_Event& e : f.events)
        sinks.dispatch(e);
}

// The second half of a frame: folds the recorded changes into the kept values, writes all of those
// into InputState, and then checks that they read back. It belongs after the devices, whose values
// it overrides, and before the components that read the input.
void InputReplayer::begin_frame() {
    if (done())
        return;
    const InputFrame& f = recording_->frames[next_++];
    InputState& in = runtime_->service<InputState>();
    // Replaces the value of a known name or adds a new one. The search is linear, which does for
    // the handful of controls a game binds.
    const auto keep = [](auto& list, const std::string& name, auto value) {
        for (auto& [n, v] : list)
            if (n == name) {
                v = value;
                return;
            }
        list.emplace_back(name, value);
    };
    for (const auto& [name, v] : f.axes)
        keep(axes_, name, v);
    for (const auto& [name, code] : f.buttons)
        keep(buttons_, name, code);
    if (f.pointer)
        pointer_ = *f.pointer;
    if (f.pointer_held)
        pointer_held_ = *f.pointer_held;
    if (f.touches)
        touches_ = *f.touches;

    // Kept values are written each frame, also where the line says nothing, because the devices
    // may have written something else just before.
    for (const auto& [name, v] : axes_)
        in.set_axis(name, v);
    for (const auto& [name, code] : buttons_)
        apply_button(in, name, code);
    in.set_pointer_position(pointer_);
    // As in apply_button: a new press while the pointer is still held needs a release first, or
    // the next line would change nothing and no press would be seen.
    if ((pointer_held_ & 2) && !in.pointer_down() && in.pointer_held())
        in.set_pointer_held(false);
    in.set_pointer_held((pointer_held_ & 1) != 0);
    in.set_touches(touches_);

    // Reads back what the game is about to read. An edge that the devices made and the record does
    // not have cannot be undone above, and it shows here.
    bool same = pointer_code(in) == pointer_held_;
    for (const auto& [name, v] : axes_)
        same = same && in.axis(name) == v;
    for (const auto& [name, code] : buttons_)
        same = same && button_code(in, name) == code;
    // Counts frames and not controls: three wrong buttons in one frame add 1. The replay goes on,
    // and the count ends up in the report.
    if (!same)
        ++mismatches_;
}

// --- sessions -------------------------------------------------------------------------------

namespace {

// The order of the bindings fixes the recorder's slots. Records name the controls, so another
// order does not spoil an old one.
std::vector<std::string> axis_names() {
    std::vector<std::string> names;
    for (const auto& a : game::input::bindings().axes)
        names.push_back(a.axis);
    return names;
}

std::vector<std::string> button_names() {
    std::vector<std::string> names;
    for (const auto& b : game::input::bindings().buttons)
        names.push_back(b.button);
    return names;
}

// Tells whether a headless replay needs input devices. A recorded window size counts as well,
// since dispatch_events hands it to the devices.
bool has_events(const Recording& rec) {
    return std::any_of(rec.frames.begin(), rec.frames.end(),
                       [](const InputFrame& f) { return !f.events.empty() || f.window; });
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs frames as fast as they go, with no waiting, until the frame limit, a quit request, the end
// of the replay or the end of an autoplay run. Returns 1 if the screenshot or the report could not
// be written, else 0.
int run_headless(Runtime& runtime, const Options& opt, const std::filesystem::path& dir,
                 InputReplayer* replayer, const Recording* replay, InputRecorder* recorder) {
    RunWatch watch(runtime);
    const auto wall_start = std::chrono::steady_clock::now();
    // Without a length in seconds the limit is the largest long long, and one of the other
    // conditions ends the loop. In a replay the limit still counts frames at 1/60 s, whatever
    // their recorded times.
    long long frames =
        opt.seconds ? std::llround(*opt.seconds / kHeadlessFrame) : std::numeric_limits<long long>::max();
    long long end_at = -1; // an autoplay run ends a second after it is over
    for (long long i = 0; i < frames && !runtime.quit_requested(); ++i) {
        double dt = kHeadlessFrame;
        if (replayer) {
            // Asked before the frame, so a record of n frames plays exactly n.
            if (replayer->done())
                break;
            dt = replayer->next_frame_seconds();
            replayer->dispatch_events();
        }
        // Must come before runtime.frame, in which the recorder's begin_frame writes the time
        // down.
        if (recorder)
            recorder->set_frame_seconds(dt);
        const auto t0 = std::chrono::steady_clock::now();
        runtime.frame(dt);
        watch.after_frame(seconds_since(t0) * 1000.0);
        if (opt.autoplay) {
            // Set once, when the run is first seen to be over. If that is after frame index 99,
            // end_at is 99 + 1 + 60 = 160, and the loop stops after index 159, 60 frames later.
            if (end_at < 0 && watch.run_over())
                end_at = i + 1 + std::llround(1.0 / kHeadlessFrame);
            if (end_at >= 0 && i + 1 >= end_at)
                break;
        }
    }
    const double wall = seconds_since(wall_start);
    int code = 0;
    if (!opt.screenshot.empty() && !write_screenshot(runtime, opt))
        code = 1;
    if (!opt.report.empty()) {
        json report = watch.report(opt.seed, wall, dir);
        // In a replay the bot itself does not run, so the record's header is asked as well.
        report["autoplay"] = opt.autoplay || (replay && replay->header.autoplay); // the bot drove
        report["replay"] = replayer != nullptr;
        if (replayer && replay) {
            report["replay_mismatches"] = replayer->mismatches();
            // Every frame played, of a record that ends as a record ends: not one cut short.
            report["replay_complete"] = replayer->done() && replay->complete;
        }
        // The report is tried even if the screenshot failed; either failure alone makes the code
        // 1.
        if (!write_report(opt.report, report))
            code = 1;
        else
            log::info("Run report written to " + opt.report);
    }
    return code;
}

// Seconds from an arbitrary start, good for differences only.
double now_seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

/// A record played in the window at its own pace. A person's input does not reach it: closing the
/// window, Escape or the back button ends it.
int run_replay_windowed(Runtime& runtime, const Options& options, InputReplayer& replayer) {
    SDL_Window* window = open_window(options);
    if (!window) {
        std::fprintf(
            stderr, "%s\n",
            no_display_line(std::string("could not open a window (") + SDL_GetError() + ")").c_str());
        return kNoDisplay;
    }
    bool vsync = false;
    SDL_Renderer* renderer = open_renderer(window, vsync);
    if (!renderer) {
        std::fprintf(
            stderr, "%s\n",
            no_display_line(std::string("could not make a renderer (") + SDL_GetError() + ")").c_str());
        // On this path the window is already open and has to be closed by hand before returning.
        SDL_DestroyWindow(window);
        return kNoDisplay;
    }
    prepare_drawing(runtime);
    Screen& screen = runtime.service<Screen>();
    screen.attach_window(window, options.fullscreen);
    runtime.service<AudioSystem>().open_device();

    // The moment the next frame is due, kept as a running sum. Delays are thus measured against
    // the record's own time, and small errors in one frame are made up in the next.
    double due = now_seconds();
    bool running = true;
    while (running && !replayer.done() && !runtime.quit_requested()) {
        SDL_Event e;
        // Empties the queue without passing events on: they are looked at for an end request and
        // dropped, so the game sees the recorded ones alone.
        while (SDL_PollEvent(&e))
            if (is_quit_request(e) || is_back_key(e))
                running = false;
        if (!running)
            break;
        // Time, events, frame, in this order: runtime.frame moves the replayer to the next entry,
        // and both calls before it must still see this one.
        const double dt = replayer.next_frame_seconds();
        replayer.dispatch_events();
        runtime.frame(dt);
        int w = 0, h = 0;
        // Asked anew each frame, because the window can be resized while the record plays.
        SDL_GetRendererOutputSize(renderer, &w, &h);
        draw_frame(runtime, renderer, {w, h});
        SDL_RenderPresent(renderer);
        due += dt;
        const double wait = due - now_seconds();
        // SDL_Delay takes whole milliseconds: a wait of 0.0125 s sleeps 12 ms, and the rest stays
        // in `due` for the next frame. When up to a quarter of a second late, it does not sleep
        // and so catches up.
        if (wait >= 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        else if (wait < -0.25)
            due = now_seconds(); // far behind (a slow machine): no rush to catch up
    }

    // Taken down in reverse order of use. Textures belong to the renderer and must be released
    // while it lives, and the renderer goes before its window.
    runtime.service<AudioSystem>().close_device();
    screen.detach_window();
    runtime.service<TextureRegistry>().release(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
}

} // namespace

// Runs one session from start to end: played, replayed if `replay` is given, and recorded if a
// path is set. `replay` must outlive the call, as the replayer keeps a pointer to it. Returns the
// session's exit code.
int run_driven_session(const Options& given, const std::filesystem::path& dir, const Recording* replay) {
    Options opt = given;
    // Before the scene's record writes a first one.
    const RecordStart start = read_record_start(dir);
    for (const std::string& problem : start.problems)
        log::warning(problem + "; the record of this session starts without it");
    if (replay) {
        // The record's seed and scene win over the ones given. Its autoplay flag is not taken
        // over: what the bot pressed is in the frames, and a second bot would get in the way.
        opt.seed = replay->header.seed;
        opt.scene = replay->header.scene;
        // A warning and not a refusal: the replay still runs, and the mismatch may be harmless.
        if (replay->header.data_digest != start.digest)
            log::warning("The data directory's record is not the one the record " + opt.replay +
                         " started from; the replay may go otherwise");
        // A cut line also leaves the record incomplete, so it is asked about first and one warning
        // is given, not two.
        if (replay->torn_line != 0)
            log::warning("The record " + opt.replay + " ends inside line " +
                         std::to_string(replay->torn_line) +
                         ", which is dropped; it plays as far as it goes");
        else if (!replay->complete)
            log::warning("The record " + opt.replay +
                         " ends without its end line; it plays as far as it goes");
    }

    const std::unique_ptr<Runtime> owned = start_runtime(opt, dir);
    Runtime& runtime = *owned;
    // Whatever writes InputState before whatever reads it back: the devices, then the bot or the
    // replayer, then the recorder.
    const bool events = !opt.headless || (replay && has_events(*replay));
    // A headless session without recorded events needs no devices: axes and buttons come from the
    // bot or from the replayer.
    if (events)
        install_input_devices(runtime, game::input::bindings());
    InputReplayer* replayer = replay ? &runtime.emplace_service<InputReplayer>(runtime, *replay) : nullptr;
    if (opt.autoplay)
        runtime.emplace_service<game::bot::Autoplay>(runtime, game::bot::bot_seed(opt.seed));
    InputRecorder* recorder = nullptr;
    if (!opt.record.empty()) {
        RecordHeader header;
        // From `opt`, which by now holds a replay's seed and scene, so that a replay recorded anew
        // names the session it really played.
        header.seed = opt.seed;
        header.scene = opt.scene;
        header.autoplay = opt.autoplay;
        header.headless = opt.headless;
        // Digest and files come from the same reading, taken before the runtime started, so
        // parse_recording finds them in agreement.
        header.data_digest = start.digest;
        header.start_files = start.files;
        header.has_start = true;
        header.game_version = SK_VERSION;
        recorder = &runtime.emplace_service<InputRecorder>(runtime, opt.record, header, axis_names(),
                                                           button_names());
        // Ends before a single frame is played: a session whose record cannot be kept is not
        // begun.
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
            return 1;
        }
    }
    if (opt.headless && replayer && events)
        ui::install_ui(runtime); // the menus' widgets take the recorded events

    int code = 0;
    if (opt.headless)
        code = run_headless(runtime, opt, dir, replayer, replay, recorder);
    else if (replayer)
        code = run_replay_windowed(runtime, opt, *replayer);
    else
        code = run_windowed(runtime, opt);
    if (recorder) {
        // Called here and not left to the destructor, because closing can bring out a write error
        // that must still reach the exit code.
        recorder->finish();
        if (!recorder->ok()) {
            std::fprintf(stderr, "sourcekeeper: %s\n", recorder->error().c_str());
            // An earlier failure keeps its own code, such as kNoDisplay; a lost record turns only
            // a 0 into 1.
            code = code == 0 ? 1 : code;
        } else {
            log::info("Record written to " + opt.record + " (" + std::to_string(recorder->frames()) +
                      " frames)");
        }
    }
    return code;
}

} // namespace sk::app
