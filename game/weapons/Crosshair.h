#pragma once
// Replaces the system pointer with a sprite that follows it and opens while the pointer is
// pressed. It has no say in aiming. It shows only while the run goes on and the mouse has moved in
// the last moments (a player on keys or a gamepad sees no stray mark), and hides over the on-screen
// controls (a thumb on the stick is not aiming) and while the death screen shows; while the run is
// paused or over, the system pointer comes back for the menus.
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

    /// Real seconds the mark stays after the mouse last moved.
    static constexpr float kShownFor = 2.f;

    void on_created() override;
    void on_update() override;

  private:
    bool over_controls(glm::vec2 canvas) const;

    Sprite* sprite_ = nullptr;
    double moved_at_ = -1e9; // real time of the mouse's last move
    bool cursor_shown_ = false;
};

} // namespace sk::game
