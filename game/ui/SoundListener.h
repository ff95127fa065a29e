#pragma once
// Hands the camera's view to the audio system each frame, so that sounds placed left or right of
// the view are heard from that side. On the camera's object.
#include "engine/core/component.h"

namespace sk::game {

class SoundListener final : public Component {
  public:
    void on_started() override;
    void on_update() override;
    void on_removed() override;
};

} // namespace sk::game
