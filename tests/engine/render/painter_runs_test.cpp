// The painter works a run of a row at a time; every pixel must come out exactly as painting the
// shape point by point would make it: the distance at the pixel's centre, the coverage from it, the
// paint's colour there and a straight-alpha "over" rounded to the nearest level. Shapes here are
// wider than one run, turned, combined and cut, over a background that is partly transparent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"

namespace sk {
namespace {

using glm::vec2;
using glm::vec4;
using Sdf = std::function<float(vec2)>;
using Colour = std::function<vec4(vec2)>;

constexpr int kW = 700;
constexpr int kH = 320;

// The shapes' distance functions, point by point.
Sdf circle(vec2 c, float r) {
    // The distance is negative inside, zero on the edge and positive outside; fill_by_points and
    // the combined shapes below rely on that sign.
    return [=](vec2 p) { return glm::length(p - c) - r; };
}
// The point is turned back by the angle into the box's own axes, so the rest works on an upright
// box. The half size includes the rounding: with half {300, 120} and radius 24, a point 300 right
// of the centre gives q = (24, -96), so 24 + 0 - 24 = 0, exactly on the edge.
Sdf box(vec2 c, vec2 half, float radius, float degrees) {
    const float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
    return [=](vec2 p) {
        const vec2 d = p - c;
        const vec2 l{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
        const vec2 q = glm::abs(l) - half + radius;
        // The first term measures points beyond the inner box and is zero inside it; the second is
        // the negative depth inside and zero beyond. Only one of them counts at any point.
        return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - radius;
    };
}
// Takes the smallest squared distance to an edge and finds the sign by counting crossings. The
// list must not be empty and neighbouring points must differ, since each edge's squared length is
// a divisor. The radius grows the polygon outwards, whereas in box it rounds the corners within
// the given size.
Sdf polygon(std::vector<vec2> pts, float radius) {
    return [=](vec2 p) {
        float d = glm::dot(p - pts[0], p - pts[0]);
        float s = 1.f;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            const vec2 e = pts[j] - pts[i], w = p - pts[i];
            // Clamping to 0..1 keeps the nearest point on the edge itself, so past an end the
            // distance is to the corner and not to the endless line.
            const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
            d = std::min(d, glm::dot(b, b));
            // An edge flips the sign when it passes the point's height on one particular side: all
            // three tests hold for one direction of the edge, none for the other. Pairing >= with
            // < counts a corner level with the point once; with >= on both ends it could flip
            // twice and turn inside into outside.
            const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                s = -s;
        }
        // The root is taken once, after the loop, because comparing squares picks the same nearest
        // edge.
        return s * std::sqrt(d) - radius;
    };
}
// Clamping h to the segment gives the round ends: beyond a or b the distance is to that end point.
// The two ends must differ, or the division is zero by zero.
Sdf capsule(vec2 a, vec2 b, float r) {
    return [=](vec2 p) {
        const vec2 pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
        return glm::length(pa - ba * h) - r;
    };
}

Colour flat(vec4 c) {
    return [=](vec2) { return c; };
}
Colour linear(vec2 a, vec4 ca, vec2 b, vec4 cb) {
    const vec2 ab = b - a;
    // The floor keeps the division finite when both ends coincide; the dot product is then 0 and
    // the paint is ca everywhere.
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    return [=](vec2 p) { return glm::mix(ca, cb, std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f)); };
}
Colour radial(vec2 c, float r, vec4 inner, vec4 outer) {
    return [=](vec2 p) { return glm::mix(inner, outer, std::clamp(glm::length(p - c) / r, 0.f, 1.f)); };
}

// Blends one straight-alpha colour over a pixel stored as four bytes in the order r, g, b, a.
// Alpha 0.5 over a stored 85 (one third) gives 0.5 + 0.333 * 0.5 = 0.667, stored as 170. The
// caller must keep x and y on the surface, as nothing is checked here.
void over(SDL_Surface* s, int x, int y, vec4 c) {
    // A clear source must leave the bytes alone. Over a pixel of alpha 0 the blend would otherwise
    // write black, and the background has such pixels with colour in them, which the byte
    // comparison would report.
    if (c.a <= 0.f)
        return;
    auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    const vec4 d{px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
    const float sa = std::clamp(c.a, 0.f, 1.f);
    const float oa = sa + d.a * (1.f - sa);
    // Each colour is weighted by the alpha it contributes, and dividing by oa brings the sum back
    // to straight alpha.
    glm::vec3 col = oa > 0.f ? (glm::vec3(c) * sa + glm::vec3(d) * d.a * (1.f - sa)) / oa : glm::vec3(0.f);
    col = glm::clamp(col, 0.f, 1.f);
    for (int k = 0; k < 3; ++k)
        px[k] = static_cast<Uint8>(std::lround(col[k] * 255.f));
    px[3] = static_cast<Uint8>(std::lround(oa * 255.f));
}

/// Every pixel whose centre lies within a pixel of the box gets the coverage of its centre.
void fill_by_points(SDL_Surface* s, const Sdf& f, vec2 lo, vec2 hi, const Colour& paint) {
    // The bounds are widened by a pixel, which leaves room for the soft edge reaching half a pixel
    // past the shape, then cut to the surface. A lo.x of 60.1 starts at column 59. A box wholly
    // off the surface leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(s->w - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(s->h - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const vec2 c(x + 0.5f, y + 0.5f);
            // Coverage falls from 1 to 0 over one pixel, centred on the edge: a distance of -0.5
            // or less is full, 0 is half, 0.25 is a quarter, and 0.5 or more is nothing.
            const float cover = std::clamp(0.5f - f(c), 0.f, 1.f);
            if (cover <= 0.f)
                continue;
            // Coverage scales only the alpha; the colour stays as the paint gives it, as straight
            // alpha requires.
            vec4 col = paint(c);
            col.a *= cover;
            over(s, x, y, col);
        }
}

// Reuses fill_by_points with the glow moved into the paint. The distance handed over is a constant
// -1, so every pixel of the box grown by the radius is fully covered and the paint alone sets its
// strength.
void glow_by_points(SDL_Surface* s, const Sdf& f, vec2 lo, vec2 hi, vec4 colour, float radius) {
    fill_by_points(
        s, [&](vec2 p) { return 0.f * f(p) - 1.f; }, lo - radius, hi + radius,
        [&](vec2 p) {
            // Points inside the shape count as distance 0 and get the full colour. With radius 25
            // and alpha 0.7, a point 5 outside has t = 0.8 and alpha 0.7 * 0.64 = 0.448.
            const float d = std::max(f(p), 0.f);
            if (d >= radius)
                return vec4(0.f);
            const float t = 1.f - d / radius;
            return with_alpha(colour, colour.a * t * t);
        });
}

/// A background with every alpha from clear to opaque, so that blending is exercised.
SurfacePtr background() {
    SurfacePtr s = make_surface(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // Red rises to the right, green downwards, and blue differs between any two neighbours
            // in a row, so a pixel painted from the wrong place tends to show.
            px[0] = static_cast<Uint8>(x * 255 / kW);
            px[1] = static_cast<Uint8>(y * 255 / kH);
            px[2] = static_cast<Uint8>((x ^ y) & 0xff);
            // Alpha steps through 0, 85, 170 and 255 in patches 7 wide and 5 high: at (14, 5) it
            // is (2 + 1) * 85 = 255, and at (21, 5) it wraps to 0.
            px[3] = static_cast<Uint8>((x / 7 + y / 5) % 4 * 85);
        }
    return s;
}

// Counts rows, not pixels, and compares only the visible bytes, because the padding that pitch may
// add holds nothing meaningful. Both surfaces must have the same size.
int differing(SDL_Surface* a, SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        n += std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                         static_cast<Uint8*>(b->pixels) + y * b->pitch,
                         static_cast<std::size_t>(a->w) * 4) != 0;
    return n;
}

