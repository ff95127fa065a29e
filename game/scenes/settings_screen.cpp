// The settings screen of the main menu: graphics quality, the two volumes and the sound and music
// switches (the progress record's), and what players of touch games ask for: the size and opacity
// of the on-screen controls, a frame-rate cap and vibration (the device preferences' file).
#include <array>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/content/tags.h"
#include "game/progress/HighScore.h"
#include "game/scenes/layout_editor_screen.h"
#include "game/scenes/menu_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/LayoutEditor.h"
#include "game/ui/Settings.h"
#include "game/ui/preferences.h"

namespace sk::game::menu {

namespace {

constexpr float kLeft = 100.f;   // the left column, from the card's left edge
constexpr float kRight = 850.f;  // the right column
constexpr float kColumn = 610.f; // a column's width

void caption(Scene& scene, Object& card, const std::string& name, const char* line, glm::vec2 at) {
    auto& t = add_text(scene, card, name, line, 30.f, kCaption, true);
    t.set_alignment(ui::HAlign::Left);
    t.place({0.f, 0.f}, at, {kColumn, 40.f});
}

ui::Slider& slider(Scene& scene, Object& card, const std::string& name, glm::vec2 at, float lo, float hi,
                   glm::vec4 color) {
    auto& s = scene.create(name, &card).add<ui::Slider>();
    s.set_min_value(lo);
    s.set_max_value(hi);
    s.set_whole_numbers(true);
    s.set_color(color);
    s.set_track_color({0.f, 0.f, 0.f, 0.45f});
    s.place({0.f, 0.f}, at, {kColumn - 40.f, 34.f});
    return s;
}

ui::Toggle& toggle(Scene& scene, Object& card, const std::string& name, const char* label, glm::vec2 at,
                   float width, ui::ToggleGroup* group) {
    Object& o = scene.create(name, &card);
    auto& t = o.add<ui::Toggle>();
    t.set_color({1.f, 1.f, 1.f, 0.92f});
    t.set_check_color(kGreen);
    t.place({0.f, 0.f}, at, {width, 64.f});
    if (group)
        t.set_group(group);
    auto& text = add_text(scene, o, "Label", label, 32.f, kWhite, true);
    text.set_alignment(ui::HAlign::Left);
    text.place({0.f, 0.5f}, {80.f, 0.f}, {width - 80.f, 60.f});
    text.set_pivot({0.f, 0.5f});
    return t;
}

} // namespace

Object& add_settings_screen(Scene& scene, HighScore& record, AudioManager& audio) {
    Object* panel = nullptr;
    Object& card = add_panel(scene, kSettingsMenu, {1600.f, 920.f}, &panel);
    add_text(scene, card, "Title", "SETTINGS", 76.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 96.f});

    // The record's choices.
    caption(scene, card, "QualityCaption", "GRAPHICS", {kLeft, 170.f});
    auto& quality = panel->add<ui::ToggleGroup>();
    struct Level {
        const char* label;
        float width;
    };
    constexpr std::array<Level, 3> kLevels{{{"LOW", 170.f}, {"MEDIUM", 250.f}, {"HIGH", 180.f}}};
    std::vector<ui::Toggle*> levels;
    float at = kLeft;
    for (const Level& l : kLevels) {
        levels.push_back(
            &toggle(scene, card, std::string("Quality") + l.label, l.label, {at, 220.f}, l.width, &quality));
        at += l.width + 16.f;
    }
    caption(scene, card, "SoundCaption", "SOUND VOLUME", {kLeft, 330.f});
    ui::Slider& sound = slider(scene, card, "SoundSlider", {kLeft, 385.f}, 0.f, 100.f, kGreen);
    caption(scene, card, "MusicCaption", "MUSIC VOLUME", {kLeft, 470.f});
    ui::Slider& music = slider(scene, card, "MusicSlider", {kLeft, 525.f}, 0.f, 100.f, kBlue);
    caption(scene, card, "SwitchCaption", "SOUND AND MUSIC", {kLeft, 600.f});
    add_sound_switches(scene, card, record, {0.f, 0.f}, {kLeft + 100.f, 705.f}, 104.f);

