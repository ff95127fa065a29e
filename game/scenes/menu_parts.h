#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
// The pieces every scene's menus are made of: the scene flow (Music on the sound catalogue's
// object, the ButtonLevelController, the scene-change cover), buttons that click, panels that
// open and close through their animation states, the sound and music switches, the settings
// screen, and the arena's pause button and panel.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "game/content/tags.h" // the names the pieces are found by

namespace sk {
class Animator;
class Runtime;
class Object;
class Scene;
namespace ui {
class Button;
class FocusScope;
class Text;
class Widget;
} // namespace ui
} // namespace sk

namespace sk::game {

class AudioManager;
class ButtonLevelController;
class HighScore;
struct Hud;
struct SetRun;

namespace menu {

inline constexpr glm::vec4 kGreen{0.24f, 0.82f, 0.5f, 1.f};
inline constexpr glm::vec4 kBlue{0.3f, 0.5f, 1.f, 1.f};
inline constexpr glm::vec4 kPurple{0.58f, 0.45f, 0.85f, 1.f};
inline constexpr glm::vec4 kRed{0.93f, 0.36f, 0.45f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.82f, 0.3f, 1.f};
inline constexpr glm::vec4 kCard{0.11f, 0.08f, 0.26f, 1.f};
inline constexpr glm::vec4 kCaption{0.8f, 0.8f, 1.f, 0.75f};
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

// On a compact (phone-sized) screen, see Viewport::compact: the least side of a control and the
// least gap between two, in canvas units. At the phones' 0.38 to 0.40 points a unit they come to
// 48 and 8 points or more.
inline constexpr float kCompactControl = 130.f;
inline constexpr float kCompactGap = 24.f;

// The switches' pictures (painted on first use).
inline constexpr std::string_view kSoundOn = "icon_sound_on";
inline constexpr std::string_view kSoundOff = "icon_sound_off";
inline constexpr std::string_view kMusicOn = "icon_music_on";
inline constexpr std::string_view kMusicOff = "icon_music_off";
inline constexpr std::string_view kPauseIcon = "icon_pause";

/// The scene's music (the catalogue's "Music" entry, which the music slider restarts) on the
/// catalogue's object, and the ButtonLevelController on an object of its own.
ButtonLevelController& add_scene_flow(Scene& scene, HighScore& record, AudioManager& audio);

/// The cover that hides a scene change: it fades out when the scene starts and back in on the
/// controller's "Trigger", in real time. Drawn over everything, so build it last.
Animator& add_transition_cover(Scene& scene, ButtonLevelController& controller);

/// What Escape and a phone's back button do in this scene: the leading screen's back (see
/// focus_screen), or `on_back` when no screen leads or it has none.
void add_back_key(Scene& scene, std::function<void()> on_back);

/// Makes `screen` workable by keys and a gamepad: `first` takes the focus when it opens, `back`
/// is what Escape and the gamepad's B do while it leads.
ui::FocusScope& focus_screen(Object& screen, ui::Widget* first, std::function<void()> back);

/// A rounded button with a caption that plays the tap sound when tapped.
ui::Button& add_button(Scene& scene, Object& parent, std::string_view name, std::string label,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                       float font_size = 40.f);

/// A line of text.
ui::Text& add_text(Scene& scene, Object& parent, std::string_view name, std::string line, float font_size,
                   glm::vec4 color, bool bold = false);

/// A screen-filling panel, hidden, that dims what is under it and catches its taps, with a card
/// of `card_size` in the middle (returned). Its Animator holds "AboutScreenAnim" (open) and
/// "AboutScreenGoBack" (close); its FocusScope (focus_screen) is the caller's to fill in.
Object& add_panel(Scene& scene, std::string_view name, glm::vec2 card_size, Object** panel = nullptr);

/// The sound and music switches side by side, `offset` from `anchor` of the parent (the pair's
/// centre; `compact_offset` on a compact screen, where each is kCompactControl big), each showing the
/// record's flag and flipping it on a tap.
void add_sound_switches(Scene& scene, Object& parent, HighScore& record, glm::vec2 anchor, glm::vec2 offset,
                        float size, glm::vec2 compact_offset);

/// The settings screen (hidden; its BACK button hides it again) and, on an object of its own
/// that is active from the start, its Settings component. Returns the screen's panel.
Object& add_settings_screen(Scene& scene, HighScore& record, AudioManager& audio);

/// The RUNS screen (hidden; CLOSE hides it again): the totals and the finished runs kept in the
/// data directory, with WATCH where the runtime's RunKeeper can play one. Returns its panel.
Object& add_runs_screen(Scene& scene);

/// The DAILY screen (hidden; CLOSE hides it again): today's run and the scored run of each day
/// kept, with PLAY where the runtime can play set runs. Returns its panel; it opens by itself
/// when the menu is back from a daily run.
Object& add_daily_screen(Scene& scene);
/// The daily run of the day `now` (seconds since 1970) falls on (UTC), for the player whose data
/// directory is `data_dir`.
SetRun daily_run(const std::filesystem::path& data_dir, std::int64_t now);
/// Asks for the day's run in the player's runtime; its outcome is kept in "daily/". False when
/// set runs cannot be played here.
bool start_daily_run(Runtime& own, std::int64_t now);

/// The arena's menus: the pause button and panel (resume, main menu, the switches), the death
/// screen's buttons, the pause when the app loses focus, and the scene flow. `controls` (the
/// on-screen controls) hide while the panel shows.
void add_arena_menus(Scene& scene, HighScore& record, AudioManager& audio, const Hud& hud, Object* controls);

/// Paints the menus' pictures into the scene's runtime's texture registry, once.
void register_menu_icons(Scene& scene);

} // namespace menu
} // namespace sk::game
