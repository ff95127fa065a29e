/*
 * Keeps an open flag for sound and one for music, read from the record at the start. Each swap
 * picks the picture opposite to its flag, then flips it, so the order of those two steps matters.
 */
#include "game/ui/SwapSoundAndMusic.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/progress/HighScore.h"

namespace sk::game {

void SwapSoundAndMusic::on_started() {
    soundOpen = SaveScript->Sound;
    MusicOpen = SaveScript->Music;
}

void SwapSoundAndMusic::SwapTextureSound() {
    auto* image = object().get<ui::Image>();
    image->set_picture(soundOpen ? CloseSound : OpenSound);
    soundOpen = !soundOpen;
}

void SwapSoundAndMusic::SwapTextureMusic() {
    auto* image = object().get<ui::Image>();
    image->set_picture(MusicOpen ? CloseMusic : OpenMusic);
    MusicOpen = !MusicOpen;
}

} // namespace sk::game
