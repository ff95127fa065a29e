#pragma once
// Holds the weapon's firing sound: the clip of the current gun on the component's own source.
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sk {
class AudioSource;
}

namespace sk::game {

class PlayerAudio final : public Component {
  public:
    ClipRef ArFire;
    ClipRef ShotgunFire;
    ClipRef SniperFire;
    ClipRef BazookaFire;
    /// Its own audio source, taken when created.
    AudioSource* Au = nullptr;

    void on_created() override;
    /// Sets the clip of a sound key ("ArShot", "ShotgunShot", "SniperShot", "BazookaShot"); any
    /// other key keeps the clip.
    void ChangeSound(std::string_view gunName);
};

} // namespace sk::game
