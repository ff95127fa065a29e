/*
 * Plays the object's fade animation and books its removal, both from the creation call.
 */
#include "game/player/DashControl.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sk::game {

void DashControl::on_created() {
    object().get<Animator>()->play("DashAnimation");
    scene().remove(object(), 3.f);
}

} // namespace sk::game
