/*
 * Asks the platform on every update and fills or empties the line.
 */
#include "game/ui/StorageNotice.h"

#include "engine/platform/data_dir.h"
#include "engine/ui/text.h"

namespace sk::game {

void StorageNotice::on_update() {
    if (Line)
        Line->set_text(platform::data_dir_may_be_cleared() ? kLine : "");
}

} // namespace sk::game
