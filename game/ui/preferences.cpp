#include "game/ui/preferences.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/file_io.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/on_screen_joystick.h"

namespace sk::game {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Takes a value of the right kind; anything else keeps the default. Numbers are read as doubles
// first, so a huge one in a hand-edited file never overflows an int.
template <class T> void take(const json& j, const char* key, T& out) {
    const auto it = j.find(key);
    if (it == j.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            out = it->get<bool>();
    } else if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && std::fabs(v) < 1e6)
            out = static_cast<T>(v);
    }
}

float clamp_or(float v, float lo, float hi, float fallback) {
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

} // namespace

PlayerPreferences PlayerPreferences::clamped() const {
    PlayerPreferences p = *this;
    p.control_size = clamp_or(control_size, kMinControlSize, kMaxControlSize, 1.f);
    p.control_opacity = clamp_or(control_opacity, kMinControlOpacity, 1.f, 1.f);
    if (std::find(std::begin(kFrameRateCaps), std::end(kFrameRateCaps), frame_rate_cap) ==
        std::end(kFrameRateCaps))
        p.frame_rate_cap = 0;
    return p;
}

Preferences::Preferences(fs::path data_dir) : dir_(std::move(data_dir)), values_(read(dir_)) {}

bool Preferences::set(const PlayerPreferences& values) {
    const PlayerPreferences next = values.clamped();
    if (next == values_)
        return true;
    values_ = next;
    return write(dir_, values_);
}

PlayerPreferences Preferences::read(const fs::path& data_dir) {
    const fs::path path = data_dir / kFileName;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return {};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        log::warning("Settings file " + path.string() + " is not usable; using the defaults");
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    const json j = json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        log::warning("Settings file " + path.string() + " is damaged; using the defaults");
        return {};
    }
    PlayerPreferences p;
    take(j, "control_size", p.control_size);
    take(j, "control_opacity", p.control_opacity);
    take(j, "frame_rate_cap", p.frame_rate_cap);
    take(j, "vibration", p.vibration);
    return p.clamped();
}

bool Preferences::write(const fs::path& data_dir, const PlayerPreferences& values) {
    const json j = {{"control_size", values.control_size},
                    {"control_opacity", values.control_opacity},
                    {"frame_rate_cap", values.frame_rate_cap},
                    {"vibration", values.vibration}};
    std::string why;
    const fs::path path = data_dir / kFileName;
    if (!platform::write_file_atomically(path, j.dump(2) + "\n", why)) {
        log::error("Could not write " + path.string() + ": " + why);
        return false;
    }
    return true;
}

Preferences& preferences(Runtime& runtime) {
    if (Preferences* p = runtime.find_service<Preferences>())
        return *p;
    return runtime.emplace_service<Preferences>(runtime.data_dir());
}

void apply_control_preferences(const ui::OnScreenControls& controls, const PlayerPreferences& values) {
    const PlayerPreferences v = values.clamped();
    for (ui::OnScreenButton* b : controls.buttons) {
        // Offsets run from the button's corner, so the cluster grows from it and stays on screen.
        b->set_offset(b->offset() * v.control_size);
        b->set_size(b->size() * v.control_size);
        b->set_opacity(v.control_opacity);
    }
    if (controls.stick) {
        controls.stick->set_radius(controls.stick->radius() * v.control_size);
        controls.stick->set_opacity(v.control_opacity);
    }
}

} // namespace sk::game
