#include "game/waves/SourceMarker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"

namespace sk::game {

void SourceMarker::draw(const DrawContext& ctx) {
    shown_ = false;
    const glm::vec2 source(transform().position());
    const glm::vec2 centre = ctx.view.centre;
    const glm::vec2 half = ctx.view.half_extent();
    const glm::vec2 d = source - centre;
    if (std::fabs(d.x) < half.x + half_size.x && std::fabs(d.y) < half.y + half_size.y)
        return;
    const float k = ctx.view.canvas_per_unit();
    // The box the arrow's middle stays in: inside the view, below the HUD's strip.
    const glm::vec2 lo = centre - half + glm::vec2(kInset / k);
    const glm::vec2 hi = centre + half - glm::vec2(kInset / k, kTopStrip / k);
    const float len = glm::length(d);
    if (len <= 0.f || hi.x <= lo.x || hi.y <= lo.y)
        return;
    const glm::vec2 dir = d / len;
    // Along the line from the view's middle toward the Source, to the edge of that box.
    float t = len;
    if (dir.x > 0.f)
        t = std::min(t, (hi.x - centre.x) / dir.x);
    if (dir.x < 0.f)
        t = std::min(t, (lo.x - centre.x) / dir.x);
    if (dir.y > 0.f)
        t = std::min(t, (hi.y - centre.y) / dir.y);
    if (dir.y < 0.f)
        t = std::min(t, (lo.y - centre.y) / dir.y);
    at_ = glm::clamp(centre + dir * std::max(t, 0.f), lo, hi);
    direction_ = dir;
    shown_ = true;

    SDL_Texture* tex = ctx.texture("source_marker");
    if (!tex)
        return;
    const float h = kCanvasSize * 0.5f / k;
    const glm::vec2 along = dir * h;
    const glm::vec2 across{-along.y, along.x};
    const glm::vec4 tint{1.f, 1.f, 1.f, 1.f};
    // The picture's arrow points along its +x (u), its top (v 0) is +across.
    const SDL_Vertex q[4] = {
        ctx.vertex(at_ - along - across, tint, {0.f, 1.f}),
        ctx.vertex(at_ + along - across, tint, {1.f, 1.f}),
        ctx.vertex(at_ + along + across, tint, {1.f, 0.f}),
        ctx.vertex(at_ - along + across, tint, {0.f, 0.f}),
    };
    ctx.batch->quad(tex, BlendMode::Alpha, q);
}

} // namespace sk::game
