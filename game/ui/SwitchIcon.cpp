/*
 * Picks the picture from the record's flag; any Flag other than "Music" shows the sound's state.
 */
#include "game/ui/SwitchIcon.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/progress/HighScore.h"

namespace sk::game {

void SwitchIcon::on_created() {
    const bool open = Flag == "Music" ? SaveScript->Music : SaveScript->Sound;
    object().get<ui::Image>()->set_picture(open ? OpenPicture : ClosePicture);
}

} // namespace sk::game
