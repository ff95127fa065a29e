#pragma once
// Plays a catalogue entry when its button is tapped, unless sound is switched off.
#include <string>

#include "engine/core/component.h"

namespace sk::game {

class HighScore;
class AudioManager;

class ButtonSound final : public Component {
public:
    /// The entry to play; set in the scene.
    std::string SoundName;
    /// Found by type when created.
    HighScore* SaveScript = nullptr;
    AudioManager* AU = nullptr;

    void on_created() override;
    /// Bound to the button's tap.
    void OnTap();
};

} // namespace sk::game
