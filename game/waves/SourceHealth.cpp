#include "game/waves/SourceHealth.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"

namespace sk::game {

void SourceHealth::on_created() {
    const float x = SaveScript->SourceMultiplier * MaxHealth;
    ObjectHealth = x;
    MaxHealth = x;
    if (slider)
        slider->set_max_value(x);
    PlayerScript = scene().find_object_of_type<PlayerMovemnt>();
}

void SourceHealth::on_update() {
    if (slider)
        slider->set_value(ObjectHealth);
}

void SourceHealth::GotHit(float value) {
    // Several bullets can reach the Source in one physics step: only the hit that takes it from
    // above 0 to 0 or below ends the run.
    const bool was_intact = ObjectHealth > 0.f;
    ObjectHealth = ObjectHealth - value;
    stop_all_sequences();
    start_sequence(Regen());
    if (ObjectHealth <= 0.f && was_intact) {
        if (PlayerMovemnt* player = PlayerScript.get())
            player->Dead();
        if (DeadText)
            DeadText->set_active(true);
    }
}

Sequence SourceHealth::Regen() {
    co_await wait(3.5f);
    while (ObjectHealth < MaxHealth) {
        ObjectHealth += 5.f;
        if (ObjectHealth > MaxHealth)
            ObjectHealth = MaxHealth;
        co_await wait(1.f);
    }
}

} // namespace sk::game
