#pragma once
// The settings' layout editor, a screen of its own over the settings (hidden until opened).
namespace sk {
class Object;
class Scene;
} // namespace sk

namespace sk::game::menu {

inline constexpr const char* kLayoutEditor = "LayoutEditor";

/// The editor's screen (hidden; DONE hides it again). Opening it shows the controls as the arena
/// places them now: activate it, then call its LayoutEditor's Open().
Object& add_layout_editor(Scene& scene);

} // namespace sk::game::menu
