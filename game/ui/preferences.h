#pragma once
// The player's device choices that the progress record has no field for: the size and the
// opacity of the on-screen controls, a frame-rate cap, the vibration switch, how much the view
// may move (motion) and whether a raced run's ghost is shown. They live in
// "Settings.json" beside the save file (whose format is fixed), written whole and atomically on
// every change. A missing, damaged or unreadable file gives the defaults; a damaged one is kept
// (as "Settings.json.bad") when the next change replaces it, and one that could not be read is
// never replaced in that session. A value of the wrong kind is named in the log; one out of range
// is taken into range, so a hand-edited file cannot break the controls.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/service.h"
#include "game/input/touch_layout.h"

namespace sk {
class Object;
class Runtime;
struct Viewport;
namespace ui {
struct OnScreenControls;
}
} // namespace sk

namespace sk::game {

struct PlayerPreferences {
    static constexpr float kMinControlSize = 0.6f;
    static constexpr float kMaxControlSize = 1.5f;
    static constexpr float kMinControlOpacity = 0.2f;
    /// The caps a player can choose; 0 follows the display (vsync).
    static constexpr int kFrameRateCaps[] = {0, 30, 60, 120};

    /// Scale of every on-screen control (buttons and stick), 1 as laid out.
    float control_size = 1.f;
    float control_opacity = 0.85f;
    int frame_rate_cap = 0;
    bool vibration = true;
    /// How much the view may move: full, reduced (shakes at half their amplitude, no flashes) or
    /// off (no shake, no flash). A file without it loads as the system's default (system_motion).
    enum class Motion { Full, Reduced, Off };
    Motion motion = Motion::Full;
    /// Whether the arena shows the ghost of a run raced against (GhostCube).
    bool ghosts = true;
    /// Where the on-screen controls sit (the layout editor's): the default arrangement unless the
    /// player placed them.
    input::ControlLayout layout{};

    /// Each value taken into its range; a cap that is not offered becomes 0.
    PlayerPreferences clamped() const;
    bool operator==(const PlayerPreferences&) const = default;
};

/// The runtime's copy of the preferences and their file.
class Preferences final : public RuntimeService {
  public:
    static constexpr const char* kFileName = "Settings.json";

    /// Reads the file in `data_dir` (defaults when it is missing, damaged or unreadable, with a line
    /// for the last two).
    explicit Preferences(std::filesystem::path data_dir);

    const PlayerPreferences& get() const { return values_; }
    /// Takes the new values (clamped) and writes the file when they changed; false when it could
    /// not be written or was unreadable (an error line; the values are kept for this run).
    bool set(const PlayerPreferences& values);

    std::filesystem::path file() const { return dir_ / kFileName; }

    static PlayerPreferences read(const std::filesystem::path& data_dir);
    static bool write(const std::filesystem::path& data_dir, const PlayerPreferences& values);

  private:
    enum class FileState { Good, Damaged, Unreadable };
    struct Loaded {
        PlayerPreferences values;
        FileState state = FileState::Good;
    };
    static Loaded load(const std::filesystem::path& data_dir);

    std::filesystem::path dir_;
    PlayerPreferences values_;
    FileState state_ = FileState::Good;
};

/// The motion a file without the field starts at: "reduced" in a browser whose system asks for
/// reduced motion (prefers-reduced-motion), "full" everywhere else.
PlayerPreferences::Motion system_motion();
/// "full", "reduced" or "off", as the file keeps it.
std::string_view motion_name(PlayerPreferences::Motion m);
/// The share of a shake's amplitude the view moves by: 1, 0.5 or 0.
float shake_scale(PlayerPreferences::Motion m);
/// Whether brief flashes of light are shown (only at full motion).
bool flashes_shown(PlayerPreferences::Motion m);

/// The runtime's preferences, read from its data directory on first use.
Preferences& preferences(Runtime& runtime);

/// Sets the controls' opacity and places them (and the pause button, when given) for the viewport.
void apply_control_preferences(const ui::OnScreenControls& controls, const PlayerPreferences& values,
                               const Viewport& viewport, Object* pause = nullptr);

} // namespace sk::game
