#pragma once
// Touch controls built from a layout: an optional thumb stick and any number of round buttons,
// all under one object so that they show and hide together. The layout is the game's; the
// engine only places what it is given.
//
//   OnScreenLayout layout;
//   layout.stick = OnScreenStickDef{.horizontal_axis = "Steer"};
//   layout.buttons.push_back({.name = "HornButton", .label = "HORN", .offset = {-200.f, -200.f},
//                             .button = "Horn"});
//   OnScreenControls controls = add_on_screen_controls(scene, layout);
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::ui {

class OnScreenJoystick;
class OnScreenButton;

/// The thumb stick: a drag area in the bottom left corner, where a finger places the stick.
struct OnScreenStickDef {
    std::string name = "Joystick";
    /// The axes the stick writes; empty: none.
    std::string horizontal_axis{};
    std::string vertical_axis{};
    /// The drag area's size, in canvas units from the corner.
    glm::vec2 area{720.f, 600.f};
    /// Where the stick rests, in 0..1 of the area.
    glm::vec2 rest{0.42f, 0.6f};
};

struct OnScreenButtonDef {
    /// The button's object name.
    std::string name{};
    std::string label{};
    /// Where `offset` is measured from, in 0..1 of the canvas (x right, y down): the bottom right
    /// corner by default, where thumbs rest on a phone held sideways.
    glm::vec2 anchor{1.f, 1.f};
    /// From the anchor to the button's centre, in canvas units.
    glm::vec2 offset{0.f};
    float diameter = 200.f;
    /// The named button held while a finger holds it; empty: none.
    std::string button{};
    /// The named axis set to `axis_value` while a finger holds it; empty: none.
    std::string axis{};
    float axis_value = 1.f;
    /// Runs on every press (at the start of the next frame); empty: nothing.
    std::function<void()> on_press{};
};

struct OnScreenLayout {
    std::string root_name = "OnScreenControls";
    std::optional<OnScreenStickDef> stick{};
    std::vector<OnScreenButtonDef> buttons{};
};

struct OnScreenControls {
    Object* root = nullptr;
    /// Null when the layout has no stick.
    OnScreenJoystick* stick = nullptr;
    /// In the layout's order.
    std::vector<OnScreenButton*> buttons;

    /// The button whose object has this name, or null.
    OnScreenButton* button(std::string_view name) const;
};

/// Builds the controls in the scene (under `parent`, when given). An empty layout makes only the
/// root object.
OnScreenControls add_on_screen_controls(Scene& scene, const OnScreenLayout& layout, Object* parent = nullptr);

} // namespace sk::ui
