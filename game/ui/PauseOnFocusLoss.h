#pragma once
// A phone can send the game to the background at any moment: when the window loses focus, is
// hidden or minimised, or the app is about to be backgrounded, the record is saved and the pause panel opens
// (as a tap on the pause button does), so a player never comes back to a run that went on without them. Both
// happen as the event arrives, before the platform may suspend the app.
#include "engine/core/component.h"
#include "engine/platform/event_sink.h"

namespace sk {
class Object;
namespace ui {
class Button;
}
} // namespace sk

namespace sk::game {

class ButtonLevelController;
class HighScore;

class PauseOnFocusLoss final : public Component, public EventSink {
  public:
    // Scene data.
    ButtonLevelController* Controller = nullptr;
    /// Its tap opens the pause panel.
    ui::Button* PauseButton = nullptr;
    HighScore* SaveScript = nullptr;
    /// While it shows, the run is over and there is nothing to pause.
    Object* DeadScreen = nullptr;

    /// Listens to the window loop's events while it lives.
    void on_created() override;
    void on_removed() override;
    ~PauseOnFocusLoss() override;

    bool handle(const SDL_Event& event) override;

    /// Saves the record and opens the pause panel unless it is open or the run is over.
    void FocusLost();

  private:
    void stop_listening();
    bool listening_ = false;
};

} // namespace sk::game
