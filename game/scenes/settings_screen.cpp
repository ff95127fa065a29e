// The settings screen of the main menu: graphics quality, the two volumes and the sound and music
// switches (the progress record's), and what players of touch games ask for: the size and opacity
// of the on-screen controls, a frame-rate cap, vibration, motion and ghosts (the device preferences'
// file).
#include <array>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/rumble.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/content/tags.h"
#include "game/progress/HighScore.h"
#include "game/scenes/layout_editor_screen.h"
#include "game/scenes/menu_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CodeEntry.h"
#include "game/ui/LayoutEditor.h"
#include "game/ui/ProgressTransfer.h"
#include "game/ui/Settings.h"
#include "game/ui/StorageNotice.h"
#include "game/ui/preferences.h"

namespace sk::game::menu {

namespace {

constexpr float kLeft = 100.f;   // the left column, from the card's left edge
constexpr float kRight = 850.f;  // the right column
// The left column ends at 100 + 610 = 710, which leaves 140 units before the right one; that one
// ends at 1460, 140 short of the 1600-unit card.
constexpr float kColumn = 610.f; // a column's width
constexpr float kValueWidth = 120.f; // a slider's value, right of its track

// On a compact screen: the card fills the screen; two columns of rows, each a caption and a
// thumb-sized control.
constexpr glm::vec2 kCompactCard{1860.f, 1040.f};
// The columns span 60 to 900 and 960 to 1800, with 60 units between them and at either edge of the
// 1860-unit card. A change to one of the three numbers must keep that sum.
constexpr float kCompactLeft = 60.f, kCompactRight = 960.f, kCompactColumn = 840.f;
constexpr float kCompactTop = 120.f, kCompactRow = 190.f, kCompactCaption = 44.f;
constexpr float kCompactBox = 90.f; // a toggle's drawn box; the whole row height takes the tap

// Rows count from 0: row 2 of the left column has its caption at {60, 120 + 2 * 190} = {60, 500},
// and its control 44 units lower, at {60, 544}.
glm::vec2 compact_caption_at(float column, int row) {
    return {column, kCompactTop + kCompactRow * static_cast<float>(row)};
}
glm::vec2 compact_control_at(float column, int row) {
    return compact_caption_at(column, row) + glm::vec2(0.f, kCompactCaption);
}

// A left-aligned heading over a control, placed for both layouts. On a compact screen it is 4
// units shorter than the caption band, which keeps it off the control below.
ui::Text& caption(Scene& scene, Object& card, const std::string& name, const char* line, glm::vec2 at,
             glm::vec2 compact_at) {
    auto& t = add_text(scene, card, name, line, 30.f, kCaption, true);
    t.set_alignment(ui::HAlign::Left);
    t.place({0.f, 0.f}, at, {kColumn, 40.f});
    t.place_compact({0.f, 0.f}, compact_at, {kCompactColumn, kCompactCaption - 4.f});
    return t;
}

// Builds a slider that works in whole percent, with its value written beside it. Callers that
// store a fraction multiply by 100 on the way in and divide by 100 on the way out. It starts with
// no value of its own, so the caller or the component it is handed to has to set one.
ui::Slider& slider(Scene& scene, Object& card, const std::string& name, glm::vec2 at, glm::vec2 compact_at,
                   float lo, float hi, glm::vec4 color) {
    auto& s = scene.create(name, &card).add<ui::Slider>();
    s.set_min_value(lo);
    s.set_max_value(hi);
    s.set_whole_numbers(true);
    s.set_color(color);
    s.set_track_color({0.f, 0.f, 0.f, 0.45f});
    // The track is 610 - 120 - 40 = 450 wide. The value starts 40 units past it and is 80 wide, so
    // the pair ends at 570, inside the column.
    s.place({0.f, 0.f}, at, {kColumn - kValueWidth - 40.f, 34.f});
    // The handle's room at either end stays inside the column.
    s.place_compact({0.f, 0.f}, compact_at + glm::vec2(kCompactControl * 0.5f, 0.f),
                    {kCompactColumn - kValueWidth - kCompactControl, kCompactControl});
    s.set_compact_track_height(40.f);
    // The value beside the track, as a percentage (every slider here sets one).
    auto& value = add_text(scene, s.object(), "Value", "", 32.f, kWhite, true);
    value.set_alignment(ui::HAlign::Left);
    value.place({1.f, 0.5f}, {40.f, 0.f}, {kValueWidth - 40.f, 44.f}); // clear of the handle
    value.set_pivot({0.f, 0.5f});
    value.place_compact({1.f, 0.5f}, {kCompactControl * 0.5f + 16.f, 0.f}, {kValueWidth, 50.f});
    value.set_compact_pivot({0.f, 0.5f});
    // Rounded, not cut off: a fraction times 100 may land just under the whole number, and
    // 84.99999 has to read 85%, not 84%.
    s.show_value_in(&value, [](float v) { return std::to_string(static_cast<int>(std::lround(v))) + "%"; });
    return s;
}

// A tick box with its label as a child text. The label is the child that the vibration and ghosts
// switches look up later to write ON or OFF, so a second text under this object could be taken for
// it.
ui::Toggle& toggle(Scene& scene, Object& card, const std::string& name, const char* label, glm::vec2 at,
                   float width, ui::ToggleGroup* group, glm::vec2 compact_at, float compact_width) {
    Object& o = scene.create(name, &card);
    auto& t = o.add<ui::Toggle>();
    t.set_color({1.f, 1.f, 1.f, 0.92f});
    t.set_check_color(kGreen);
    t.place({0.f, 0.f}, at, {width, 64.f});
    t.place_compact({0.f, 0.f}, compact_at, {compact_width, kCompactControl});
    t.set_compact_box(kCompactBox);
    // Choices that exclude one another share a group; a switch that stands alone passes null.
    if (group)
        t.set_group(group);
    auto& text = add_text(scene, o, "Label", label, 32.f, kWhite, true);
    text.set_alignment(ui::HAlign::Left);
    text.place({0.f, 0.5f}, {80.f, 0.f}, {width - 80.f, 60.f});
    text.set_pivot({0.f, 0.5f});
    // The label starts 20 units after the drawn box and takes what is left of the width: LOW, 220
    // wide on a compact screen, keeps 220 - 90 - 20 = 110 for its text.
    text.place_compact({0.f, 0.5f}, {kCompactBox + 20.f, 0.f}, {compact_width - kCompactBox - 20.f, 60.f});
    text.set_compact_pivot({0.f, 0.5f});
    return t;
}

// The cycle behind the MOTION button: Full, Reduced, Off, then Full again. A value added to the
// enum would fall through to Full until it is given a place here.
PlayerPreferences::Motion next_motion(PlayerPreferences::Motion m) {
    using M = PlayerPreferences::Motion;
    return m == M::Full ? M::Reduced : m == M::Reduced ? M::Off : M::Full;
}

// Turns the motion's name into capitals for the button.
std::string motion_label(PlayerPreferences::Motion m) {
    std::string s(motion_name(m));
    // Plain ASCII arithmetic, right only for the letters a to z: 'o' becomes 'O', but a space, a
    // digit or a capital in a motion's name would come out as another character.
    for (char& c : s)
        c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A centred, wrapping text for hints and messages. The width is fixed at 1200, so the card must be
// wider than that, and `height` has to leave room for as many lines as the text may wrap to.
ui::Text& line(Scene& scene, Object& card, const std::string& name, std::string text, float y, float height,
               float font_size = 30.f) {
    auto& t = add_text(scene, card, name, std::move(text), font_size, kCaption);
    t.set_wrap(true);
    t.place({0.5f, 0.f}, {0.f, y}, {1200.f, height});
    return t;
}

// EXPORT, IMPORT and RESTORE, each a screen over the settings, and the comparison both end in.
ProgressTransfer& add_transfer_screens(Scene& scene, HighScore& record) {
    // The handlers below capture this component by reference, and it in turn holds pointers to the
    // panels, texts and buttons they act on. All of them belong to the one scene; none may be
    // destroyed alone while a button can still be pressed.
    auto& transfer = scene.create("ProgressTransfer").add<ProgressTransfer>();
    transfer.SaveScript = &record;

    // add_panel returns the card, to which the widgets are added, and gives the panel through its
    // last argument. The panel is what gets switched on and off, so that is what the component
    // keeps.
    Object& moves = add_panel(scene, "ProgressMenu", {900.f, 720.f}, &transfer.MovesPanel);
    add_text(scene, moves, "Title", "PROGRESS", 68.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 60.f}, {800.f, 90.f});
    // A button and the ProgressTransfer method it calls, as a pointer to member, so that one loop
    // can build and wire all three.
    struct Move {
        const char* name;
        const char* label;
        void (ProgressTransfer::*open)();
    };
    constexpr Move kMoves[] = {{"ExportButton", "EXPORT", &ProgressTransfer::Export},
                               {"ImportButton", "IMPORT", &ProgressTransfer::OpenImport},
                               {"RestoreButton", "RESTORE", &ProgressTransfer::OpenRestore}};
    ui::Button* first = nullptr;
    for (std::size_t i = 0; i < std::size(kMoves); ++i) {
        // The buttons start 120 units apart, at 170, 290 and 410; at 96 high that leaves 24
        // between them.
        auto& b = add_button(scene, moves, kMoves[i].name, kMoves[i].label, kBlue, {0.5f, 0.f},
                             {0.f, 170.f + 120.f * static_cast<float>(i)}, {520.f, 96.f});
        // The method pointer is copied into the handler: the table and the loop's index are gone
        // by the time the button is pressed.
        b.on_click().add([&transfer, open = kMoves[i].open] { (transfer.*open)(); });
        if (!first)
            first = &b;
    }
    auto& away =
        add_button(scene, moves, "ProgressClose", "CLOSE", kPurple, {0.5f, 1.f}, {0.f, -50.f}, {340.f, 96.f});
    away.on_click().add([&transfer] { transfer.MovesPanel->set_active(false); });
    // The last argument presses CLOSE rather than hiding the panel itself, so both ways out run
    // the same handlers. The other screens here do the same with their own closing button.
    focus_screen(*transfer.MovesPanel, first, [&away] { away.click(); });

    Object& code = add_panel(scene, "ExportMenu", {1400.f, 640.f}, &transfer.ExportPanel);
    add_text(scene, code, "Title", "TRANSFER CODE", 68.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 60.f}, {900.f, 90.f});
    line(scene, code, "Hint",
         "On the other device: SETTINGS, PROGRESS, IMPORT, then type or paste this code.", 140.f, 50.f);
    // The code and file lines start empty; the component keeps pointers to them so that it can
    // write them when there is a code to show.
    transfer.CodeLine = &add_text(scene, code, "Code", "", 38.f, kGold, true);
    transfer.CodeLine->set_wrap(true);
    transfer.CodeLine->place({0.5f, 0.f}, {0.f, 210.f}, {1240.f, 130.f});
    transfer.FileLine = &line(scene, code, "File", "", 350.f, 90.f, 26.f);
    add_button(scene, code, "ExportCopy", "COPY", kBlue, {0.5f, 1.f}, {-200.f, -50.f}, {340.f, 96.f})
        .on_click()
        .add([&transfer] { transfer.CopyCode(); });
    auto& done =
        add_button(scene, code, "ExportClose", "CLOSE", kPurple, {0.5f, 1.f}, {200.f, -50.f}, {340.f, 96.f});
    done.on_click().add([&transfer] { transfer.ExportPanel->set_active(false); });
    focus_screen(*transfer.ExportPanel, &done, [&done] { done.click(); });

