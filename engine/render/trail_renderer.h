#pragma once
// A fading ribbon behind a moving object (bullets, the dash). Enabling the component starts a
// fresh trail; while `emitting`, each frame's position joins it, and each point fades out over
// `time` game seconds. Low quality draws no trails.
#include <cstddef>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/block_pool.h"
#include "engine/render/world_drawable.h"

namespace sk {

class TrailRenderer final : public WorldDrawable {
  public:
    bool emitting() const { return emitting_; }
    void set_emitting(bool on) { emitting_ = on; }
    /// Seconds a point lives.
    float time() const { return time_; }
    void set_time(float seconds) { time_ = seconds; }
    /// Width in world units at the head and at the tail.
    void set_width(float start, float end) {
        start_width_ = start;
        end_width_ = end;
    }
    float start_width() const { return start_width_; }
    float end_width() const { return end_width_; }
    /// Colour at the head and at the tail (the tail is usually transparent).
    void set_colors(glm::vec4 start, glm::vec4 end) {
        start_color_ = start;
        end_color_ = end;
    }
    glm::vec4 start_color() const { return start_color_; }
    /// Points closer than this to the last one are not added.
    void set_min_vertex_distance(float d) { min_distance_ = d; }
    BlendMode blend() const { return blend_; }
    void set_blend(BlendMode b) { blend_ = b; }

    /// Points now kept (the live head not counted).
    std::size_t point_count() const { return points_.size() - first_; }
    void clear() {
        points_.clear();
        first_ = 0;
    }

    void on_update() override;
    void draw(const DrawContext& context) override;

  private:
    struct Point {
        glm::vec2 position;
        double born;
    };
    void drop_old(double now);

    bool emitting_ = true;
    float time_ = 0.25f;
    float start_width_ = 0.25f;
    float end_width_ = 0.f;
    glm::vec4 start_color_{1.f, 1.f, 1.f, 0.8f};
    glm::vec4 end_color_{1.f, 1.f, 1.f, 0.f};
    float min_distance_ = 0.08f;
    BlendMode blend_ = BlendMode::Additive;
    // Oldest first from first_ on (dropped points are skipped, and compacted now and then); in
    // the scene's pool, so that a new shot's trail allocates nothing.
    PoolVector<Point> points_;
    std::size_t first_ = 0;
    std::uint64_t last_frame_ = 0;
};

} // namespace sk