// The same picture described twice: shape and paint go to the Painter, reference and colour to the
// point-by-point code. The numbers in the two halves must be changed together, or the tests
// compare different pictures.
struct Case {
    const char* what;
    Shape shape;
    Sdf reference;
    Paint paint;
    Colour colour;
};

std::vector<Case> cases() {
    const vec4 red = rgb(0xE83A30), half_blue = rgb(0x2050FF, 0.5f);
    // The corners at (420, 160) and (200, 150) point inwards, so rows there can leave the shape
    // and enter it again.
    const std::vector<vec2> concave = {{40, 20}, {660, 40}, {420, 160}, {650, 300}, {60, 280}, {200, 150}};
    const std::vector<vec2> tri = {{350, 10}, {690, 310}, {10, 300}};
    std::vector<Case> out;
    out.push_back({"a circle wider than a run", shape::circle({350, 160}, 300), circle({350, 160}, 300),
                   paint::solid(red), flat(red)});
    out.push_back({"a half-clear circle", shape::circle({120.3f, 90.7f}, 60.2f),
                   circle({120.3f, 90.7f}, 60.2f), paint::solid(half_blue), flat(half_blue)});
    out.push_back({"an upright rounded box under a vertical gradient", shape::box({330, 150}, {300, 120}, 24),
                   box({330, 150}, {300, 120}, 24, 0),
                   paint::linear({0, 30}, rgb(0xFFE080), {0, 270}, rgb(0x301060, 0.6f)),
                   linear({0, 30}, rgb(0xFFE080), {0, 270}, rgb(0x301060, 0.6f))});
    out.push_back({"a turned box under a slanted gradient", shape::box({350, 160}, {280, 60}, 10, 23),
                   box({350, 160}, {280, 60}, 10, 23), paint::linear({50, 20}, red, {600, 300}, half_blue),
                   linear({50, 20}, red, {600, 300}, half_blue)});
    out.push_back(
        {"a concave polygon", shape::polygon(concave, 0), polygon(concave, 0), paint::solid(red), flat(red)});
    out.push_back({"a rounded triangle under a radial paint", shape::polygon(tri, 6), polygon(tri, 6),
                   paint::radial({350, 200}, 250, rgb(0xFFFFFF), rgb(0x00A0FF, 0.3f)),
                   radial({350, 200}, 250, rgb(0xFFFFFF), rgb(0x00A0FF, 0.3f))});
    // An outline 9 wide reaches 4.5 to each side of the edge, hence the absolute distance less
    // 4.5.
    out.push_back({"a polygon's outline", shape::outline(shape::polygon(concave, 0), 9),
                   [p = polygon(concave, 0)](vec2 q) { return std::abs(p(q)) - 4.5f; },
                   paint::solid(half_blue), flat(half_blue)});
    out.push_back({"a capsule", shape::capsule({30, 40}, {670, 280}, 14), capsule({30, 40}, {670, 280}, 14),
                   paint::solid(red), flat(red)});
    out.push_back({"a ring", shape::ring({350, 160}, 140, 12),
                   [](vec2 p) { return std::abs(glm::length(p - vec2(350, 160)) - 140.f) - 6.f; },
                   paint::solid(red), flat(red)});
    // Cutting takes the larger of the box's distance and the circle's negated one, joining takes
    // the smaller. At (300, 160) the box gives -100 and the negated circle 80, so 80 remains; the
    // capsule is about 11.5 away, so the hole is clear there.
    out.push_back(
        {"a box with a circle cut out, and a capsule joined",
         shape::unite(shape::cut(shape::box({300, 160}, {260, 100}), shape::circle({300, 160}, 80)),
                      shape::capsule({20, 300}, {680, 20}, 8)),
         [b = box({300, 160}, {260, 100}, 0, 0), c = circle({300, 160}, 80),
          k = capsule({20, 300}, {680, 20}, 8)](vec2 p) { return std::min(std::max(b(p), -c(p)), k(p)); },
         paint::solid(half_blue), flat(half_blue)});
    // Meeting is the larger of the two distances, and growing by -5 adds 5 to it, which moves the
    // edge inwards.
    out.push_back(
        {"a box met with a circle, shrunk",
         shape::grow(
             shape::intersect(shape::box({350, 160}, {330, 140}, 0, 10), shape::circle({420, 160}, 200)), -5),
         [b = box({350, 160}, {330, 140}, 0, 10), c = circle({420, 160}, 200)](vec2 p) {
             return std::max(b(p), c(p)) + 5.f;
         },
         paint::solid(red), flat(red)});
    return out;
}