    Object& in = add_panel(scene, "ImportMenu", {1400.f, 700.f}, &transfer.ImportPanel);
    add_text(scene, in, "Title", "IMPORT", 68.f, kWhite, true).place({0.5f, 0.f}, {0.f, 60.f}, {900.f, 90.f});
    // The field is one object with a dark box, a child text and the CodeEntry. The entry has to be
    // given the text it writes to before it is used.
    Object& field = scene.create("CodeField", &in);
    auto& box = field.add<ui::Image>(glm::vec4(0.f, 0.f, 0.f, 0.45f));
    box.set_corner_radius(16.f);
    box.place({0.5f, 0.f}, {0.f, 150.f}, {1240.f, 150.f});
    auto& typed = add_text(scene, field, "Typed", "", 36.f, kGold, true);
    typed.set_wrap(true);
    typed.stretch(16.f);
    transfer.Entry = &field.add<CodeEntry>();
    transfer.Entry->Field = &typed;
    transfer.ImportMessage = &line(scene, in, "Message", "", 320.f, 130.f);
    auto& check =
        add_button(scene, in, "ImportCheck", "CHECK", kGreen, {0.5f, 1.f}, {-450.f, -50.f}, {260.f, 96.f});
    check.on_click().add([&transfer] { transfer.CheckCode(); });
    // PASTE goes to the entry field itself, while CHECK, FROM FILE and CANCEL go through the
    // transfer component; pasting alone therefore does not check the code.
    add_button(scene, in, "ImportPaste", "PASTE", kBlue, {0.5f, 1.f}, {-150.f, -50.f}, {260.f, 96.f})
        .on_click()
        .add([&transfer] { transfer.Entry->paste(); });
    add_button(scene, in, "ImportFile", "FROM FILE", kBlue, {0.5f, 1.f}, {150.f, -50.f}, {260.f, 96.f})
        .on_click()
        .add([&transfer] { transfer.ImportFile(); });
    auto& cancel =
        add_button(scene, in, "ImportCancel", "CANCEL", kPurple, {0.5f, 1.f}, {450.f, -50.f}, {260.f, 96.f});
    cancel.on_click().add([&transfer] { transfer.ImportPanel->set_active(false); });
    focus_screen(*transfer.ImportPanel, &check, [&cancel] { cancel.click(); });

