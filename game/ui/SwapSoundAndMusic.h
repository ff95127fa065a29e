#pragma once
// The icon of a sound or music switch: each tap swaps the image on its own object between the
// open and the closed picture. It changes no flag; the switch's tap also calls
// HighScore.ModifySound, which does.
#include <string>

#include "engine/core/component.h"

namespace sk::game {

class HighScore;

class SwapSoundAndMusic final : public Component {
  public:
    // Scene data: picture names of the four icons, and the record.
    std::string OpenSound;
    std::string CloseSound;
    std::string OpenMusic;
    std::string CloseMusic;
    HighScore* SaveScript = nullptr;

    /// Takes which icons show from the record's flags; the pictures stay as the scene set them.
    void on_started() override;

    void SwapTextureSound();
    void SwapTextureMusic();

    bool sound_open() const { return soundOpen; }
    bool music_open() const { return MusicOpen; }

  private:
    bool soundOpen = true;
    bool MusicOpen = true;
};

} // namespace sk::game
