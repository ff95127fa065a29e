#pragma once
// The 1920x1080 reference canvas letterboxed into a window: the one mapping between canvas units
// (origin top left, y down) and window pixels.
#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace sk {

struct Viewport {
    static constexpr float kCanvasWidth = 1920.f;
    static constexpr float kCanvasHeight = 1080.f;

    glm::ivec2 window{1920, 1080};
    /// Canvas pixel to window pixel.
    float scale = 1.f;
    /// Window pixels of the canvas' top-left corner (the letterbox bars' size).
    glm::vec2 offset{0.f};

    static Viewport fit(glm::ivec2 window_size) {
        Viewport v;
        v.window = glm::max(window_size, glm::ivec2(1));
        v.scale = std::min(v.window.x / kCanvasWidth, v.window.y / kCanvasHeight);
        v.offset = {(v.window.x - kCanvasWidth * v.scale) * 0.5f, (v.window.y - kCanvasHeight * v.scale) * 0.5f};
        return v;
    }
    glm::vec2 canvas_to_window(glm::vec2 c) const { return offset + c * scale; }
    glm::vec2 window_to_canvas(glm::vec2 w) const { return (w - offset) / scale; }
};

} // namespace sk
