#pragma once
// The run's score counter, on the arena's object named "PointText" (enemies find it by that name)
// beside the text that shows it. Each kill adds one point, drops the counter's effect and plays
// its "PointAnim" state.
#include "engine/core/component.h"
#include "engine/core/template.h"

namespace sk {
class Animator;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game {

class Point final : public Component {
  public:
    /// The run's score; always a whole number.
    float point = 0.f;
    /// The effect copied at the counter for each point (scene data).
    Template Particle;

    /// Finds its controller and text, starts at 0 and shows it.
    void on_created() override;

    /// One kill: one point more, shown at once, with the effect and the animation. Nothing once
    /// the run has been paid.
    void PointUp();
    /// The run's points have been paid (HighScore::Dead): from here on nothing scores, so the
    /// score shown is the score paid, whatever else the same blast or step still kills.
    void Close() { closed_ = true; }
    bool closed() const { return closed_; }

    Animator* animator() const { return Anim; }

  private:
    Animator* Anim = nullptr;
    ui::Text* text = nullptr;
    bool closed_ = false;
};

} // namespace sk::game
