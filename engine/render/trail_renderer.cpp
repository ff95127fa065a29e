/*
 * Records where a moving object has been and draws the path as a ribbon of triangles. on_update
 * drops expired points and appends the current position; draw leaves the points alone, turns them
 * into nodes from newest to oldest in shared scratch lists, and hands two vertices per node to the
 * frame's batch. Both skip the first first_ entries of points_, which have expired but are still
 * stored.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/core/transform.h"
#include "engine/platform/quality_settings.h"

namespace sk {

void TrailRenderer::drop_old(double now) {
    // Points are stored in order of birth, so the first one still young enough ends the search.
    while (first_ < points_.size() && now - points_[first_].born > time_)
        ++first_;
    if (first_ == points_.size()) {
        clear();
    } else if (first_ >= 16 && first_ * 2 >= points_.size()) {
        // Erasing waits until at least half the entries are dropped, so it never moves more points
        // than it removes: with 40 stored and 20 dropped, 20 move down.
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
}

void TrailRenderer::on_update() {
    const std::uint64_t frame = clock().frame_count();
    // Off for a while (disabled or inactive): the old path is not joined to the new one.
    if (last_frame_ != 0 && frame > last_frame_ + 1)
        clear();
    last_frame_ = frame;
    const double now = clock().time();
    // Runs before the emitting test, so that a trail which stopped emitting still runs out.
    drop_old(now);
    if (!emitting_)
        return;
    const glm::vec2 p(transform().position());
    if (!points_.get_allocator().pool() && points_.capacity() == 0)
        points_ = PoolVector<Point>(PoolAllocator<Point>(scene().pool()));
    // The empty test comes first because back() needs an element.
    if (point_count() == 0 || glm::distance(points_.back().position, p) >= min_distance_)
        points_.push_back({p, now});
}

namespace {

/// The lists a trail builds while it is drawn, shared by the scene's trails (one draws at a time)
/// and kept from frame to frame, so that drawing allocates nothing once they have grown.
struct TrailScratch final : SceneService {
    explicit TrailScratch(Scene&) {}
    struct Node {
        glm::vec2 p;
        float age; // 0 at the head, 1 at the tail
    };
    std::vector<Node> nodes;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
};

} // namespace

void TrailRenderer::draw(const DrawContext& ctx) {
    if (ctx.quality && !ctx.quality->trails())
        return;
    if (time_ <= 0.f)
        return;
    TrailScratch& scratch = scene().service<TrailScratch>();
    auto& nodes = scratch.nodes;
    nodes.clear();
    if (emitting_)
        nodes.push_back({glm::vec2(transform().position()), 0.f});
    // Ends the reverse walk after points_[first_], short of the dropped entries.
    const auto oldest = points_.rend() - static_cast<std::ptrdiff_t>(first_);
    for (auto it = points_.rbegin(); it != oldest; ++it) {
        const float age = static_cast<float>((ctx.time - it->born) / time_);
        if (age >= 1.f)
            break;
        // Two nodes on one spot, such as the head resting on the newest point, would make a
        // segment without length.
        if (!nodes.empty() && glm::distance(nodes.back().p, it->position) < 1e-4f)
            continue;
        nodes.push_back({it->position, std::clamp(age, 0.f, 1.f)});
    }
    if (nodes.size() < 2)
        return;

    auto& verts = scratch.verts;
    auto& idx = scratch.idx;
    verts.clear();
    idx.clear();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const glm::vec2 prev = nodes[i == 0 ? 0 : i - 1].p;
        const glm::vec2 next = nodes[std::min(i + 1, nodes.size() - 1)].p;
        glm::vec2 dir = next - prev;
        const float len = glm::length(dir);
        // The neighbours coincide where a path doubles back (A, B, A); a fixed direction then
        // avoids dividing by zero.
        dir = len > 1e-6f ? dir / len : glm::vec2(1.f, 0.f);
        const glm::vec2 normal(-dir.y, dir.x);
        const float t = nodes[i].age;
        const float half = 0.5f * (start_width_ + (end_width_ - start_width_) * t);
        const glm::vec4 c = start_color_ + (end_color_ - start_color_) * t;
        verts.push_back(ctx.vertex(nodes[i].p + normal * half, c, {0.f, 0.f}));
        verts.push_back(ctx.vertex(nodes[i].p - normal * half, c, {0.f, 1.f}));
        if (i > 0) {
            // Node i owns vertices 2i and 2i + 1: for i = 1, b is 0 and the quad is triangles
            // 0-1-2 and 1-3-2.
            const int b = static_cast<int>(2 * (i - 1));
            idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
        }
    }
    ctx.batch->add(nullptr, blend_, verts, idx);
}

} // namespace sk
