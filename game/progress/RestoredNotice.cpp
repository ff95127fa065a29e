/*
 * Opens a panel at scene start when the session's record reports a restored backup, and tells the
 * player how many coins it holds.
 */
#include "game/progress/RestoredNotice.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/progress/number_format.h"
#include "game/progress/progress_record.h"

namespace sk::game {

void RestoredNotice::on_started() {
    ProgressRecord& record = progress_record(runtime());
    const std::string from = record.take_restored_notice();
    if (from.empty() || !Panel)
        return;
    // The line is written before the panel opens; without a Line the panel still opens, with its
    // text untouched.
    if (Line)
        Line->set_text("Your saved progress was damaged, so the backup took its place (" +
                       format_no_decimals(record.data().CoinCount) +
                       " coins). SETTINGS, PROGRESS, RESTORE lists the other copies kept.");
    Panel->set_active(true);
    if (Animator* anim = Panel->get<Animator>())
        anim->play("AboutScreenAnim");
}

} // namespace sk::game
