/*
 * Loads, checks and saves the player's preferences as a JSON file in the data directory, and
 * applies them to the on-screen controls. load turns any file content into usable values plus a
 * state saying whether the file was good, damaged or unreadable. Preferences keeps both, and set
 * uses the state to decide if the file may be overwritten. Values pass through clamped on the way
 * in from the file, on every set and again when applied, so the code behind those points can count
 * on their ranges.
 */
#include "game/ui/preferences.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "engine/render/viewport.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/on_screen_joystick.h"

#ifdef __EMSCRIPTEN__
// Asked for the default only: a choice the player made is kept in the file. At file scope, as
// Emscripten's JS functions must be.
// clang-format off
EM_JS(int, sk_prefers_reduced_motion, (), {
    return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});
// clang-format on
#endif

namespace sk::game {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Takes a value of the right kind; anything else keeps the default, and the log names the key.
// Numbers are read as doubles first, so a huge one in a hand-edited file never overflows an int.
template <class T> void take(const json& j, const char* key, T& out, const std::string& file) {
    const auto it = j.find(key);
    if (it == j.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) {
            out = it->get<bool>();
            return;
        }
        log::warning("Settings file " + file + ": \"" + key + "\" is not true or false; using the default");
    } else {
        if (it->is_number()) {
            const double v = it->get<double>();
            // Converting a double that doesn't fit an int is undefined behaviour, so the size is
            // checked before the cast. For an int, 60.7 becomes 60; 1e9 leaves the default in
            // place.
            if (std::isfinite(v) && std::fabs(v) < 1e6)
                out = static_cast<T>(v);
            return;
        }
        log::warning("Settings file " + file + ": \"" + key + "\" is not a number; using the default");
    }
}

using Motion = PlayerPreferences::Motion;
constexpr Motion kMotions[] = {Motion::Full, Motion::Reduced, Motion::Off};

void take_motion(const json& j, Motion& out, const std::string& file) {
    const auto it = j.find("motion");
    if (it == j.end())
        return;
    // Compared with motion_name, which write also uses, so the spelling read and the spelling
    // written can't drift apart.
    if (it->is_string())
        for (Motion m : kMotions)
            if (it->get<std::string>() == motion_name(m)) {
                out = m;
                return;
            }
    log::warning("Settings file " + file +
                 ": \"motion\" is not \"full\", \"reduced\" or \"off\"; using the default");
}

float clamp_or(float v, float lo, float hi, float fallback) {
    // Every comparison with NaN is false, so std::clamp would hand it straight back; hence the
    // separate test. With the range 0 to 1, 1.7 becomes 1 and NaN becomes the fallback.
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

// {"left_handed": false, "controls": {"stick": {"x": .., "y": .., "size": ..}, ...}}; "controls"
// only once the player placed them. A file from before the editor has none: the default layout.
json layout_json(const input::ControlLayout& layout) {
    json j = {{"left_handed", layout.left_handed}};
    if (layout.custom()) {
        json controls = json::object();
        for (std::size_t i = 0; i < input::kControlCount; ++i) {
            // places[i] belongs to kControls[i]; read_layout fills the list in the same order.
            const input::ControlPlace& p = layout.places[i];
            controls[std::string(input::control_key(input::kControls[i]))] = {
                {"x", p.at.x}, {"y", p.at.y}, {"size", p.size}};
        }
        j["controls"] = controls;
    }
    return j;
}

void read_layout(const json& j, input::ControlLayout& layout, const std::string& file) {
    const auto it = j.find("layout");
    if (it == j.end())
        return;
    if (!it->is_object()) {
        log::warning("Settings file " + file + ": \"layout\" is not an object; using the default");
        return;
    }
    // Taken before the controls, so it is kept even when their layout turns out incomplete.
    take(*it, "left_handed", layout.left_handed, file);
    const auto controls = it->find("controls");
    if (controls == it->end())
        return;
    std::vector<input::ControlPlace> places;
    for (input::Control c : input::kControls) {
        // A "controls" that is not an object ends up at end() like a missing key, so both leave
        // through the same break.
        const auto one =
            controls->is_object() ? controls->find(std::string(input::control_key(c))) : controls->end();
        if (one == controls->end() || !one->is_object())
            break;
        input::ControlPlace p;
        // Negative marks a coordinate as not read, since take leaves its target alone on a missing
        // or wrong value. An entry with only "x": 0.4 keeps y at -1 and ends the loop, while an x
        // of 1.4 passes here and is brought down to 1 by clamped.
        p.at = {-1.f, -1.f};
        take(*one, "x", p.at.x, file);
        take(*one, "y", p.at.y, file);
        take(*one, "size", p.size, file);
        if (p.at.x < 0.f || p.at.y < 0.f)
            break;
        places.push_back(p);
    }
    // All or nothing: one bad control stops the loop early, the count falls short and none of the
    // places are used.
    if (places.size() != input::kControlCount) {
        log::warning("Settings file " + file + ": the controls' layout is incomplete; using the default");
        return;
    }
    layout.places = std::move(places);
}

} // namespace

