#pragma once
// How the world maps onto the window for one camera: an orthographic view centred on the camera,
// world y up, fitted into the letterboxed reference canvas.
//
// Three kinds of 2D coordinates meet here:
//  - world units (y up);
//  - window pixels as SDL draws them (origin top left, y down);
//  - screen pixels as input reports them (origin bottom left, y up; see InputState).
#include <glm/vec2.hpp>

#include "engine/render/viewport.h"

namespace sk {

struct WorldView {
    glm::vec2 centre{0.f};
    /// Half the view's height in world units.
    float half_height = 10.5f;
    Viewport viewport;

    /// Canvas pixels per world unit.
    float canvas_per_unit() const { return Viewport::kCanvasHeight / (2.f * half_height); }
    /// Window pixels per world unit.
    float pixels_per_unit() const { return canvas_per_unit() * viewport.scale; }
    glm::vec2 half_extent() const {
        return {half_height * Viewport::kCanvasWidth / Viewport::kCanvasHeight, half_height};
    }

    glm::vec2 world_to_canvas(glm::vec2 w) const {
        const float k = canvas_per_unit();
        return {Viewport::kCanvasWidth * 0.5f + (w.x - centre.x) * k,
                Viewport::kCanvasHeight * 0.5f - (w.y - centre.y) * k};
    }
    glm::vec2 canvas_to_world(glm::vec2 c) const {
        const float k = canvas_per_unit();
        return {centre.x + (c.x - Viewport::kCanvasWidth * 0.5f) / k,
                centre.y - (c.y - Viewport::kCanvasHeight * 0.5f) / k};
    }
    glm::vec2 world_to_window(glm::vec2 w) const { return viewport.canvas_to_window(world_to_canvas(w)); }
    glm::vec2 window_to_world(glm::vec2 p) const { return canvas_to_world(viewport.window_to_canvas(p)); }
    glm::vec2 world_to_screen(glm::vec2 w) const {
        glm::vec2 p = world_to_window(w);
        return {p.x, static_cast<float>(viewport.window.y) - p.y};
    }
    glm::vec2 screen_to_world(glm::vec2 s) const {
        return window_to_world({s.x, static_cast<float>(viewport.window.y) - s.y});
    }
};

} // namespace sk
