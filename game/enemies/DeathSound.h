#pragma once
// Keeps an object for as long as its audio source plays, then removes it: an enemy's death clip
// plays on such an object, so the enemy's removal 0.1 s after the fatal hit does not cut it off.
#include "engine/core/component.h"

namespace sk::game {

class DeathSound final : public Component {
  public:
    void on_update() override;
};

} // namespace sk::game