TEST(PainterRuns, FillsEveryPixelAsPaintingPointByPointWould) {
    for (const Case& c : cases()) {
        SurfacePtr runs = background(), points = background();
        Painter(runs.get()).fill(c.shape, c.paint);
        fill_by_points(points.get(), c.reference, c.shape.lo, c.shape.hi, c.colour);
        EXPECT_EQ(differing(runs.get(), points.get()), 0) << c.what << ": rows that differ";
        // Compares with a fresh background, since two surfaces on which nothing was painted would
        // also agree.
        EXPECT_NE(differing(runs.get(), background().get()), 0) << c.what << " paints something";
        // One point asked alone agrees with the runs.
        for (vec2 p : {vec2(350.5f, 160.5f), vec2(12.5f, 300.5f), vec2(613.5f, 41.5f)})
            EXPECT_EQ(c.shape.distance(p), c.reference(p)) << c.what;
    }
}

// Takes only the shapes from the cases; one colour and a radius of 25 serve for all, and the
// cases' own paints are not used.
TEST(PainterRuns, GlowsAsPaintingPointByPointWould) {
    for (const Case& c : cases()) {
        SurfacePtr runs = background(), points = background();
        const vec4 colour = rgb(0xFFC46B, 0.7f);
        Painter(runs.get()).glow(c.shape, colour, 25.f);
        glow_by_points(points.get(), c.reference, c.shape.lo, c.shape.hi, colour, 25.f);
        EXPECT_EQ(differing(runs.get(), points.get()), 0) << c.what;
    }
}

