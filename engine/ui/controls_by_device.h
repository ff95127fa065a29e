#pragma once
// On-screen controls for whoever plays by touch: on an on-screen controls' root, it hides the
// controls a moment after a key or a controller is used and shows them again at the next touch.
// Until the player uses either, they show (a phone's first touch must find them). A finger brings
// them back as it goes down, before the widgets see it, so that the touch that comes back to them
// presses what it lands on. The mouse, which stands in for a finger, changes nothing.
#include "engine/core/component.h"
#include "engine/platform/event_sink.h"

namespace sk::ui {

class ControlsByDevice final : public Component, public EventSink {
  public:
    /// Real seconds between the key or controller and the controls going.
    static constexpr float kHideAfter = 1.f;

    bool shown() const { return shown_; }

    void on_created() override;
    void on_update() override;
    void on_removed() override;
    ~ControlsByDevice() override;
    bool handle(const SDL_Event& event) override;

  private:
    void show(bool on);
    void stop_listening();
    bool listening_ = false;
    bool shown_ = true;
    float other_for_ = 0.f; // real seconds the last device used has been a key or a controller
};

} // namespace sk::ui