    Object& list = add_panel(scene, "RestoreMenu", {1300.f, 900.f}, &transfer.RestorePanel);
    add_text(scene, list, "Title", "RESTORE", 68.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 60.f}, {900.f, 90.f});
    transfer.RestoreMessage = &line(scene, list, "Message", "", 120.f, 50.f);
    // The buttons are built without a label. Each goes into RestoreSlots in the order of its
    // index, so the number handed to ChooseCopy(i) is also the button's place in that list; both
    // must keep the same order.
    for (int i = 0; i < 6; ++i) {
        auto& slot = add_button(scene, list, "RestoreSlot" + std::to_string(i), "", kBlue, {0.5f, 0.f},
                                {0.f, 240.f + 92.f * static_cast<float>(i)}, {1100.f, 80.f}, 32.f);
        slot.on_click().add([&transfer, i] { transfer.ChooseCopy(i); });
        transfer.RestoreSlots.push_back(&slot);
    }
    auto& leave =
        add_button(scene, list, "RestoreClose", "CLOSE", kPurple, {0.5f, 1.f}, {0.f, -50.f}, {340.f, 96.f});
    leave.on_click().add([&transfer] { transfer.RestorePanel->set_active(false); });
    // Uses the first slot, so this has to come after the loop that fills RestoreSlots.
    focus_screen(*transfer.RestorePanel, transfer.RestoreSlots[0], [&leave] { leave.click(); });

