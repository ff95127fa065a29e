/*
 * Switches a background and its object on or off through the object's own active flag, while
 * is_shown() reads the hierarchy's.
 */
#include "engine/ui/panel.h"

#include "engine/core/object.h"

namespace sk::ui {

Panel::Panel() { set_raycast_target(true); }

Panel::Panel(glm::vec4 background) : Image(background) { set_raycast_target(true); }

void Panel::show() { object().set_active(true); }

void Panel::hide() { object().set_active(false); }

bool Panel::is_shown() const { return object().active_in_hierarchy(); }

} // namespace sk::ui
