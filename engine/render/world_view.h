#pragma once
// How the world maps onto the window for one camera: an orthographic view centred on the camera,
// world y up, over the whole canvas. The view's height is fixed for the reference canvas' 1080
// units, so a wider screen shows more of the world sideways and a taller one more upwards and
// downwards, at the same size.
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
    /// Half the reference canvas' height in world units.
    float half_height = 10.5f;
    Viewport viewport;

    /// Canvas pixels per world unit.
    float canvas_per_unit() const { return Viewport::kCanvasHeight / (2.f * half_height); }
    /// Window pixels per world unit.
    float pixels_per_unit() const { return canvas_per_unit() * viewport.scale; }
    /// Half the world's part the whole canvas shows.
    glm::vec2 half_extent() const { return viewport.canvas * 0.5f / canvas_per_unit(); }

    glm::vec2 world_to_canvas(glm::vec2 w) const {
        const float k = canvas_per_unit();
        return {viewport.canvas.x * 0.5f + (w.x - centre.x) * k,
                viewport.canvas.y * 0.5f - (w.y - centre.y) * k};
    }
    glm::vec2 canvas_to_world(glm::vec2 c) const {
        const float k = canvas_per_unit();
        return {centre.x + (c.x - viewport.canvas.x * 0.5f) / k,
                centre.y - (c.y - viewport.canvas.y * 0.5f) / k};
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
