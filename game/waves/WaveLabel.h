#pragma once
// The wave number beside the countdown: the waves the spawner has started (the first one from the
// run's first frame). The text is set only when the number changes.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class Spawners;

class WaveLabel final : public Component {
  public:
    /// Scene data.
    Handle<Spawners> spawners;
    ui::Text* text = nullptr;

    /// The number shown for `waves_started` waves (at least 1: the first wave is on its way).
    static int Shown(int waves_started);
    int shown() const { return shown_; }

    void on_started() override;
    void on_update() override;

  private:
    int shown_ = 0;
};

} // namespace sk::game
