#pragma once
// A short announcement when a wave comes: "WAVE 3" across the upper middle of the screen for
// kShowSeconds of game time, from the frame the spawner starts the wave. It appears and goes at
// once (no fade), so that a frame that shows it draws the same texture as the last.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sk {
class Object;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class Spawners;

class WaveAnnouncement final : public Component {
  public:
    static constexpr float kShowSeconds = 2.f;

    /// Scene data: the spawner followed, and the text shown (on an object of its own, hidden).
    Handle<Spawners> spawners;
    ui::Text* text = nullptr;

    /// The wave announced last (0 before the first).
    int announced() const { return announced_; }
    bool showing() const;

    void on_update() override;

  private:
    int announced_ = 0;
    float left_ = 0.f;
};

} // namespace sk::game
