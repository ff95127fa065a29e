#pragma once
// The standard touch controls: the stick in the lower left ("Horizontal"); jump ("Jump"), fire
// ("Vertical" = 1 while held), dash (the bound operation, which counts taps) and pick up
// ("PickUp" = 1 while held) in the lower right. All under one object, to show or hide together.
#include <functional>

namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::ui {

class OnScreenJoystick;
class OnScreenButton;

struct OnScreenControls {
    Object* root = nullptr;
    OnScreenJoystick* stick = nullptr;
    OnScreenButton* jump = nullptr;
    OnScreenButton* fire = nullptr;
    OnScreenButton* dash = nullptr;
    OnScreenButton* pick_up = nullptr;
};

/// Builds the controls in the scene (under `parent`, when given); `on_dash` runs on every press
/// of the dash button.
OnScreenControls add_on_screen_controls(Scene& scene, std::function<void()> on_dash, Object* parent = nullptr);

} // namespace sk::ui
