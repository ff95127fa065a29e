#pragma once
// The thumb stick of touch play: a drag area (lower left by default) where a finger that goes down
// places the stick's base, and moving it writes its axes from -1 to 1 until it lets go (then 0). Drawn
// semi-transparent over the game by the controls pass.
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/widget.h"

namespace sk::ui {

class OnScreenJoystick final : public Widget {
  public:
    OnScreenJoystick();

    /// The axes written; an empty name writes none (the default: a stick that writes nothing).
    void set_axis(std::string horizontal, std::string vertical = {});
    /// How far (canvas units) the knob travels from the base for a full value.
    void set_radius(float r) { radius_ = r; }
    float radius() const { return radius_; }
    /// Values below this magnitude read 0.
    void set_dead_zone(float d) { dead_zone_ = d; }
    /// The base's resting place, in 0..1 of the area (the finger moves it while held).
    void set_rest(glm::vec2 r) { rest_ = r; }
    glm::vec2 rest() const { return rest_; }
    /// The base jumps to where the finger lands (default); otherwise it stays at rest.
    void set_floating(bool on) { floating_ = on; }

    glm::vec2 value() const { return value_; }
    bool held() const { return held_; }

    void draw(UiPainter& painter) const override;
    void pointer_down(const WidgetPointer& p) override;
    void pointer_move(const WidgetPointer& p) override;
    void pointer_up(const WidgetPointer& p) override;
    void pointer_lost() override { release(); }
    void on_removed() override { release(); }

  private:
    glm::vec2 rest_point() const;
    void follow(glm::vec2 p);
    void release();
    void feed();
    std::string source() const;

    std::string horizontal_;
    std::string vertical_;
    float radius_ = 130.f;
    float dead_zone_ = 0.08f;
    glm::vec2 rest_{0.42f, 0.6f};
    bool floating_ = true;
    bool held_ = false;
    glm::vec2 base_{0.f};
    glm::vec2 knob_{0.f};
    glm::vec2 value_{0.f};
};

} // namespace sk::ui
