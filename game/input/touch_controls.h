#pragma once
// The game's touch controls: the stick in the lower left ("Horizontal"); jump ("Jump"), fire
// ("Vertical" = 1 while held), dash (its operation, which counts taps) and pick up ("PickUp" = 1
// while held) in the lower right, sized and spaced for thumbs.
#include <functional>
#include <string_view>

#include "engine/ui/on_screen_controls.h"

namespace sk::game::input {

/// Object names of the buttons, for finding them in the built controls.
inline constexpr std::string_view kJumpButton = "JumpButton";
inline constexpr std::string_view kFireButton = "FireButton";
inline constexpr std::string_view kDashButton = "DashButton";
inline constexpr std::string_view kPickUpButton = "PickUpButton";

/// `on_dash` runs on every press of the dash button.
ui::OnScreenLayout touch_layout(std::function<void()> on_dash);

/// Builds touch_layout in the scene.
ui::OnScreenControls add_touch_controls(Scene& scene, std::function<void()> on_dash);

} // namespace sk::game::input
