/*
 * Follows the spawner's wave count by comparing it with the last one announced; a new wave while
 * the text still shows replaces it and restarts the time.
 */
#include "game/waves/WaveAnnouncement.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/waves/Spawners.h"

namespace sk::game {

bool WaveAnnouncement::showing() const {
    return text && text->object().active_self();
}

void WaveAnnouncement::on_update() {
    const Spawners* s = spawners.get();
    if (!s || !text)
        return;
    const int wave = s->waves_started();
    if (wave > announced_) {
        announced_ = wave;
        text->set_text("WAVE " + std::to_string(wave));
        text->object().set_active(true);
        left_ = kShowSeconds;
        // This frame's delta is not taken off, so the time starts running with the next update.
        return;
    }
    if (left_ <= 0.f)
        return;
    left_ -= runtime().clock().delta_time();
    if (left_ <= 0.f)
        text->object().set_active(false);
}

} // namespace sk::game
