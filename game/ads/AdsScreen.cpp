/*
 * Switches a screen between two groups of objects; ScreenStart() and Greetings() each set both
 * groups, so either can be called from any state, and Greetings() also schedules the closing
 * animation.
 */
#include "game/ads/AdsScreen.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace sk::game {

void AdsScreen::ScreenStart() {
    for (Object* o : ToDisable)
        o->set_active(true);
    for (Object* o : ToOpen)
        o->set_active(false);
}

void AdsScreen::Greetings() {
    for (Object* o : ToDisable)
        o->set_active(false);
    for (Object* o : ToOpen)
        o->set_active(true);
    invoke("Animation", 1.f, [this] { Animation(); });
}

void AdsScreen::Animation() {
    object().get<Animator>()->play("AdScreenAnim");
}

} // namespace sk::game
