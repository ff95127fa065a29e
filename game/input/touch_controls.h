#pragma once
// The game's touch controls: the stick in the lower left ("Horizontal"); jump ("Jump"), fire
// ("Vertical" = 1 while held), dash (its operation, which counts taps) and pick up ("PickUp" = 1
// while held) in the lower right, sized and spaced for thumbs.
#include <functional>

#include "engine/ui/on_screen_controls.h"
#include "game/content/tags.h" // the buttons' names

namespace sk::game::input {

/// `on_dash` runs on every press of the dash button.
ui::OnScreenLayout touch_layout(std::function<void()> on_dash);

/// Builds touch_layout in the scene; they hide while the player uses keys or a gamepad
/// (ui::ControlsByDevice).
ui::OnScreenControls add_touch_controls(Scene& scene, std::function<void()> on_dash);

} // namespace sk::game::input
