/*
 * Turns world positions, float colours and picture names into the SDL values that drawables put
 * into the batch.
 */
#include "engine/render/world_drawable.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/quality_settings.h"
#include "engine/render/texture_registry.h"

namespace sk {

SDL_Color to_sdl_color(glm::vec4 c) {
    // Clamping first keeps the cast within a byte; 0.5 gives 127.5, which rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_Texture* DrawContext::texture(std::string_view name) const {
    SDL_Texture* t = textures->texture(name, renderer);
    // Set at each lookup, so a changed smoothing setting reaches textures already loaded. Without
    // quality settings the filter is linear.
    if (t)
        SDL_SetTextureScaleMode(t, quality && !quality->smoothing() ? SDL_ScaleModeNearest
                                                                    : SDL_ScaleModeLinear);
    return t;
}

bool DrawContext::on_screen(glm::vec2 lo, glm::vec2 hi) const {
    // A box that just touches an edge counts as on screen.
    return hi.x >= 0.f && hi.y >= 0.f && lo.x <= static_cast<float>(view.viewport.window.x) &&
           lo.y <= static_cast<float>(view.viewport.window.y);
}

SDL_Vertex DrawContext::vertex(glm::vec2 world, glm::vec4 colour, glm::vec2 uv) const {
    const glm::vec2 p = view.world_to_window(world);
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, to_sdl_color(colour), SDL_FPoint{uv.x, uv.y}};
}

} // namespace sk
