#pragma once
// Gives a sound or music switch the icon of the record's flag when the switch is created, so a
// switch never shows "on" for a sound that is off. SwapSoundAndMusic swaps it from then on.
#include <string>

#include "engine/core/component.h"

namespace sk::game {

class HighScore;

class SwitchIcon final : public Component {
  public:
    // Scene data.
    HighScore* SaveScript = nullptr;
    /// "Sound" or "Music": the record's flag the icon shows.
    std::string Flag;
    std::string OpenPicture;
    std::string ClosePicture;

    /// Sets the picture of the image on its own object.
    void on_created() override;
};

} // namespace sk::game
