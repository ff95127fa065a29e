#pragma once
// Escape on a keyboard and the back button of a phone: each scene says what "back" means there
// (pause or resume a run, ask to quit from the menu, leave the shop). The window loop quits the
// game only when no scene takes the key.
#include <functional>

#include "engine/core/component.h"
#include "engine/platform/event_sink.h"

namespace sk::game {

class BackButton final : public Component, public EventSink {
  public:
    // Scene data.
    std::function<void()> OnBack;

    void on_created() override;
    void on_removed() override;
    ~BackButton() override;

    /// Takes the key press (not its repeats) while the component is live.
    bool handle(const SDL_Event& event) override;

  private:
    void stop_listening();
    bool listening_ = false;
};

} // namespace sk::game