    // On an object that is active from the start: creating it applies the stored quality level
    // when the scene loads, not when the screen first opens.
    auto& settings = scene.create("Settings").add<Settings>();
    settings.toggles = levels;
    settings.SaveScript = &record;
    settings.Slider1 = &sound;
    settings.Slider2 = &music;
    settings.AU = &audio;
    levels[0]->on_value_changed().add([&settings](bool on) {
        if (on)
            settings.Low();
    });
    levels[1]->on_value_changed().add([&settings](bool on) {
        if (on)
            settings.Med();
    });
    levels[2]->on_value_changed().add([&settings](bool on) {
        if (on)
            settings.High();
    });
    // Live while dragged; saved (and the track restarted) once, when the finger lets go.
    sound.on_value_changed().add([&settings](float) { settings.SliderMoved(1); });
    sound.on_value_committed().add([&settings](float) { settings.SliderValues(1); });
    music.on_value_changed().add([&settings](float) { settings.SliderMoved(2); });
    music.on_value_committed().add([&settings](float) { settings.SliderValues(2); });

    // The device's choices, in their own file.
    Runtime& runtime = scene.runtime();
    const PlayerPreferences now = preferences(runtime).get();
    caption(scene, card, "SizeCaption", "CONTROL SIZE", {kRight, 170.f});
    ui::Slider& size =
        slider(scene, card, "ControlSizeSlider", {kRight, 225.f}, 100.f * PlayerPreferences::kMinControlSize,
               100.f * PlayerPreferences::kMaxControlSize, kGold);
    size.set_value_without_notify(100.f * now.control_size);
    // Shown in the arena only, so nothing to follow live: one write of the file per drag.
    size.on_value_committed().add([&runtime](float v) {
        PlayerPreferences p = preferences(runtime).get();
        p.control_size = v / 100.f;
        preferences(runtime).set(p);
    });
    caption(scene, card, "OpacityCaption", "CONTROL OPACITY", {kRight, 310.f});
    ui::Slider& opacity = slider(scene, card, "ControlOpacitySlider", {kRight, 365.f},
                                 100.f * PlayerPreferences::kMinControlOpacity, 100.f, kGold);
    opacity.set_value_without_notify(100.f * now.control_opacity);
    opacity.on_value_committed().add([&runtime](float v) {
        PlayerPreferences p = preferences(runtime).get();
        p.control_opacity = v / 100.f;
        preferences(runtime).set(p);
    });

    caption(scene, card, "FrameRateCaption", "FRAME RATE", {kRight, 450.f});
    auto& caps = scene.create("FrameRateCaps", &card).add<ui::ToggleGroup>();
    float x = kRight;
    for (int cap : PlayerPreferences::kFrameRateCaps) {
        const std::string label = cap == 0 ? "AUTO" : std::to_string(cap);
        const float width = cap == 0 ? 180.f : 145.f;
        ui::Toggle& t = toggle(scene, card, "FrameRate" + label, label.c_str(), {x, 500.f}, width, &caps);
        x += width + 24.f;
        t.set_is_on_without_notify(cap == now.frame_rate_cap);
        t.on_value_changed().add([&runtime, cap](bool on) {
            if (!on)
                return;
            PlayerPreferences p = preferences(runtime).get();
            p.frame_rate_cap = cap;
            preferences(runtime).set(p);
        });
    }

    caption(scene, card, "VibrationCaption", "VIBRATION", {kRight, 610.f});
    ui::Toggle& vibration = toggle(scene, card, "Vibration", "ON", {kRight, 660.f}, 200.f, nullptr);
    vibration.set_is_on_without_notify(now.vibration);
    vibration.on_value_changed().add([&runtime](bool on) {
        PlayerPreferences p = preferences(runtime).get();
        p.vibration = on;
        preferences(runtime).set(p);
    });

    // The controls' places, on a screen of their own over this one.
    Object& editor = add_layout_editor(scene);
    ui::Button& edit = add_button(scene, card, "EditLayoutButton", "EDIT LAYOUT", kGold, {0.f, 0.f},
                                  {kRight + 240.f, 660.f}, {370.f, 72.f}, 34.f);
    edit.on_click().add([&editor] {
        editor.set_active(true);
        editor.get<LayoutEditor>()->Open();
    });

    ui::Button& back =
        add_button(scene, card, "SettingsBack", "BACK", kPurple, {0.5f, 1.f}, {0.f, -60.f}, {360.f, 96.f});
    back.on_click().add([panel] { panel->set_active(false); });
    return *panel;
}

} // namespace sk::game::menu
