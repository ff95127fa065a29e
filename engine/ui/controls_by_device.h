#pragma once
// On-screen controls for whoever plays by touch: on an on-screen controls' root, it hides the
// controls a moment after a key or a controller is used and shows them again at the next touch.
// Until the player uses either, they show (a phone's first touch must find them). The mouse, which
// stands in for a finger, changes nothing.
#include "engine/core/component.h"

namespace sk::ui {

class ControlsByDevice final : public Component {
  public:
    /// Real seconds between the key or controller and the controls going.
    static constexpr float kHideAfter = 1.f;

    bool shown() const { return shown_; }

    void on_update() override;

  private:
    void show(bool on);
    bool shown_ = true;
    float other_for_ = 0.f; // real seconds the last device used has been a key or a controller
};

} // namespace sk::ui
