/*
 * Draws two flat boxes for a hurt, living enemy: the track with its border, then the fill over it,
 * in that order so the fill stays visible. shown decides first, so a missing, whole or dead enemy
 * costs no drawing, and bars outside the window are dropped before anything is batched.
 */
#include "game/enemies/EnemyHealthBar.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/object.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

namespace {

constexpr glm::vec4 kTrack{0.05f, 0.02f, 0.1f, 0.8f};
constexpr glm::vec4 kFull{0.35f, 0.95f, 0.45f, 1.f};
constexpr glm::vec4 kLow{1.f, 0.25f, 0.2f, 1.f};
// The track stands this far out around the fill.
constexpr float kBorder = 0.04f;

void box(const DrawContext& ctx, glm::vec2 lo, glm::vec2 hi, glm::vec4 colour) {
    const SDL_Vertex q[4] = {
        ctx.vertex(lo, colour, {0.f, 0.f}),
        ctx.vertex({hi.x, lo.y}, colour, {1.f, 0.f}),
        ctx.vertex(hi, colour, {1.f, 1.f}),
        ctx.vertex({lo.x, hi.y}, colour, {0.f, 1.f}),
    };
    ctx.batch->quad(nullptr, BlendMode::Alpha, q);
}

} // namespace

// A maximum of 0 or less would make the division meaningless, so it counts as full; health below 0
// clamps to 0.
float EnemyHealthBar::fraction() const {
    if (!AI || AI->EnemyMaxHealth <= 0.f)
        return 1.f;
    return std::clamp(AI->EnemyHealth / AI->EnemyMaxHealth, 0.f, 1.f);
}

bool EnemyHealthBar::shown() const {
    return AI && AI->EnemyHealth > 0.f && AI->EnemyHealth < AI->EnemyMaxHealth;
}

void EnemyHealthBar::draw(const DrawContext& ctx) {
    if (!shown())
        return;
    const glm::vec2 at = glm::vec2(transform().position()) + glm::vec2(0.f, lift);
    const glm::vec2 half{kWidth * 0.5f, kHeight * 0.5f};
    const glm::vec2 lo = at - half;
    const glm::vec2 hi = at + half;
    const glm::vec2 border(kBorder);
    if (!ctx.on_screen(
            glm::min(ctx.view.world_to_window(lo - border), ctx.view.world_to_window(hi + border)),
            glm::max(ctx.view.world_to_window(lo - border), ctx.view.world_to_window(hi + border))))
        return;
    const float f = fraction();
    box(ctx, lo - border, hi + border, kTrack);
    // At 60 of 120 health, the fill is 0.65 of 1.3 units wide and halfway between the two colours.
    box(ctx, lo, {lo.x + kWidth * f, hi.y}, glm::mix(kLow, kFull, f));
}

} // namespace sk::game
