/*
 * Picks one of four clips by sound key and sets it on the object's audio source; Shooting calls
 * this on a gun change and starts the playback itself.
 */
#include "game/weapons/PlayerAudio.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace sk::game {

void PlayerAudio::on_created() {
    Au = object().get<AudioSource>();
}

void PlayerAudio::ChangeSound(std::string_view gunName) {
    const ClipRef* clip = nullptr;
    if (gunName == "ArShot")
        clip = &ArFire;
    else if (gunName == "ShotgunShot")
        clip = &ShotgunFire;
    else if (gunName == "SniperShot")
        clip = &SniperFire;
    else if (gunName == "BazookaShot")
        clip = &BazookaFire;
    if (clip)
        Au->set_clip(*clip);
}

} // namespace sk::game
