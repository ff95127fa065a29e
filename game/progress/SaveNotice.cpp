/*
 * Mirrors the record's notice onto a panel at start and on each frame, touching the text or panel
 * only on a difference.
 */
#include "game/progress/SaveNotice.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/progress/progress_record.h"

namespace sk::game {

void SaveNotice::on_started() {
    show();
}

void SaveNotice::on_update() {
    show();
}

void SaveNotice::show() {
    const ProgressRecord* record = runtime().find_service<ProgressRecord>();
    // No record counts as no notice, so the panel is hidden.
    const bool shown = record && !record->notice().empty();
    if (Line && shown && Line->text() != record->notice())
        Line->set_text(record->notice());
    if (Panel && Panel->active_self() != shown)
        Panel->set_active(shown);
}

} // namespace sk::game
