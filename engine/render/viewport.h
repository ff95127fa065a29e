#pragma once
// The canvas that widgets are laid out on and the world is framed in, fitted to a window: the one
// mapping between canvas units (origin top left, y down) and window pixels.
//
// The canvas takes the window's shape. It is the 1920x1080 reference canvas grown sideways on a
// wider screen (a 20:9 phone: 2400x1080) or downwards on a taller one (4:3: 1920x1440), so that
// the reference always fits inside the safe area (the window less the insets of notches and
// rounded corners) and the picture fills the screen; a phone held upright too (1080x2400: a
// canvas 1920 wide and 4267 high). Only a window of a shape no screen has gets bars (the canvas
// stops at kMinAspect and kMaxAspect sideways, kMinUprightAspect and kMaxUprightAspect upright).
#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/platform/safe_insets.h"

namespace sk {

struct Viewport {
    /// The reference canvas: the least that any screen shows.
    static constexpr float kCanvasWidth = 1920.f;
    static constexpr float kCanvasHeight = 1080.f;
    /// Width over height of the squarest and the widest canvas held sideways (a folded-out phone,
    /// a 32:9 monitor), and of the narrowest and the squarest held upright (a 22:9 phone, a
    /// folded-out one). Between the two, a square window gets bars above and below.
    static constexpr float kMinAspect = 1.2f;
    static constexpr float kMaxAspect = 32.f / 9.f;
    static constexpr float kMinUprightAspect = 9.f / 22.f;
    static constexpr float kMaxUprightAspect = 1.f / kMinAspect;
    /// No inset takes more than this of the window's width or height.
    static constexpr float kMaxInset = 0.25f;

    glm::ivec2 window{1920, 1080};
    /// Canvas pixel to window pixel.
    float scale = 1.f;
    /// Window pixels of the canvas' top-left corner (the bars' size; 0 on any screen's shape).
    glm::vec2 offset{0.f};
    /// The canvas' size in canvas units: at least the reference canvas each way.
    glm::vec2 canvas{kCanvasWidth, kCanvasHeight};
    /// The safe area in canvas units: the canvas less the insets, at least 1920x1080.
    glm::vec2 safe_min{0.f};
    glm::vec2 safe_max{kCanvasWidth, kCanvasHeight};
    /// The screen's physical size in points (CSS pixels; on a desktop 1/96 inch): a canvas unit is
    /// `scale / pixel_ratio` points. 0 where the platform does not say (headless, tests).
    float pixel_ratio = 0.f;
    /// The shorter side of the whole screen (not the window) in points; 0 when unknown.
    float screen_points = 0.f;

    /// A screen whose shorter side is less than this many points is a phone's: the interface
    /// lays out by physical size there (see compact()).
    static constexpr float kCompactBelow = 600.f;

    /// Points per canvas unit; 0 when the physical size is unknown.
    float points_per_unit() const { return pixel_ratio > 0.f ? scale / pixel_ratio : 0.f; }
    /// The screen is small in the hand: widgets take their compact placement (thumb-sized
    /// controls, larger text). A desktop window keeps the reference look.
    bool compact() const { return pixel_ratio > 0.f && screen_points > 0.f && screen_points < kCompactBelow; }
    /// A compact screen held upright: its screens lay out in one column (see ui::UprightColumn).
    bool compact_upright() const { return compact() && canvas.y > canvas.x; }

    static Viewport fit(glm::ivec2 window_size, const SafeInsets& insets = {}) {
        Viewport v;
        v.window = glm::max(window_size, glm::ivec2(1));
        const glm::vec2 w(v.window);
        glm::vec2 shown = w;
        if (w.x <= w.y * kMaxUprightAspect) {
            shown.y = std::min(shown.y, w.x / kMinUprightAspect);
        } else {
            shown.x = std::min(shown.x, w.y * kMaxAspect);
            shown.y = std::min(shown.y, w.x / kMinAspect);
        }
        v.offset = (w - shown) * 0.5f;
        const auto part = [](float f) { return std::clamp(f, 0.f, kMaxInset); };
        // In pixels; the bars already keep the canvas off whatever they cover.
        const glm::vec2 lead =
            glm::max(glm::vec2(part(insets.left) * w.x, part(insets.top) * w.y) - v.offset, glm::vec2(0.f));
        const glm::vec2 trail = glm::max(
            glm::vec2(part(insets.right) * w.x, part(insets.bottom) * w.y) - v.offset, glm::vec2(0.f));
        const glm::vec2 safe = glm::max(shown - lead - trail, glm::vec2(1.f));
        v.scale = std::min(safe.x / kCanvasWidth, safe.y / kCanvasHeight);
        v.canvas = shown / v.scale;
        v.safe_min = lead / v.scale;
        v.safe_max = v.canvas - trail / v.scale;
        return v;
    }

    glm::vec2 safe_size() const { return safe_max - safe_min; }
    /// The reference canvas' top-left corner, with the reference centred in the safe area.
    glm::vec2 reference_origin() const {
        return safe_min + (safe_size() - glm::vec2(kCanvasWidth, kCanvasHeight)) * 0.5f;
    }
    /// The reference canvas alone, centred in the safe area: for pictures laid out for 1920x1080
    /// that do not follow the screen's edges.
    Viewport reference() const {
        Viewport r = *this;
        r.offset = canvas_to_window(reference_origin());
        r.canvas = {kCanvasWidth, kCanvasHeight};
        r.safe_min = glm::vec2(0.f);
        r.safe_max = r.canvas;
        return r;
    }

    glm::vec2 canvas_to_window(glm::vec2 c) const { return offset + c * scale; }
    glm::vec2 window_to_canvas(glm::vec2 w) const { return (w - offset) / scale; }
};

} // namespace sk
