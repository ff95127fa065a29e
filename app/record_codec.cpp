/*
 * Turns a recorded session into lines of JSON and back: a header, one object for each frame and,
 * when the record is complete, an end line with the claimed result. Reading goes line by line
 * through parse_recording, which hands each line to its decoder; a failed check throws Fail, and
 * parse_recording turns that into a message with the line's number. Writing goes the other way,
 * encode_recording joining what header_line, frame_line and end_line make. A frame may leave out
 * its time when it equals the one before, so frames have to be read in order. The JSON keys are
 * spelled out on both sides, so a change to an encoder needs the same change in its decoder.
 */
#include "app/record_codec.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/base64.h"
#include "engine/platform/file_io.h"
#include "game/scenes/rules_digest.h"

namespace sk::app {

using nlohmann::json;

namespace {

// 1u << 20 is 1,048,576 bytes, counted without the newline; a line of exactly that length still
// passes.
constexpr std::size_t kLongestLine = 1u << 20;
// decode_frame's message spells this number out as 4096, so the two have to change together.
constexpr std::size_t kMostEventsAFrame = 4096;
constexpr std::size_t kMostTouches = 64;
// Bounds, in bytes, a control's name and the header's digests and version, and cuts an unknown key
// or kind before it goes into a message.
constexpr std::size_t kLongestName = 64;
constexpr double kLongestFrameTime = 1.0; // the window loop never hands a frame more than 0.1 s

// --- reading values with their checks -------------------------------------------------------

struct Fail {
    // The reason alone, without a place: parse_recording puts "line N: " before it, and
    // claimed_runs drops it.
    std::string why;
};

// The message begins with `what`, so callers pass a phrase that reads well before "is not a
// number".
double finite(const json& j, const char* what) {
    if (!j.is_number())
        throw Fail{std::string(what) + " is not a number"};
    const double v = j.get<double>();
    // NaN compares false with both bounds in within and would pass there, so it has to be stopped
    // here.
    if (!std::isfinite(v))
        throw Fail{std::string(what) + " is not finite"};
    return v;
}

double within(const json& j, const char* what, double lo, double hi) {
    const double v = finite(j, what);
    // Both bounds are allowed values: an axis of exactly -1 or 1 passes.
    if (v < lo || v > hi)
        throw Fail{std::string(what) + " is out of range"};
    return v;
}

long long whole(const json& j, const char* what, long long lo, long long hi) {
    // nlohmann keeps 3.0 as a floating-point number, so it is refused here although its value is
    // whole.
    if (!j.is_number_integer())
        throw Fail{std::string(what) + " is not a whole number"};
    // Parsed numbers without a minus sign are held as unsigned. Compared as unsigned first,
    // 18446744073709551615 is refused; cast straight to long long it would become -1 and pass
    // wherever negative values are allowed. The cast of `hi` needs it to be zero or more, as it is
    // for each caller here.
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

bool boolean(const json& j, const char* what) {
    if (!j.is_boolean())
        throw Fail{std::string(what) + " is not true or false"};
    return j.get<bool>();
}

// The reference points into `j` and lasts no longer than it does. On a value that is not an object
// find() gives end(), so that too is reported as a missing key.
const json& member(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end())
        throw Fail{std::string("\"") + key + "\" is missing"};
    return *it;
}

glm::vec2 pair_of(const json& j, const char* what, double lo, double hi) {
    if (!j.is_array() || j.size() != 2)
        throw Fail{std::string(what) + " is not a pair of numbers"};
    // Narrowing to float gives back what was recorded: frame_line writes a float widened to
    // double, and nlohmann prints enough digits for the same double to be read again.
    return {static_cast<float>(within(j[0], what, lo, hi)), static_cast<float>(within(j[1], what, lo, hi))};
}

// These are the widths of the SDL fields the numbers are cast to; a value checked against them
// loses nothing in the cast.
constexpr long long kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr long long kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr long long kI64Min = std::numeric_limits<long long>::min();
constexpr long long kI64Max = std::numeric_limits<long long>::max();

// --- events ---------------------------------------------------------------------------------

const char* finger_phase(Uint32 type) {
    // encode_event calls this for the three finger types alone, so the default case stands for
    // SDL_FINGERMOTION.
    switch (type) {
    case SDL_FINGERDOWN:
        return "down";
    case SDL_FINGERUP:
        return "up";
    default:
        return "motion";
    }
}

// The inverse of encode_event: "k" chooses the kind, and with it the keys that must be there.
// Further keys in an event are ignored, while an unknown key in a frame is refused.
SDL_Event decode_event(const json& j) {
    if (!j.is_object())
        throw Fail{"an event is not an object"};
    const json& kind = member(j, "k");
    if (!kind.is_string())
        throw Fail{"an event's kind is not a name"};
    const std::string k = kind.get<std::string>();
    SDL_Event e{};
    if (k == "key") {
        e.type = boolean(member(j, "d"), "a key's down") ? SDL_KEYDOWN : SDL_KEYUP;
        // The state is not in the record; taking it from the type keeps the two from disagreeing.
        // Mouse buttons do the same below.
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // The highest value is one below SDL_NUM_SCANCODES, so a scancode can index an array of
        // that size.
        e.key.keysym.scancode =
            static_cast<SDL_Scancode>(whole(member(j, "sc"), "a scancode", 0, SDL_NUM_SCANCODES - 1));
        // Keys without a character have codes with bit 30 set: SDLK_LEFT is 0x40000000 + 80 =
        // 1073741904, which is why the whole 32-bit range is open.
        e.key.keysym.sym = static_cast<SDL_Keycode>(whole(member(j, "sym"), "a key code", kI32Min, kI32Max));
        e.key.keysym.mod = static_cast<Uint16>(whole(member(j, "mod"), "a key's modifiers", 0, 0xFFFF));
        e.key.repeat = static_cast<Uint8>(whole(member(j, "r"), "a key's repeat", 0, 255));
    } else if (k == "motion") {
        e.type = SDL_MOUSEMOTION;
        // The full unsigned range is needed: SDL marks mouse events made from touches with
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
        e.wheel.direction = static_cast<Uint32>(whole(member(j, "fl"), "a wheel's direction", 0, 1));
    } else if (k == "finger") {
        const json& ph = member(j, "ph");
        // A phase that is not a string ends in the same refusal as an unknown word, rather than in
        // an exception from the library that parse_recording does not catch.
        const std::string phase = ph.is_string() ? ph.get<std::string>() : "";
        if (phase == "down")
            e.type = SDL_FINGERDOWN;
        else if (phase == "up")
            e.type = SDL_FINGERUP;
        else if (phase == "motion")
            e.type = SDL_FINGERMOTION;
        else
            throw Fail{"a finger's phase is not down, up or motion"};
        // Negative ids have to pass: SDL uses -1 as the touch device of events made from the
        // mouse.
        e.tfinger.touchId =
            static_cast<SDL_TouchID>(whole(member(j, "t"), "a touch device", kI64Min, kI64Max));
        e.tfinger.fingerId = static_cast<SDL_FingerID>(whole(member(j, "f"), "a finger", kI64Min, kI64Max));
        // SDL gives finger positions as a share of the window, 0 to 1; the wider bounds let
        // through a finger that has left it.
        e.tfinger.x = static_cast<float>(within(member(j, "x"), "a finger's x", -16.0, 16.0));
        e.tfinger.y = static_cast<float>(within(member(j, "y"), "a finger's y", -16.0, 16.0));
        e.tfinger.dx = static_cast<float>(within(member(j, "dx"), "a finger's move", -16.0, 16.0));
        e.tfinger.dy = static_cast<float>(within(member(j, "dy"), "a finger's move", -16.0, 16.0));
        e.tfinger.pressure = static_cast<float>(within(member(j, "p"), "a finger's pressure", 0.0, 16.0));
    } else if (k == "window") {
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(whole(member(j, "ev"), "a window event", 0, 255));
        e.window.data1 =
            static_cast<Sint32>(whole(member(j, "d1"), "a window event's value", kI32Min, kI32Max));
        e.window.data2 =
            static_cast<Sint32>(whole(member(j, "d2"), "a window event's value", kI32Min, kI32Max));
    } else if (k == "app") {
        const auto t = static_cast<Uint32>(whole(member(j, "ty"), "an app event", 0, kU32Max));
        // The number becomes the event's type as it stands, so it is held to the four types
        // encode_event writes. Another type, such as SDL_DROPFILE, would reach its handler without
        // the fields it needs.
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

std::string checked_name(const std::string& name) {
    if (name.empty() || name.size() > kLongestName)
        throw Fail{"a control's name is empty or too long"};
    return name;
}

// Walks the keys that are there instead of asking for each, so an unknown key is an error and a
// missing one leaves its field unset. A frame written as {} is valid after the first: the same
// frame time as before, and nothing else recorded.
InputFrame decode_frame(const json& j, double last_dt, bool first) {
    if (!j.is_object())
        throw Fail{"a frame is not an object"};
    InputFrame f;
    for (const auto& [key, value] : j.items()) {
        if (key == "dt") {
            f.dt = within(value, "the frame time", 0.0, kLongestFrameTime);
        } else if (key == "a") {
            if (!value.is_object())
                throw Fail{"the axes are not an object"};
            // nlohmann's objects are sorted by key, so axes and buttons come back in the order of
            // their names, not in the order the recorder listed them.
            for (const auto& [name, v] : value.items())
                f.axes.emplace_back(checked_name(name), static_cast<float>(within(v, "an axis", -1.0, 1.0)));
        } else if (key == "b") {
            if (!value.is_object())
                throw Fail{"the buttons are not an object"};
            for (const auto& [name, v] : value.items())
                f.buttons.emplace_back(checked_name(name), static_cast<int>(whole(v, "a button", 0, 7)));
        } else if (key == "p") {
            f.pointer = pair_of(value, "the pointer", -1e6, 1e6);
        } else if (key == "ph") {
            f.pointer_held = static_cast<int>(whole(value, "the pointer's button", 0, 3));
        } else if (key == "t") {
            // An empty list is not the same as no "t": it sets f.touches to an empty vector, while
            // a missing key leaves the optional unset. frame_line keeps that difference.
            if (!value.is_array() || value.size() > kMostTouches)
                throw Fail{"the touches are not a short list"};
            std::vector<Touch> touches;
            for (const json& t : value) {
                if (!t.is_array() || t.size() != 4)
                    throw Fail{"a touch is not [finger, phase, x, y]"};
                Touch touch;
                touch.finger_id = whole(t[0], "a touch's finger", kI64Min, kI64Max);
                // The record holds the enum's number and the cast checks nothing, so 4 has to stay
                // the last value of TouchPhase, and renumbering the phases would change what
                // existing records mean.
                touch.phase = static_cast<TouchPhase>(whole(t[1], "a touch's phase", 0, 4));
                touch.position = {static_cast<float>(within(t[2], "a touch's x", -1e6, 1e6)),
                                  static_cast<float>(within(t[3], "a touch's y", -1e6, 1e6))};
                touches.push_back(touch);
            }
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
            // The events keep the order of the list, which is the order frame_line wrote them in.
            for (const json& e : value)
                f.events.push_back(decode_event(e));
        } else {
            throw Fail{"a frame holds \"" + key.substr(0, kLongestName) + "\", which no frame has"};
        }
    }
    // frame_line leaves the time out when it repeats. After a frame of 0.016, a frame without "dt"
    // also lasts 0.016; the first frame has nothing to repeat.
    if (!j.contains("dt")) {
        if (first)
            throw Fail{"the first frame has no frame time"};
        f.dt = last_dt;
    }
    return f;
}

RecordHeader decode_header(const json& j) {
    if (!j.is_object())
        throw Fail{"the first line is not a record's header"};
    const auto format = j.find("format");
    // Comes before the version and the rest, so that some other JSON file is told it is no record
    // instead of that a key is missing.
    if (format == j.end() || !format->is_string() || format->get<std::string>() != kRecordFormat)
        throw Fail{"not a Sourcekeeper record (the first line names no \"sourcekeeper-replay\" format)"};
    // The range is left wide so that a version this build does not read gets the message below,
    // which names it, and not "out of range".
    const long long version = whole(member(j, "version"), "the version", 0, kI64Max);
    if (version != kRecordVersion && version != kRecordVersionBeforeReseed)
        throw Fail{"a record of version " + std::to_string(version) + "; this build reads versions " +
                   std::to_string(kRecordVersionBeforeReseed) + " and " + std::to_string(kRecordVersion)};
    RecordHeader h;
    h.version = static_cast<int>(version);
    const json& seed = member(j, "seed");
    // Not read through whole(), whose long long ends at 2^63-1: a seed uses all 64 bits, and a
    // larger one would be refused.
    if (!seed.is_number_unsigned())
        throw Fail{"the seed is not a whole number from 0 to 2^64-1"};
    h.seed = seed.get<std::uint64_t>();
    h.scene = static_cast<int>(whole(member(j, "scene"), "the scene", 0, 2));
    h.autoplay = boolean(member(j, "autoplay"), "autoplay");
    h.headless = boolean(member(j, "headless"), "headless");
    const json& data = member(j, "data");
    const json& game = member(j, "game");
    const json& rules = member(j, "rules");
    if (!data.is_string() || !game.is_string() || !rules.is_string())
        throw Fail{"the header's data digest, game version or rules digest is not a string"};
    h.data_digest = data.get<std::string>();
    h.game_version = game.get<std::string>();
    h.rules = rules.get<std::string>();
    // They go into messages: short, and of the characters a version or digest has.
    for (const std::string* text : {&h.data_digest, &h.game_version, &h.rules})
        if (text->empty() || text->size() > kLongestName ||
            text->find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+-_") !=
                std::string::npos)
            throw Fail{"the header's data digest, game version or rules digest is not a short name"};
    const json& start = member(j, "start");
    if (!start.is_object())
        throw Fail{"the header's start files are not an object"};
    // Looks up the known names instead of walking the record's keys, so a name from the record
    // never becomes a file name, and the files come out in the order of kStartFiles.
    for (const char* name : kStartFiles) {
        const auto file = start.find(name);
        if (file == start.end())
            continue;
        const std::optional<std::string> bytes =
            file->is_string() ? base64_decode(file->get<std::string>()) : std::nullopt;
        if (!bytes || bytes->size() > kLongestStartFile)
            throw Fail{std::string("the header's ") + name + " is not base64 of at most 64 kB"};
        h.start_files.emplace_back(name, *bytes);
    }
    // Each known name found added one file, so a difference means a key outside the list: three
    // keys, one of them unknown, give 2 against 3.
    if (h.start_files.size() != start.size())
        throw Fail{"the header's start files hold one that no data directory has"};
    // parse_recording checks the digest when this is set. A header without "start" was refused
    // above, so each decoded header has it, even when no file is in it.
    h.has_start = true;
    return h;
}

RunResult decode_result(const json& j) {
    // Five keys here and five successful lookups below together prove that the object holds these
    // and no others.
    if (!j.is_object() || j.size() != 5)
        throw Fail{"the end line's result is not an object of score, waves, kills, time and trace"};
    RunResult r;
    r.score = within(member(j, "score"), "the claimed score", 0.0, 1e30);
    r.waves = whole(member(j, "waves"), "the claimed waves", 0, kI32Max);
    r.kills = whole(member(j, "kills"), "the claimed kills", 0, kI64Max);
    r.time = within(member(j, "time"), "the claimed time", 0.0, 1e30);
    const json& trace = member(j, "trace");
    // Lower-case digits only: "A" to "F" are refused.
    if (!trace.is_string() || trace.get<std::string>().size() != 16 ||
        trace.get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos)
        throw Fail{"the claimed trace is not 16 hexadecimal digits"};
    r.trace = trace.get<std::string>();
    return r;
}

// Reads the frames at which runs began, as counts from 0. `frames` is the length of the record,
// from parse_recording's own count or, in claimed_runs, from the end line.
std::vector<std::uint64_t> decode_runs(const json& j, std::size_t frames) {
    if (!j.is_array() || j.size() > frames + 1)
        throw Fail{"the end line's runs are not a list of frames"};
    std::vector<std::uint64_t> runs;
    for (const json& v : j) {
        const auto at = static_cast<std::uint64_t>(whole(v, "a run's first frame", 0, kI64Max));
        // A run may begin at `frames` itself, just past the last frame recorded. With 3 frames,
        // [0, 2, 3] passes, [2, 1] steps back and is refused, and so is [4].
        if (at > frames || (!runs.empty() && at < runs.back()))
            throw Fail{"the end line's runs are not frames of the record, each after the one before"};
        runs.push_back(at);
    }
    return runs;
}

/// The length of the line at `at` up to (not with) its newline, and whether it has one.
std::pair<std::size_t, bool> line_at(std::string_view text, std::size_t at) {
    // In "ab\ncd" the line at 0 gives 2 and true, the one at 3 gives 2 and false. The caller steps
    // over the newline itself.
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? std::pair{text.size() - at, false} : std::pair{end - at, true};
}

/// Whether a line that is not JSON stops where JSON still goes on: a line cut short.
bool ends_early(std::string_view line) {
    // Parses the line again with exceptions on, because the quiet parse in parse_recording does
    // not tell where it stopped.
    try {
        [[maybe_unused]] const json parsed = json::parse(line.begin(), line.end());
    } catch (const json::parse_error& e) {
        // The position counts from 1, and running out of input is reported one past the last byte:
        // {"dt":0.0 has 9 bytes and fails at 10. An error at an earlier byte is damage, not a cut.
        return e.byte == line.size() + 1;
    } catch (const json::exception&) {
    }
    return false;
}

} // namespace

// Gives back a record or a message, never both: `error` is written only on failure. A record
// without an end line also loads, with `complete` left false, as one whose session broke off.
std::optional<Recording> parse_recording(std::string_view text, std::string& error) {
    Recording rec;
    std::size_t number = 0;
    bool have_header = false;
    double last_dt = 0.0;
    try {
        for (std::size_t at = 0; at < text.size();) {
            const auto [length, newline] = line_at(text, at);
            ++number;
            // Checked before anything is made of it: a line of hundreds of megabytes is not copied.
            if (length > kLongestLine)
                throw Fail{"the line is longer than a record's lines are"};
            const std::string_view line = text.substr(at, length);
            at += length + (newline ? 1 : 0);
            // Blank lines are skipped but counted, so the numbers in messages match an editor's,
            // and they may follow the end line. The "\r" is what a blank line with Windows line
            // ends leaves; at the end of other lines JSON takes it as white space.
            if (line.empty() || line == "\r")
                continue;
            if (rec.complete)
                throw Fail{"there is more after the end line"};
            // The last argument turns exceptions off: a bad line comes back as a discarded value.
            const json j = json::parse(line.begin(), line.end(), nullptr, false);
            if (j.is_discarded()) {
                // The last line, cut short by a crash while it was written: what came before plays.
                if (!newline && have_header && ends_early(line)) {
                    // Leaves the loop with the frames read so far and `complete` false. A last
                    // line that lacks nothing but its newline does not come here: it parses and
                    // counts like the others.
                    rec.torn_line = number;
                    break;
                }
                // A cut line can reach this only before the header is read, since with a header it
                // left the loop above; hence the message about the header.
                throw Fail{!newline && ends_early(line) ? "the header is cut short" : "the line is not JSON"};
            }
            if (!have_header) {
                rec.header = decode_header(j);
                have_header = true;
                // Recomputed from the decoded files, so a start file changed inside the record is
                // noticed before any frame is read.
                if (rec.header.has_start && start_digest(rec.header.start_files) != rec.header.data_digest)
                    throw Fail{"the header's start files are not the ones its digest is of"};
                continue;
            }
            // "end" is what tells this line from a frame; no frame may have a key of that name.
            if (j.is_object() && j.contains("end")) {
                const long long frames = whole(j["end"], "the end line's frame count", 0, kI64Max);
                // Catches lines lost or added in the middle, which would each still parse: an end
                // line of 120 over 119 frames is refused.
                if (static_cast<std::size_t>(frames) != rec.frames.size())
                    throw Fail{"the end line counts " + std::to_string(frames) +
                               " frames, the record holds " + std::to_string(rec.frames.size())};
                rec.claimed = decode_result(member(j, "result"));
                // Records of the earlier version have no list of runs; for them rec.runs stays
                // empty.
                const bool with_runs = rec.header.version >= kRecordVersion;
                if (with_runs)
                    rec.runs = decode_runs(member(j, "runs"), rec.frames.size());
                // The lookups above found the needed keys, so a larger count means an extra one:
                // end, result and runs make 3, without runs 2.
                if (j.size() != (with_runs ? 3u : 2u))
                    throw Fail{with_runs
                                   ? "the end line holds more than the frame count, the result and the runs"
                                   : "the end line holds more than the frame count and the result"};
                rec.complete = true;
                continue;
            }
            rec.frames.push_back(decode_frame(j, last_dt, rec.frames.empty()));
            // Taken from the decoded frame, so a time that was itself repeated carries on to the
            // next frame.
            last_dt = rec.frames.back().dt;
        }
    } catch (const Fail& f) {
        error = "line " + std::to_string(number) + ": " + f.why;
        return std::nullopt;
    }
    // Reached by a text with nothing in it but blank lines, which the loop passes without an
    // error.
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
    if (!rec)
        error = "the record " + path + " does not load: " + error;
    return rec;
}

// Gives one JSON object as text, or an empty string for a type that is not recorded. The window,
// the timestamp and the pressed state are left out; decode_event works the last out again from the
// type.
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
    default:
        // Types not listed above, SDL_QUIT among them, are not recorded; frame_line drops them on
        // seeing the empty string.
        return {};
    }
    return j.dump();
}

// Reads the runs from the last line without decoding the frames. Whatever goes wrong gives an
// empty list, which therefore cannot be told from a record whose list is empty.
std::vector<std::uint64_t> claimed_runs(std::string_view text) {
    // end_line finishes with a newline; without this step the text after the last one would be
    // empty.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    const std::size_t at = text.rfind('\n');
    const std::string_view last = at == std::string_view::npos ? text : text.substr(at + 1);
    if (last.size() > kLongestLine)
        return {};
    const json j = json::parse(last.begin(), last.end(), nullptr, false);
    // A line that did not parse is a discarded value and no object, so it leaves here too, as does
    // a last line that is a frame.
    if (!j.is_object() || !j.contains("end") || !j.contains("runs"))
        return {};
    try {
        // The runs are checked against the count the end line states; unlike parse_recording, this
        // does not compare it with the frames present.
        return decode_runs(j["runs"],
                           static_cast<std::size_t>(whole(j["end"], "the frame count", 0, kI64Max)));
    } catch (const Fail&) {
        return {};
    }
}

std::string header_line(const RecordHeader& header, int version) {
    // The digests are this build's and of the files carried, whatever was given.
    json start = json::object();
    for (const auto& [name, bytes] : header.start_files)
        start[name] = base64_encode(bytes);
    const json h = {{"format", kRecordFormat},
                    {"version", version},
                    {"seed", header.seed},
                    {"scene", header.scene},
                    {"autoplay", header.autoplay},
                    {"headless", header.headless},
                    {"data", start_digest(header.start_files)},
                    {"start", std::move(start)},
                    {"game", SK_VERSION},
                    {"rules", game::rules_digest()}};
    // dump() without an indent writes a single line and escapes newlines within strings, so the
    // one added here is the only one, as a format read line by line needs.
    return h.dump() + "\n";
}

std::string end_line(std::uint64_t frames, const RunResult& r, const std::vector<std::uint64_t>* runs) {
    const json claimed = {
        {"score", r.score}, {"waves", r.waves}, {"kills", r.kills}, {"time", r.time}, {"trace", r.trace}};
    json end = {{"end", frames}, {"result", claimed}};
    // Null leaves the key out, as the earlier version requires. A pointer to an empty list still
    // writes "runs":[], because decoding the current version fails without the key.
    if (runs)
        end["runs"] = *runs;
    return end.dump() + "\n";
}

// Writes just what the frame has, so a frame without input or a new time is {}. The caller decides
// on `with_dt`, since one frame cannot know the time before it.
std::string frame_line(const InputFrame& f, bool with_dt) {
    json j = json::object();
    if (with_dt)
        j["dt"] = f.dt;
    // The first assignment creates the "a" object, so a frame without axes gets no such key; "b"
    // works the same way.
    for (const auto& [name, v] : f.axes)
        j["a"][name] = v;
    for (const auto& [name, code] : f.buttons)
        j["b"][name] = code;
    if (f.pointer)
        j["p"] = {f.pointer->x, f.pointer->y};
    if (f.pointer_held)
        j["ph"] = *f.pointer_held;
    if (f.touches) {
        json list = json::array();
        for (const Touch& t : *f.touches)
            list.push_back({t.finger_id, static_cast<int>(t.phase), t.position.x, t.position.y});
        j["t"] = std::move(list);
    }
    if (f.window)
        j["w"] = {f.window->x, f.window->y};
    if (f.screen)
        j["s"] = {f.screen->x, f.screen->y};
    if (!f.events.empty()) {
        json list = json::array();
        // encode_event gives text, so it is parsed back to sit in the list as an object and not as
        // a quoted string. If none of the events is of a recorded kind, the list is written empty,
        // which decode_frame accepts.
        for (const SDL_Event& e : f.events)
            if (std::string line = encode_event(e); !line.empty())
                list.push_back(json::parse(line));
        j["e"] = std::move(list);
    }
    return j.dump() + "\n";
}

std::string encode_recording(const Recording& rec) {
    std::string text = header_line(rec.header, rec.header.version);
    // No frame time the reader accepts is negative, so the first frame always differs from this
    // and gets the "dt" that decode_frame demands.
    double last_dt = -1.0;
    for (const InputFrame& f : rec.frames) {
        // The exact comparison is meant: the reader reuses the earlier value bit for bit, so even
        // the smallest change has to be written. Times of 0.016, 0.016 and 0.02 put "dt" on the
        // first and third lines.
        text += frame_line(f, f.dt != last_dt);
        last_dt = f.dt;
    }
    // A record that broke off gets no end line, so it reads back as incomplete. The test on the
    // version has to match the one in parse_recording, which counts the keys of this line.
    if (rec.complete)
        text += end_line(rec.frames.size(), rec.claimed,
                         rec.header.version >= kRecordVersion ? &rec.runs : nullptr);
    return text;
}

} // namespace sk::app