    Object& both = add_panel(scene, "CompareMenu", {1500.f, 820.f}, &transfer.ComparePanel);
    add_text(scene, both, "Title", "WHICH RECORD?", 64.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 60.f}, {900.f, 90.f});
    // Two columns from the card's left edge, as the settings' own.
    constexpr float kColumns[] = {110.f, 790.f};
    // The heading of this device's column never changes and needs no pointer kept; the other one
    // starts empty and is kept, as are both record texts.
    auto& head = add_text(scene, both, "CurrentHead", "THIS DEVICE", 36.f, kGold, true);
    transfer.OtherHead = &add_text(scene, both, "OtherHead", "", 36.f, kGold, true);
    transfer.CurrentColumn = &add_text(scene, both, "CurrentRecord", "", 32.f, kWhite);
    transfer.OtherColumn = &add_text(scene, both, "OtherRecord", "", 32.f, kWhite);
    // Gives both columns one layout: pass 0 places this device's heading and record, pass 1 the
    // other's.
    for (int i = 0; i < 2; ++i) {
        ui::Text& top = i == 0 ? head : *transfer.OtherHead;
        top.set_alignment(ui::HAlign::Left);
        // The columns run from 110 to 710 and from 790 to 1390, with 80 units between them and 110
        // left at the right of the 1500-unit card, the same as at its left.
        top.place({0.f, 0.f}, {kColumns[i], 150.f}, {600.f, 50.f});
        ui::Text& column = i == 0 ? *transfer.CurrentColumn : *transfer.OtherColumn;
        column.set_alignment(ui::HAlign::Left, ui::VAlign::Top);
        column.set_wrap(true);
        column.place({0.f, 0.f}, {kColumns[i], 215.f}, {600.f, 340.f});
    }
    transfer.CompareMessage = &line(scene, both, "Message", "", 570.f, 80.f);
    auto& keep = add_button(scene, both, "CompareKeep", "KEEP THIS DEVICE'S", kGreen, {0.5f, 1.f},
                            {-340.f, -50.f}, {600.f, 96.f}, 36.f);
    keep.on_click().add([&transfer] { transfer.KeepCurrent(); });
    add_button(scene, both, "CompareTake", "TAKE THE OTHER", kRed, {0.5f, 1.f}, {340.f, -50.f}, {600.f, 96.f},
               36.f)
        .on_click()
        .add([&transfer] { transfer.Confirm(); });
    // Keeping is what a stray press should do.
    focus_screen(*transfer.ComparePanel, &keep, [&keep] { keep.click(); });
    return transfer;
}

} // namespace

