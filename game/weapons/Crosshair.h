#pragma once
// Replaces the system pointer with a sprite that follows it and opens while the pointer is
// pressed. It has no say in aiming. It hides over the on-screen controls (a thumb on the stick is
// not aiming) and while the death screen shows.
#include <string>

#include <glm/vec2.hpp>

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
    /// Set in the scene; null: nothing hides it.
    Object* Controls = nullptr;
    Object* DeadScreen = nullptr;

    void on_created() override;
    void on_update() override;

  private:
    bool over_controls(glm::vec2 canvas) const;

    Sprite* sprite_ = nullptr;
};

} // namespace sk::game
