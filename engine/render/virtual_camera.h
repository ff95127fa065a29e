#pragma once
// A virtual camera: follows a target object with damping, adds the shake of the CameraNoise on its
// own object, and places the scene's main camera there every frame. Its own object's position is
// the damped follow point (without shake). Time is game time: a paused game holds the camera.
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace sk {

class Camera;
class CameraNoise;
class Object;

class VirtualCamera final : public Component {
  public:
    /// The object to follow; null follows nothing (the camera stays where it is).
    void set_follow(Object* target);
    Object* follow() const;
    /// Where the view's centre sits relative to the target.
    void set_offset(glm::vec2 offset) { offset_ = offset; }
    glm::vec2 offset() const { return offset_; }
    /// Seconds it takes to close about 63% of the gap, per axis; 0 sticks to the target.
    void set_damping(glm::vec2 seconds) { damping_ = seconds; }
    glm::vec2 damping() const { return damping_; }
    /// How far the view may lag behind where it would sit on the target (that point less the
    /// follow point), per axis, from `min_lag` (the target left of or below its place) to
    /// `max_lag`. Past it the view keeps up at once, so that a fast target (a dash, a fall) stays
    /// in the part of the screen framed for it. Unlimited by default.
    void set_soft_zone(glm::vec2 min_lag, glm::vec2 max_lag);
    void clear_soft_zone() { zone_.reset(); }
    /// Keeps the view's centre inside a box (before shake); the arena's edges stay out of sight.
    void set_bounds(glm::vec2 min_centre, glm::vec2 max_centre);
    void clear_bounds() { bounds_.reset(); }
    /// The camera driven; null drives the scene's main camera.
    void set_camera(Camera* camera);
    Camera* camera() const;

    /// The noise component on this object, or null.
    CameraNoise* noise() const;
    /// Jumps to the target at once (done when started).
    void snap();
    /// The damped follow point, without shake.
    glm::vec2 follow_point() const;

    void on_started() override;
    void on_update() override;

  private:
    glm::vec2 target_point() const;
    glm::vec2 clamp_to_bounds(glm::vec2 p) const;
    void place_camera(glm::vec2 point);

    std::uint64_t follow_id_ = 0;
    std::uint64_t camera_id_ = 0;
    glm::vec2 offset_{0.f, 2.f};
    glm::vec2 damping_{0.35f, 0.6f};
    struct Bounds {
        glm::vec2 min;
        glm::vec2 max;
    };
    std::optional<Bounds> bounds_;
    std::optional<Bounds> zone_;
};

} // namespace sk
