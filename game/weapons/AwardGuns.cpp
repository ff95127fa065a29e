/*
 * Finds the weapon and the sound player once, on creation; from then on the overlap callbacks do
 * the work.
 */
#include "game/weapons/AwardGuns.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "game/content/tags.h"
#include "game/ui/AudioManager.h"
#include "game/weapons/Shooting.h"

namespace sk::game {

void AwardGuns::on_created() {
    shooting = scene().find_object_of_type<Shooting>();
    Au = scene().find_object_of_type<AudioManager>();
    if (object().compare_tag(kAwardTag))
        scene().remove(object(), kLifetime);
}

void AwardGuns::on_trigger_stay(const Contact&) {
    // Read on every overlap step, so a control already held on arrival picks up too.
    ButtonValue = runtime().service<InputState>().axis("PickUp");
    if (ButtonValue > 0.f) {
        if (AudioManager* au = Au.get())
            au->Play("PickUpSound");
        if (Shooting* weapon = shooting.get())
            weapon->ChangeGun(gunName);
        // The pickup goes even when no weapon was found.
        scene().remove(object());
    }
}

void AwardGuns::on_trigger_exit(const Contact&) {
    ButtonValue = 0.f;
}

} // namespace sk::game
