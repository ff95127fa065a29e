/*
 * Sets the player references named through EnemyAI and EnemyShooting to null when they point at an
 * object being removed, or into scene_ when it unloads, so that they do not outlive their target.
 */
#include "game/enemies/class_wide_refs.h"

#include "engine/core/object.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyShooting.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void ClassWideRefs::object_removing(Object& object) {
    if (EnemyAI::player == &object)
        EnemyAI::player = nullptr;
    // PlayerScript refers to a component, so its owning object is compared with the one being
    // removed.
    if (EnemyAI::PlayerScript && &EnemyAI::PlayerScript->object() == &object)
        EnemyAI::PlayerScript = nullptr;
    if (EnemyShooting::Player == &object)
        EnemyShooting::Player = nullptr;
}

void ClassWideRefs::unloading() {
    forget_scene();
}

void ClassWideRefs::forget_scene() {
    if (EnemyAI::player && &EnemyAI::player->scene() == &scene_)
        EnemyAI::player = nullptr;
    if (EnemyAI::PlayerScript && &EnemyAI::PlayerScript->scene() == &scene_)
        EnemyAI::PlayerScript = nullptr;
    if (EnemyShooting::Player && &EnemyShooting::Player->scene() == &scene_)
        EnemyShooting::Player = nullptr;
}

} // namespace sk::game
