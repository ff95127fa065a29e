#pragma once
// The game's controls: the names its components read from InputState, and which keys and
// controller controls make them (the README lists them for players).
//
//   "Horizontal"  A / D, Left / Right, controller left stick (past its dead zone) or d-pad
//   "Jump"        Space, W, Up, controller A
//   "Vertical"    1 while J or K is held (fire), controller right trigger
//   "Dash"        Left Shift or L, controller B or X (a button: the arena binds it to the dash)
//   "PickUp"      1 while E is held, controller Y or left trigger
//   "Pause"       controller Start (Escape is the scenes' back key)
// and the menus' focus (engine/ui/focus_navigator.h):
//   "UiHorizontal" / "UiVertical"  arrows, WASD, controller d-pad or left stick
//   "UiPress"     Return, Enter, Space, controller A
//   "UiBack"      controller B (Escape is the scenes' back key, which does the same)
#include <string_view>

#include "engine/input/input_bindings.h"

namespace sk::game::input {

inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kJump = "Jump";
/// Fire: an axis, so that a trigger and a held button read alike.
inline constexpr std::string_view kFire = "Vertical";
inline constexpr std::string_view kDash = "Dash";
/// An axis (1 while held), as the gun pickups read it.
inline constexpr std::string_view kPickUp = "PickUp";
inline constexpr std::string_view kPause = "Pause";

/// The table the window loop hands to the input devices.
InputBindings bindings();

} // namespace sk::game::input