// Builds the screen and wires it in two ways. The quality and volume controls go through the
// Settings component, which works on `record` and `audio`; the device's choices are written to the
// preferences straight from their own handlers. Both arguments and the runtime are captured or
// stored by reference, so they must outlive the screen. Returns the whole panel, not the card.
Object& add_settings_screen(Scene& scene, HighScore& record, AudioManager& audio) {
    Object* panel = nullptr;
    Object& card = add_panel(scene, kSettingsMenu, {1600.f, 920.f}, &panel);
    // add_panel was given the wide size only; this sets the card's size for a compact screen, on
    // which the compact positions below depend.
    card.get<ui::Image>()->place_compact({0.5f, 0.5f}, {0.f, 0.f}, kCompactCard);
    auto& title = add_text(scene, card, "Title", "SETTINGS", 76.f, kWhite, true);
    title.place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 96.f});
    title.place_compact({0.5f, 0.f}, {0.f, 20.f}, {900.f, 90.f});

    // The record's choices.
    caption(scene, card, "QualityCaption", "GRAPHICS", {kLeft, 170.f}, compact_caption_at(kCompactLeft, 0));
    // The quality levels have this group to themselves, and the frame-rate caps another: in one
    // shared group, choosing a cap would clear the chosen quality.
    auto& quality = panel->add<ui::ToggleGroup>();
    struct Level {
        const char* label;
        float width;
    };
    constexpr std::array<Level, 3> kLevels{{{"LOW", 170.f}, {"MEDIUM", 250.f}, {"HIGH", 180.f}}};
    constexpr std::array<float, 3> kCompactLevels{220.f, 300.f, 240.f};
    std::vector<ui::Toggle*> levels;
    // Runs along the row as the toggles are added: LOW at 100, MEDIUM at 100 + 170 + 16 = 286,
    // HIGH at 286 + 250 + 16 = 552. The compact position runs beside it with its own widths and
    // gap.
    float at = kLeft;
    glm::vec2 compact_at = compact_control_at(kCompactLeft, 0);
    // The order of kLevels matters beyond the layout: the handlers below take levels 0, 1 and 2 as
    // Low, Med and High, and Settings receives the same list.
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        const Level& l = kLevels[i];
        levels.push_back(&toggle(scene, card, std::string("Quality") + l.label, l.label, {at, 220.f}, l.width,
                                 &quality, compact_at, kCompactLevels[i]));
        at += l.width + 16.f;
        compact_at.x += kCompactLevels[i] + kCompactGap;
    }
    caption(scene, card, "SoundCaption", "SOUND VOLUME", {kLeft, 330.f}, compact_caption_at(kCompactLeft, 1));
    ui::Slider& sound = slider(scene, card, "SoundSlider", {kLeft, 385.f},
                               compact_control_at(kCompactLeft, 1), 0.f, 100.f, kGreen);
    caption(scene, card, "MusicCaption", "MUSIC VOLUME", {kLeft, 470.f}, compact_caption_at(kCompactLeft, 2));
    ui::Slider& music = slider(scene, card, "MusicSlider", {kLeft, 525.f},
                               compact_control_at(kCompactLeft, 2), 0.f, 100.f, kBlue);
    caption(scene, card, "SwitchCaption", "SOUND AND MUSIC", {kLeft, 600.f},
            compact_caption_at(kCompactLeft, 3));
    // The compact offset comes to one control and half a gap across, which is the middle of two
    // controls side by side, and half a control down.
    add_sound_switches(scene, card, record, {0.f, 0.f}, {kLeft + 100.f, 705.f}, 104.f,
                       compact_control_at(kCompactLeft, 3) +
                           glm::vec2(kCompactControl * 0.5f + kCompactGap * 0.5f + kCompactControl * 0.5f,
                                     kCompactControl * 0.5f));

    // On an object that is active from the start: creating it applies the stored quality level
    // when the scene loads, not when the screen first opens.
    auto& settings = scene.create("Settings").add<Settings>();
    // Settings finds its controls through these members, so they are filled before any handler
    // that calls it is attached.
    settings.toggles = levels;
    settings.SaveScript = &record;
    settings.Slider1 = &sound;
    settings.Slider2 = &music;
    settings.AU = &audio;
    // A toggle reports being switched off as well as on. Without the test, the level that is being
    // left would apply itself too.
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
    // The number names the slider and has to agree with the members set above: 1 is the sound,
    // held in Slider1, and 2 the music, held in Slider2.
    sound.on_value_committed().add([&settings](float) { settings.SliderValues(1); });
    music.on_value_changed().add([&settings](float) { settings.SliderMoved(2); });
    music.on_value_committed().add([&settings](float) { settings.SliderValues(2); });

    // The device's choices, in their own file.
    Runtime& runtime = scene.runtime();
    // A snapshot used only to set the controls' first state. The handlers must not capture it,
    // since it goes stale with the first change.
    const PlayerPreferences now = preferences(runtime).get();
    caption(scene, card, "SizeCaption", "CONTROL SIZE", {kRight, 170.f},
            compact_caption_at(kCompactRight, 0));
    ui::Slider& size =
        slider(scene, card, "ControlSizeSlider", {kRight, 225.f}, compact_control_at(kCompactRight, 0),
               100.f * PlayerPreferences::kMinControlSize, 100.f * PlayerPreferences::kMaxControlSize, kGold);
    // The preference is a fraction and the slider a percentage: 0.85 shows as 85. Set without
    // notifying, because showing a stored value is not a change by the player.
    size.set_value_without_notify(100.f * now.control_size);
    // Shown in the arena only, so nothing to follow live: one write of the file per drag.
    size.on_value_committed().add([&runtime](float v) {
        // Reads the current preferences, changes one field and writes them all back. Starting from
        // the values the screen was built with would undo the other changes made since: vibration
        // switched off a moment ago would come back on with the next drag of this slider.
        PlayerPreferences p = preferences(runtime).get();
        p.control_size = v / 100.f;
        preferences(runtime).set(p);
    });
    caption(scene, card, "OpacityCaption", "CONTROL OPACITY", {kRight, 310.f},
            compact_caption_at(kCompactRight, 1));
    ui::Slider& opacity =
        slider(scene, card, "ControlOpacitySlider", {kRight, 365.f}, compact_control_at(kCompactRight, 1),
               100.f * PlayerPreferences::kMinControlOpacity, 100.f, kGold);
    opacity.set_value_without_notify(100.f * now.control_opacity);
    // Saved on release, as the size is, and from a fresh read for the same reason.
    opacity.on_value_committed().add([&runtime](float v) {
        PlayerPreferences p = preferences(runtime).get();
        p.control_opacity = v / 100.f;
        preferences(runtime).set(p);
    });

    caption(scene, card, "FrameRateCaption", "FRAME RATE", {kRight, 450.f},
            compact_caption_at(kCompactRight, 2));
    auto& caps = scene.create("FrameRateCaps", &card).add<ui::ToggleGroup>();
    float x = kRight;
    glm::vec2 compact_cap = compact_control_at(kCompactRight, 2);
    // A cap of 0 is shown as AUTO. The widths follow the label's length: on a compact screen AUTO
    // gets 240, a cap of three digits 200 and one of two digits 170.
    for (int cap : PlayerPreferences::kFrameRateCaps) {
        const std::string label = cap == 0 ? "AUTO" : std::to_string(cap);
        const float width = cap == 0 ? 180.f : 145.f;
        const float compact_width = cap == 0 ? 240.f : cap >= 100 ? 200.f : 170.f;
        ui::Toggle& t = toggle(scene, card, "FrameRate" + label, label.c_str(), {x, 500.f}, width, &caps,
                               compact_cap, compact_width);
        // Both running positions move on by the width just used and a gap, so the list of caps can
        // change without placing the toggles by hand, as long as the row still fits its column.
        x += width + 24.f;
        compact_cap.x += compact_width + kCompactGap;
        // Marks the stored cap. If the stored number is not in the list, no toggle is marked here.
        t.set_is_on_without_notify(cap == now.frame_rate_cap);
        // The cap is captured by value, since the loop variable changes with each toggle. The
        // toggle that is switched off returns early, so it cannot store its own cap over the newly
        // chosen one.
        t.on_value_changed().add([&runtime, cap](bool on) {
            if (!on)
                return;
            PlayerPreferences p = preferences(runtime).get();
            p.frame_rate_cap = cap;
            preferences(runtime).set(p);
        });
    }

    auto& vibration_caption = caption(scene, card, "VibrationCaption", "VIBRATION", {kRight, 610.f},
                                      compact_caption_at(kCompactRight, 3));
    ui::Toggle& vibration = toggle(scene, card, "Vibration", "ON", {kRight, 660.f}, 200.f, nullptr,
                                   compact_control_at(kCompactRight, 3), 260.f);
    // A switch that would do nothing is not shown (a browser without a vibrator).
    if (!Rumble::platform_can_vibrate()) {
        // The caption and switch are hidden rather than left out, so the code below can set and
        // wire them the same way on every platform.
        vibration_caption.object().set_active(false);
        vibration.object().set_active(false);
    }
    vibration.set_is_on_without_notify(now.vibration);
    // The label says the switch's state.
    ui::Text& vibration_label = *vibration.object().get_in_children<ui::Text>(true);
    vibration_label.set_text(now.vibration ? "ON" : "OFF");
    // The label and the stored preference have a handler each; setting the first state without
    // notifying runs neither, which is why the label is also written by hand above.
    vibration.on_value_changed().add(
        [&vibration_label](bool on) { vibration_label.set_text(on ? "ON" : "OFF"); });
    vibration.on_value_changed().add([&runtime](bool on) {
        PlayerPreferences p = preferences(runtime).get();
        p.vibration = on;
        preferences(runtime).set(p);
    });

    // Beside the vibration switch: one button that steps through full, reduced and off.
    caption(scene, card, "MotionCaption", "MOTION", {kRight + 250.f, 610.f},
            compact_caption_at(kCompactRight + 300.f, 3));
    ui::Button& motion = add_button(scene, card, "Motion", motion_label(now.motion), kBlue, {0.f, 0.f},
                                    {kRight + 250.f, 660.f}, {330.f, 64.f}, 32.f);
    motion.place_compact({0.f, 0.f}, compact_control_at(kCompactRight + 300.f, 3), {330.f, kCompactControl});
    ui::Text* motion_text = motion.object().get_in_children<ui::Text>(true);
    // The button shows the setting in force, not the one a press would bring: with Full stored, a
    // press saves Reduced and then writes that name. The text comes from the same copy that was
    // saved, so the two agree.
    motion.on_click().add([&runtime, motion_text] {
        PlayerPreferences p = preferences(runtime).get();
        p.motion = next_motion(p.motion);
        preferences(runtime).set(p);
        motion_text->set_text(motion_label(p.motion));
    });

    // Beside the sound switches: whether a raced run's ghost is shown in the arena.
    // Level with the switches' middle and near them, so that a move right from the music switch
    // comes here before the buttons below.
    caption(scene, card, "GhostsCaption", "GHOSTS", {kLeft + 370.f, 600.f},
            compact_caption_at(kCompactLeft + 480.f, 3));
    // At 64 high from 673, its middle falls on 673 + 32 = 705, the height given to the sound and
    // music switches above.
    ui::Toggle& ghosts = toggle(scene, card, "Ghosts", "ON", {kLeft + 370.f, 673.f}, 180.f, nullptr,
                                compact_control_at(kCompactLeft + 480.f, 3), 260.f);
    ghosts.set_is_on_without_notify(now.ghosts);
    ui::Text& ghosts_label = *ghosts.object().get_in_children<ui::Text>(true);
    ghosts_label.set_text(now.ghosts ? "ON" : "OFF");
    // As with vibration, the label follows the switch, and the preference is changed on a fresh
    // copy.
    ghosts.on_value_changed().add([&runtime, &ghosts_label](bool on) {
        ghosts_label.set_text(on ? "ON" : "OFF");
        PlayerPreferences p = preferences(runtime).get();
        p.ghosts = on;
        preferences(runtime).set(p);
    });

    // Empty unless the browser may clear the progress.
    auto& notice = add_text(scene, card, "StorageNotice", "", 26.f, kCaption, false);
    notice.place({0.5f, 1.f}, {0.f, -12.f}, {1400.f, 40.f});
    // The component sits on the card and is given the text it writes; the line stays empty until
    // it does.
    card.add<StorageNotice>().Line = &notice;

    // The controls' places, on a screen of their own over this one.
    Object& editor = add_layout_editor(scene);
    ui::Button& edit = add_button(scene, card, "EditLayoutButton", "EDIT LAYOUT", kGold, {0.5f, 1.f},
                                  {-420.f, -60.f}, {370.f, 96.f}, 34.f);
    edit.place_compact({0.5f, 1.f}, {-440.f, -20.f}, {400.f, kCompactControl});
    // The editor is opened through its Open() on each press, not just made visible. The component
    // is used unchecked, so add_layout_editor must return the very object that carries it.
    edit.on_click().add([&editor] {
        editor.set_active(true);
        editor.get<LayoutEditor>()->Open();
    });

    // The three buttons at the foot share a row: with centres 420 apart and widths of 370, 360 and
    // 370, 55 units stay free between neighbours. On a compact screen 440 apart and 400 wide at
    // the sides leaves 60.
    ui::Button& back =
        add_button(scene, card, "SettingsBack", "BACK", kPurple, {0.5f, 1.f}, {0.f, -60.f}, {360.f, 96.f});
    back.place_compact({0.5f, 1.f}, {0.f, -20.f}, {360.f, kCompactControl});
    back.on_click().add([panel] { panel->set_active(false); });
    // Takes the LOW toggle from the list filled above, and presses BACK for the way out so that
    // there is a single closing handler.
    focus_screen(*panel, levels[0], [&back] { back.click(); });

    // EXPORT, IMPORT and RESTORE, on a screen of their own over this one.
    ProgressTransfer& transfer = add_transfer_screens(scene, record);
    ui::Button& progress = add_button(scene, card, "ProgressButton", "PROGRESS", kBlue, {0.5f, 1.f},
                                      {420.f, -60.f}, {370.f, 96.f}, 34.f);
    progress.place_compact({0.5f, 1.f}, {440.f, -20.f}, {400.f, kCompactControl});
    // Goes through the component instead of switching its panel on here, so whatever OpenMoves()
    // does on opening is not skipped.
    progress.on_click().add([&transfer] { transfer.OpenMoves(); });
    return *panel;
}

} // namespace sk::game::menu