PlayerPreferences::Motion system_motion() {
#ifdef __EMSCRIPTEN__
    if (sk_prefers_reduced_motion())
        return Motion::Reduced;
#endif
    return Motion::Full;
}

std::string_view motion_name(Motion m) {
    switch (m) {
    case Motion::Reduced:
        return "reduced";
    case Motion::Off:
        return "off";
    case Motion::Full:
        break;
    }
    return "full";
}

float shake_scale(Motion m) {
    // Reduced halves the shake, so a strength of 10 becomes 5, whereas flashes_shown already drops
    // flashes at that level.
    return m == Motion::Full ? 1.f : m == Motion::Reduced ? 0.5f : 0.f;
}

bool flashes_shown(Motion m) {
    return m == Motion::Full;
}

PlayerPreferences PlayerPreferences::clamped() const {
    PlayerPreferences p = *this;
    p.control_size = clamp_or(control_size, kMinControlSize, kMaxControlSize, 1.f);
    p.control_opacity = clamp_or(control_opacity, kMinControlOpacity, 1.f, 1.f);
    // Dropped as a whole before the loop below, so no partial set of places is left for the
    // layout.
    if (!p.layout.places.empty() && !p.layout.custom())
        p.layout.places.clear();
    for (input::ControlPlace& c : p.layout.places) {
        for (int i = 0; i < 2; ++i)
            c.at[i] = clamp_or(c.at[i], 0.f, 1.f, 0.5f);
        c.size = clamp_or(c.size, input::ControlPlace::kMinSize, input::ControlPlace::kMaxSize, 1.f);
    }
    // A cap has to be one of the listed ones; it is not rounded to the nearest but set to 0.
    if (std::find(std::begin(kFrameRateCaps), std::end(kFrameRateCaps), frame_rate_cap) ==
        std::end(kFrameRateCaps))
        p.frame_rate_cap = 0;
    return p;
}

Preferences::Preferences(fs::path data_dir) : dir_(std::move(data_dir)) {
    const Loaded loaded = load(dir_);
    values_ = loaded.values;
    state_ = loaded.state;
}

bool Preferences::set(const PlayerPreferences& values) {
    const PlayerPreferences next = values.clamped();
    // Compared after clamping, so pushing a size past its maximum when it is already there writes
    // nothing. Clamping also removes NaN from the floats it checks, which would never compare
    // equal to itself.
    if (next == values_)
        return true;
    // The new values hold for this session even if saving fails below; a false result speaks of
    // the file only.
    values_ = next;
    if (state_ == FileState::Unreadable) {
        // It may hold the player's own choices: never replaced unseen.
        log::error("Settings are not saved in this session: " + file().string() + " could not be read");
        return false;
    }
    if (state_ == FileState::Damaged) {
        std::string why;
        // The damaged file is set aside before the write, which would otherwise replace its
        // content.
        const fs::path kept = platform::keep_damaged(file(), why);
        if (kept.empty())
            log::error("Could not keep the damaged " + file().string() + ": " + why);
        else
            log::info("The damaged " + file().string() + " is kept as " + kept.string());
    }
    if (!write(dir_, values_))
        return false;
    // Only after a successful write, so the next set goes straight to writing and doesn't set a
    // good file aside.
    state_ = FileState::Good;
    return true;
}

