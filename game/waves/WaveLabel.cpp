/*
 * Polls the spawner's wave count into a text.
 */
#include "game/waves/WaveLabel.h"

#include <algorithm>
#include <string>

#include "engine/ui/text.h"
#include "game/waves/Spawners.h"

namespace sk::game {

int WaveLabel::Shown(int waves_started) {
    return std::max(1, waves_started);
}

void WaveLabel::on_started() {
    // shown_ starts at 0 and Shown gives at least 1, so the first call with both pointers set
    // writes.
    on_update();
}

void WaveLabel::on_update() {
    const Spawners* s = spawners.get();
    if (!s || !text)
        return;
    const int n = Shown(s->waves_started());
    if (n == shown_)
        return;
    shown_ = n;
    text->set_text(std::to_string(n));
}

} // namespace sk::game