TEST(PainterRuns, RectanglesBlendEveryPixel) {
    const struct {
        const char* what;
        Paint paint;
        Colour colour;
    } fills[] = {
        {"opaque", paint::solid(rgb(0x123456)), flat(rgb(0x123456))},
        {"a quarter", paint::solid(rgb(0xFFFFFF, 0.25f)), flat(rgb(0xFFFFFF, 0.25f))},
        {"a vertical gradient into clear",
         paint::linear({0, 40}, rgb(0xFF7A8A, 0.f), {0, 300}, rgb(0xFF9A7A, 0.55f)),
         linear({0, 40}, rgb(0xFF7A8A, 0.f), {0, 300}, rgb(0xFF9A7A, 0.55f))},
        {"a sideways gradient", paint::linear({10, 0}, rgb(0x00FF00), {690, 0}, rgb(0xFF00FF, 0.8f)),
         linear({10, 0}, rgb(0x00FF00), {690, 0}, rgb(0xFF00FF, 0.8f))},
    };
    for (const auto& f : fills) {
        SurfacePtr runs = background(), points = background();
        // The rectangle runs past the left and bottom of the surface, so it has to be clipped. Its
        // edges lie on whole pixels, so the reference needs no coverage: the last column is 649,
        // whose centre 649.5 is still inside 650.
        Painter(runs.get()).fill_rect({-5.f, 20.f}, {650.f, 330.f}, f.paint);
        for (int y = 20; y < kH; ++y)
            for (int x = 0; x < 650; ++x)
                over(points.get(), x, y, f.colour(vec2(x + 0.5f, y + 0.5f)));
        EXPECT_EQ(differing(runs.get(), points.get()), 0) << f.what;
    }
}

} // namespace
} // namespace sk