PlayerPreferences Preferences::read(const fs::path& data_dir) {
    return load(data_dir).values;
}

Preferences::Loaded Preferences::load(const fs::path& data_dir) {
    const fs::path path = data_dir / kFileName;
    Loaded loaded;
    // Set before the read, so each early return below carries the system's choice of motion as its
    // default.
    loaded.values.motion = system_motion();
    const platform::FileRead file = platform::read_file(path, kMaxFileBytes);
    if (file.status == platform::ReadStatus::Missing)
        return loaded;
    // A file that is too large goes on from here: it gets a null JSON value below, which is not an
    // object, and so counts as damaged, not unreadable.
    if (!file.ok() && file.status != platform::ReadStatus::TooLarge) {
        log::error("Settings file " + path.string() + " cannot be read (" + platform::describe(file) +
                   "); using the defaults");
        loaded.state = FileState::Unreadable;
        return loaded;
    }
    // With exceptions off, a parse error gives a discarded value, which fails the is_object test
    // as well. Valid JSON of another kind, such as a bare list, is treated the same.
    const json j = file.ok() ? json::parse(file.bytes, nullptr, /*allow_exceptions=*/false) : json();
    if (!j.is_object()) {
        log::warning("Settings file " + path.string() + " is damaged; using the defaults");
        loaded.state = FileState::Damaged;
        return loaded;
    }
    PlayerPreferences p;
    // p is a fresh set of values, so the system's motion has to be put in again before
    // take_motion, which leaves it alone when the key is missing.
    p.motion = system_motion();
    take(j, "control_size", p.control_size, path.string());
    take(j, "control_opacity", p.control_opacity, path.string());
    take(j, "frame_rate_cap", p.frame_rate_cap, path.string());
    take(j, "vibration", p.vibration, path.string());
    take(j, "ghosts", p.ghosts, path.string());
    take_motion(j, p.motion, path.string());
    read_layout(j, p.layout, path.string());
    loaded.values = p.clamped();
    return loaded;
}

bool Preferences::write(const fs::path& data_dir, const PlayerPreferences& values) {
    // The keys must stay the same as those load reads; a renamed one would fall back to its
    // default at the next start.
    const json j = {{"control_size", values.control_size},
                    {"control_opacity", values.control_opacity},
                    {"frame_rate_cap", values.frame_rate_cap},
                    {"vibration", values.vibration},
                    {"motion", std::string(motion_name(values.motion))},
                    {"ghosts", values.ghosts},
                    {"layout", layout_json(values.layout)}};
    std::string why;
    const fs::path path = data_dir / kFileName;
    if (!platform::write_file_atomically(path, j.dump(2) + "\n", why)) {
        log::error("Could not write " + path.string() + ": " + why);
        return false;
    }
    platform::persist_data_dir(); // the browser keeps the settings after each write, as the record
    return true;
}

Preferences& preferences(Runtime& runtime) {
    // The first call creates the service, and with it reads the file; later calls return the same
    // object, so a change made through set is seen by every caller.
    if (Preferences* p = runtime.find_service<Preferences>())
        return *p;
    return runtime.emplace_service<Preferences>(runtime.data_dir());
}

void apply_control_preferences(const ui::OnScreenControls& controls, const PlayerPreferences& values,
                               const Viewport& viewport, Object* pause) {
    // Clamped here too, since the values come from the caller and need not have gone through set.
    const PlayerPreferences v = values.clamped();
    for (ui::OnScreenButton* b : controls.buttons)
        b->set_opacity(v.control_opacity);
    if (controls.stick)
        controls.stick->set_opacity(v.control_opacity);
    input::apply_arrangement(controls, pause, viewport,
                             input::arrangement(viewport, v.control_size, v.layout));
}

} // namespace sk::game
