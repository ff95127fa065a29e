/*
 * Builds the screen on which the touch controls are rearranged, and leaves it hidden until
 * something activates its root. A LayoutEditor on the root holds pointers to the preview pictures,
 * the size slider and one handle per control. The handles, the slider and the buttons do no layout
 * work themselves: their callbacks pass an index, a position or a value to the editor.
 */
#include "game/scenes/layout_editor_screen.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/upright_column.h"
#include "game/scenes/menu_parts.h"
#include "game/ui/LayoutEditor.h"
#include "game/ui/LayoutHandle.h"
#include "game/ui/TurnSidewaysCover.h"

namespace sk::game::menu {

Object& add_layout_editor(Scene& scene) {
    Object& root = scene.create(kLayoutEditor);
    // The arena's backdrop over the whole screen, catching every tap meant for what is under it.
    auto& backdrop = root.add<ui::Image>(kWhite);
    backdrop.set_picture("background");
    backdrop.stretch();
    backdrop.set_fills_screen(true);
    backdrop.set_raycast_target(true);
    auto& editor = root.add<LayoutEditor>();

    // The three preview pictures get no place or size here, only a pointer in the editor.
    auto& floor = scene.create("PreviewFloor", &root).add<ui::Image>(glm::vec4(0.16f, 0.12f, 0.32f, 1.f));
    editor.Floor = &floor;
    auto& player = scene.create("PreviewPlayer", &root).add<ui::Image>(kWhite);
    player.set_picture("player");
    editor.Player = &player;
    auto& source = scene.create("PreviewSource", &root).add<ui::Image>(kWhite);
    source.set_picture("source");
    editor.Source = &source;

    // The tools along the top middle, clear of the pause button's corner.
    Object& bar = scene.create("Tools", &root);
    auto& tools = bar.add<ui::Image>(glm::vec4(0.02f, 0.01f, 0.08f, 0.7f));
    tools.set_corner_radius(30.f);
    // The contents keep a margin of 30 on both sides: the DONE button ends at 810 + 320 = 1130, as
    // does the slider at 340 + 790, of 1160.
    tools.place({0.5f, 0.f}, {0.f, 24.f}, {1160.f, 230.f});
    tools.set_raycast_target(true);
    ui::Button& mirror =
        add_button(scene, bar, "LayoutMirror", "MIRROR", kBlue, {0.f, 0.f}, {30.f, 24.f}, {320.f, 88.f});
    ui::Button& reset =
        add_button(scene, bar, "LayoutReset", "RESET", kPurple, {0.f, 0.f}, {380.f, 24.f}, {320.f, 88.f});
    ui::Button& done =
        add_button(scene, bar, "LayoutDone", "DONE", kGreen, {0.f, 0.f}, {810.f, 24.f}, {320.f, 88.f});
    auto& caption = add_text(scene, bar, "SizeCaption", "JUMP SIZE", 32.f, kCaption, true);
    caption.set_alignment(ui::HAlign::Left);
    caption.place({0.f, 0.f}, {30.f, 140.f}, {300.f, 60.f});
    auto& size = scene.create("LayoutSizeSlider", &bar).add<ui::Slider>();
    // The slider counts in percent of a control's size, so with whole numbers a scale of 1.25
    // would stand at 125.
    size.set_min_value(100.f * input::ControlPlace::kMinSize);
    size.set_max_value(100.f * input::ControlPlace::kMaxSize);
    size.set_whole_numbers(true);
    size.set_color(kGold);
    size.set_track_color({0.f, 0.f, 0.f, 0.45f});
    size.place({0.f, 0.f}, {340.f, 150.f}, {790.f, 40.f});
    editor.SizeSlider = &size;
    editor.SizeCaption = &caption;

    for (std::size_t i = 0; i < input::kControlCount; ++i) {
        const input::Control c = input::kControls[i];
        Object& o = scene.create("Layout" + std::string(input::control_key(c)), &root);
        auto& h = o.add<LayoutHandle>();
        h.Label = std::string(input::control_label(c));
        h.Square = c == input::Control::Pause;
        // The index is captured by value because the loop variable is gone when a handle is
        // grabbed; it must match the order of kControls and Handles.
        h.OnGrab = [&editor, i] { editor.Select(i); };
        // A drag moves just the handle; the editor gets the position on the drop.
        h.OnMove = [&h](glm::vec2 centre) { h.set_offset(centre); };
        h.OnDrop = [&editor, i](glm::vec2 centre) { editor.Drop(i, centre); };
        editor.Handles[i] = &h;
    }

    size.on_value_committed().add([&editor](float v) { editor.Resize(v); });
    mirror.on_click().add([&editor] { editor.Mirror(); });
    reset.on_click().add([&editor] { editor.Reset(); });
    // DONE only hides the screen and passes nothing on, so each change must already have reached
    // the editor through its own callback.
    done.on_click().add([&root] { root.set_active(false); });
    // Keys and a gamepad reach its tools; Escape or B is DONE.
    focus_screen(root, &done, [&done] { done.click(); });
    // It shapes the sideways arena: upright it asks for the phone to be turned.
    root.get<ui::UprightColumn>()->set_enabled(false);
    add_turn_sideways_cover(scene, &root, nullptr, {});
    root.set_active(false);
    return root;
}

} // namespace sk::game::menu
