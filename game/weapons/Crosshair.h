#pragma once
// Replaces the system pointer with a sprite that follows it and opens while the pointer is
// pressed. It has no say in aiming.
#include <string>

#include "engine/core/component.h"

namespace sk {
class Sprite;
}

namespace sk::game {

class Crosshair final : public Component {
  public:
    /// Pictures (texture names): while pressed, and otherwise.
    std::string open;
    std::string close;

    void on_created() override;
    void on_update() override;

  private:
    Sprite* sprite_ = nullptr;
};

} // namespace sk::game
