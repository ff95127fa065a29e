#pragma once
// Keeps the on-screen controls placed as the player's preferences say for the screen's shape now:
// placed when the scene starts and again whenever the canvas or its safe area changes (a phone
// turned, a browser window resized).
#include "engine/core/component.h"
#include "engine/render/viewport.h"
#include "engine/ui/on_screen_controls.h"

namespace sk::game {

class TouchLayout final : public Component {
  public:
    ui::OnScreenControls Controls;
    /// The pause button; null: left where it is.
    Object* Pause = nullptr;

    /// Places them for the screen as it is now.
    void place();
    void on_update() override;

  private:
    glm::vec2 canvas_{0.f};
    glm::vec2 safe_min_{0.f};
    glm::vec2 safe_max_{0.f};
};

} // namespace sk::game
