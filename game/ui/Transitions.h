#pragma once
// Marks the object of the scene-change cover. It has no fields and does nothing of its own: the
// cover's Animator plays the transition when ButtonLevelController sets its trigger.
#include "engine/core/component.h"

namespace sk::game {

class Transitions final : public Component {};

} // namespace sk::game
