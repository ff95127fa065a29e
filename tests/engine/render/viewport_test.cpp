// The canvas fitted to a window: it takes the window's shape, never smaller than the 1920x1080
// reference, with bars only past 6:5 and 32:9, and keeps the reference inside the safe area when
// the screen has insets.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/viewport.h"

namespace sk {
namespace {

// One window and the viewport expected for it. The window and offset are in window pixels, while
// the canvas and safe area are in canvas units, so the numbers do not compare directly.
struct FitCase {
    const char* what;
    glm::ivec2 window;
    // Fractions of the window, not pixels; in the rows below the first is the left side, the third
    // the right and the fourth the bottom.
    SafeInsets insets;
    glm::vec2 canvas;
    glm::vec2 offset;
    glm::vec2 safe_min;
    glm::vec2 safe_max;
};

// The values follow from fitting 1920x1080 into the safe part. A left inset of 0.05 leaves 0.95 of
// the width, so the canvas is 1920 / 0.95 = 2021.05 wide and the safe area starts at 101.05. An
// inset of 0.9 counts as 0.25: 1920 / 0.75 = 2560, and 2560 * 1080 / 2400 = 1152. For the square
// window the 1600 units of height take 833.33 of 1000 pixels, so each bar is 83.33.
const FitCase kFits[] = {
    {"16:9", {1920, 1080}, {}, {1920.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}, {1920.f, 1080.f}},
    {"16:9 smaller", {1280, 720}, {}, {1920.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}, {1920.f, 1080.f}},
    {"20:9 phone", {2400, 1080}, {}, {2400.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}, {2400.f, 1080.f}},
    {"21:9", {2560, 1080}, {}, {2560.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}, {2560.f, 1080.f}},
    {"4:3", {1600, 1200}, {}, {1920.f, 1440.f}, {0.f, 0.f}, {0.f, 0.f}, {1920.f, 1440.f}},
    {"square: past 6:5, bars above and below",
     {1000, 1000},
     {},
     {1920.f, 1600.f},
     {0.f, 83.3333f},
     {0.f, 0.f},
     {1920.f, 1600.f}},
    {"4:1: past 32:9, bars at the sides",
     {4000, 1000},
     {},
     {3840.f, 1080.f},
     {222.222f, 0.f},
     {0.f, 0.f},
     {3840.f, 1080.f}},
    {"20:9 with a notch each side",
     {2400, 1080},
     {0.05f, 0.f, 0.05f, 0.f},
     {2400.f, 1080.f},
     {0.f, 0.f},
     {120.f, 0.f},
     {2280.f, 1080.f}},
    {"16:9 with a notch on the left: the canvas grows so that the reference still fits",
     {1920, 1080},
     {0.05f, 0.f, 0.f, 0.f},
     {2021.0526f, 1136.8421f},
     {0.f, 0.f},
     {101.0526f, 0.f},
     {2021.0526f, 1136.8421f}},
    {"20:9 upright, a phone held so: the canvas grows downwards",
     {1080, 2400},
     {},
     {1920.f, 4266.6667f},
     {0.f, 0.f},
     {0.f, 0.f},
     {1920.f, 4266.6667f}},
    {"narrower than 9:22 upright: bars above and below",
     {1000, 3000},
     {},
     {1920.f, 4693.3333f},
     {0.f, 277.7778f},
     {0.f, 0.f},
     {1920.f, 4693.3333f}},
    {"16:9 with a bar along the bottom",
     {1920, 1080},
     {0.f, 0.f, 0.f, 0.1f},
     {2133.3333f, 1200.f},
     {0.f, 0.f},
     {0.f, 0.f},
     {2133.3333f, 1080.f}},
    {"insets past a quarter are a quarter",
     {2400, 1080},
     {0.9f, 0.f, 0.f, 0.f},
     {2560.f, 1152.f},
     {0.f, 0.f},
     {640.f, 0.f},
     {2560.f, 1152.f}},
};

// The tolerance of 0.01 absorbs float rounding and the shortened decimals in the table.
void expect_near(glm::vec2 got, glm::vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

TEST(Viewport, TheCanvasTakesTheWindowsShapeAndTheSafeAreaHoldsTheReference) {
    for (const FitCase& c : kFits) {
        const Viewport v = Viewport::fit(c.window, c.insets);
        expect_near(v.canvas, c.canvas, std::string(c.what) + ": canvas");
        expect_near(v.offset, c.offset, std::string(c.what) + ": bars");
        expect_near(v.safe_min, c.safe_min, std::string(c.what) + ": safe area");
        expect_near(v.safe_max, c.safe_max, std::string(c.what) + ": safe area");
        // The canvas spans the window between the bars.
        expect_near(v.canvas_to_window(v.canvas), glm::vec2(c.window) - c.offset, c.what);
        // Converting to the window and back must return the same point, which fails if one
        // direction leaves out the offset or the scale.
        expect_near(v.window_to_canvas(v.canvas_to_window({123.f, 456.f})), {123.f, 456.f}, c.what);
        // The reference fits the safe area, exactly one way.
        const glm::vec2 room = v.safe_size() - glm::vec2(Viewport::kCanvasWidth, Viewport::kCanvasHeight);
        EXPECT_GE(room.x, -0.01f) << c.what;
        EXPECT_GE(room.y, -0.01f) << c.what;
        // The smaller spare room must be zero, so the canvas has grown no further than needed.
        // With the left notch the width has no room left and the height has 56.84.
        EXPECT_NEAR(std::min(room.x, room.y), 0.f, 0.01f) << c.what;
    }
}

// The reference and full viewports have different canvas units, so their corners are compared
// after both are converted to window pixels.
TEST(Viewport, TheReferenceViewIsTheReferenceCanvasInTheMiddleOfTheSafeArea) {
    for (const FitCase& c : kFits) {
        const Viewport v = Viewport::fit(c.window, c.insets);
        const Viewport r = v.reference();
        expect_near(r.canvas, {Viewport::kCanvasWidth, Viewport::kCanvasHeight}, c.what);
        const glm::vec2 lo = r.canvas_to_window({0.f, 0.f});
        const glm::vec2 hi = r.canvas_to_window(r.canvas);
        const glm::vec2 safe_lo = v.canvas_to_window(v.safe_min), safe_hi = v.canvas_to_window(v.safe_max);
        EXPECT_GE(lo.x, safe_lo.x - 0.01f) << c.what;
        EXPECT_GE(lo.y, safe_lo.y - 0.01f) << c.what;
        EXPECT_LE(hi.x, safe_hi.x + 0.01f) << c.what;
        EXPECT_LE(hi.y, safe_hi.y + 0.01f) << c.what;
        // The middle is that of the safe area, not of the window: with a tenth lost at the bottom
        // of 1080 pixels, the safe part ends at 972 and the middle is at 486 instead of 540.
        expect_near((lo + hi) * 0.5f, (safe_lo + safe_hi) * 0.5f, c.what);
    }
}

} // namespace
} // namespace sk
