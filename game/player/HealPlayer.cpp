/*
 * Healing runs as a sequence that entering starts and leaving stops; it also ends itself once the
 * player is at full health or gone.
 */
#include "game/player/HealPlayer.h"

#include <algorithm>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"

namespace sk::game {

void HealPlayer::on_created() {
    PlayerScript = scene().find_object_of_type<PlayerMovemnt>();
}

void HealPlayer::on_trigger_enter(const Contact& c) {
    if (c.other->compare_tag(kPlayerTag))
        start_sequence(Heal());
}

void HealPlayer::on_trigger_exit(const Contact& c) {
    if (c.other->compare_tag(kPlayerTag))
        stop_all_sequences();
}

Sequence HealPlayer::Heal() {
    co_await wait(1.5f);
    for (;;) {
        PlayerMovemnt* player = PlayerScript.get();
        // Checked again after each wait. Once this ends the loop, later damage is not healed until
        // the player steps on again.
        if (!player || !(player->Health < player->MaxHealth))
            break;
        // From 295 of 300 this gives 300, not 303.
        player->Health = std::min(player->Health + 8.f, player->MaxHealth);
        co_await wait(2.f);
    }
}

} // namespace sk::game
