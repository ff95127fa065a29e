/*
 * Draws one additive quad centred on the object, its width following a cosine of game time.
 */
#include "game/weapons/PickupHalo.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/object.h"

namespace sk::game {

float PickupHalo::size_at(double t) const {
    // The remainder is taken in double, before narrowing to float, so a long game time keeps its
    // precision. The period must not be 0.
    const double phase = std::fmod(t, static_cast<double>(period)) / period;
    // With the default sizes and period, t = 0 gives 1.8, t = 0.3 gives 1.95 and t = 0.6 gives the
    // full 2.1.
    const float s = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 6.283185307179586));
    return size_min + (size_max - size_min) * s;
}

void PickupHalo::draw(const DrawContext& ctx) {
    SDL_Texture* tex = ctx.texture("particle");
    if (!tex)
        return;
    const glm::vec2 at(transform().position());
    const float half = size_at(ctx.time) * 0.5f;
    const glm::vec2 lo = at - glm::vec2(half);
    const glm::vec2 hi = at + glm::vec2(half);
    const glm::vec2 wa = ctx.view.world_to_window(lo);
    const glm::vec2 wb = ctx.view.world_to_window(hi);
    // Min and max put the corners in order even if a window axis runs against the world's.
    if (!ctx.on_screen(glm::min(wa, wb), glm::max(wa, wb)))
        return;
    const SDL_Vertex q[4] = {
        ctx.vertex(lo, colour, {0.f, 1.f}),
        ctx.vertex({hi.x, lo.y}, colour, {1.f, 1.f}),
        ctx.vertex(hi, colour, {1.f, 0.f}),
        ctx.vertex({lo.x, hi.y}, colour, {0.f, 0.f}),
    };
    ctx.batch->quad(tex, BlendMode::Additive, q);
}

} // namespace sk::game
