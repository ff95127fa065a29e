/*
 * Turns shapes and paints into blended pixels. A shape carries a function that writes distances
 * for a run of pixels; combining shapes wraps their functions, so one call on the outermost
 * evaluates the whole nest. Painter clips the shape's box to the surface, asks for distances at
 * pixel centres, turns them into coverage and blends the paint's colour over what is there.
 * Blending reads the surface back, so the order of the calls decides what lies on top.
 */
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

namespace sk {

glm::vec4 rgb(unsigned hex, float alpha) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, alpha};
}

// t is the share of the way to the target: 0.25 takes a component of 0.8 to 0.85, and -0.25 takes
// it to 0.6. Alpha stays as it was.
glm::vec4 shade(glm::vec4 c, float t) {
    glm::vec3 target = t >= 0.f ? glm::vec3(1.f) : glm::vec3(0.f);
    glm::vec3 m = glm::mix(glm::vec3(c), target, std::abs(t));
    return {m, c.a};
}

glm::vec4 with_alpha(glm::vec4 c, float a) {
    return {c.r, c.g, c.b, a};
}

namespace {

/// A run of a row from a distance function of one point, which the loop inlines.
template <class F> Shape::Rows pointwise(F f) {
    return [f = std::move(f)](float x0, float y, int n, float* out) {
        for (int i = 0; i < n; ++i)
            out[i] = f(glm::vec2(x0 + static_cast<float>(i), y));
    };
}

/// A run of a row from two shapes' runs, joined point by point.
template <class Op> Shape::Rows combine(Shape::Rows a, Shape::Rows b, Op op) {
    return [a = std::move(a), b = std::move(b), op](float x0, float y, int n, float* out) {
        // The first shape writes straight into out, the second needs this buffer. It has room for
        // kShapeRun distances, so n must not exceed that.
        float other[kShapeRun];
        a(x0, y, n, out);
        b(x0, y, n, other);
        for (int i = 0; i < n; ++i)
            out[i] = op(out[i], other[i]);
    };
}

template <class Op> Shape::Rows map(Shape::Rows a, Op op) {
    return [a = std::move(a), op](float x0, float y, int n, float* out) {
        a(x0, y, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = op(out[i]);
    };
}

} // namespace

namespace shape {

Shape circle(glm::vec2 c, float r) {
    return {pointwise([=](glm::vec2 p) { return glm::length(p - c) - r; }), c - r, c + r};
}

Shape ellipse(glm::vec2 c, glm::vec2 radii) {
    // A stretched circle: exact enough for anti-aliasing at the modest eccentricities we draw.
    const float k = std::min(radii.x, radii.y);
    // Dividing by the radii makes the edge a unit circle, and k scales back to pixels. With radii
    // 20 and 10, one pixel beyond the short axis gives (1.1 - 1) * 10 = 1, but one beyond the long
    // axis gives 0.5, so the edge is softer there.
    return {pointwise([=](glm::vec2 p) { return (glm::length((p - c) / radii) - 1.f) * k; }), c - radii,
            c + radii};
}

Shape box(glm::vec2 c, glm::vec2 half, float radius, float degrees) {
    const float a = glm::radians(degrees);
    const float cs = std::cos(a), sn = std::sin(a);
    // Half the diagonal encloses the box at any angle, so both branches can use it for their
    // bounds.
    const float reach = glm::length(half);
    if (cs == 1.f && sn == 0.f) {
        // Upright (most boxes): the turn changes nothing, and the y half is the same along a row.
        auto rows = [=](float x0, float y, int n, float* out) {
            // Past a corner the length of the positive parts counts; inside, the larger negative
            // part gives the depth to the nearest side. For half (10, 5) and radius 2 the centre
            // has qx = -8 and qy = -3, so its distance is -3 - 2 = -5.
            const float qy = std::abs(y - c.y) - half.y + radius;
            const float my = std::max(qy, 0.f);
            const float my2 = my * my;
            for (int k = 0; k < n; ++k) {
                const float qx = std::abs((x0 + static_cast<float>(k)) - c.x) - half.x + radius;
                const float mx = std::max(qx, 0.f);
                out[k] = std::sqrt(mx * mx + my2) + std::min(std::max(qx, qy), 0.f) - radius;
            }
        };
        return {std::move(rows), c - reach, c + reach};
    }
    return {pointwise([=](glm::vec2 p) {
                glm::vec2 d = p - c;
                // Brings the point into the box's own axes, where the upright formula holds. With
                // y down, positive degrees turn the box clockwise on screen.
                glm::vec2 l{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
                glm::vec2 q = glm::abs(l) - half + radius;
                return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - radius;
            }),
            c - reach, c + reach};
}

// Neighbouring points, the last and the first included, must differ, because each edge divides by
// its squared length.
Shape polygon(std::vector<glm::vec2> pts, float radius) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Edge by edge over the whole run, so the loop over the pixels vectorises. Whether the row
    // lies within an edge's height is the same for every pixel of it.
    auto rows = [pts = std::move(pts), radius](float x0, float y, int n, float* out) {
        float sign[kShapeRun];
        {
            // Starts from the squared distance to the first corner, which the edges can only
            // lower. Comparing squares leaves a single root per pixel for the end.
            const float wy = y - pts[0].y;
            const float wy2 = wy * wy;
            for (int k = 0; k < n; ++k) {
                const float wx = (x0 + static_cast<float>(k)) - pts[0].x;
                out[k] = wx * wx + wy2;
                sign[k] = 1.f;
            }
        }
        // j trails i by one, so the first round takes the edge between the last point and the
        // first, which closes the outline.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            const glm::vec2 e = pts[j] - pts[i];
            const float ee = glm::dot(e, e);
            const float wy = y - pts[i].y;
            const float wy_ey = wy * e.y, ex_wy = e.x * wy;
            // c1 and c2 agree exactly when the row crosses the edge, in either direction. The
            // half-open test counts a corner lying on the row once where the outline passes
            // through it, and twice or not at all where it turns back, so the parity stays right.
            const bool c1 = y >= pts[i].y, c2 = y < pts[j].y;
            // The point is on the edge's side that flips the sign when c3 is `flip_when`.
            if (c1 == c2) {
                const bool flip_when = c1;
                for (int k = 0; k < n; ++k) {
                    const float wx = (x0 + static_cast<float>(k)) - pts[i].x;
                    // The nearest point's position along the edge, 0 at i and 1 at j; the clamp
                    // makes a pixel beyond either end measure to the corner.
                    const float t = std::clamp((wx * e.x + wy_ey) / ee, 0.f, 1.f);
                    const float bx = wx - e.x * t, by = wy - e.y * t;
                    out[k] = std::min(out[k], bx * bx + by * by);
                    // Crossings on one side of the pixel flip its sign, so an odd number leaves
                    // -1, inside. Where an outline overlaps itself, a doubly covered area
                    // therefore counts as outside.
                    const bool c3 = ex_wy > e.y * wx;
                    sign[k] = c3 == flip_when ? -sign[k] : sign[k];
                }
            } else {
                for (int k = 0; k < n; ++k) {
                    const float wx = (x0 + static_cast<float>(k)) - pts[i].x;
                    const float t = std::clamp((wx * e.x + wy_ey) / ee, 0.f, 1.f);
                    const float bx = wx - e.x * t, by = wy - e.y * t;
                    out[k] = std::min(out[k], bx * bx + by * by);
                }
            }
        }
        for (int k = 0; k < n; ++k)
            out[k] = sign[k] * std::sqrt(out[k]) - radius;
    };
    return {std::move(rows), lo - radius, hi + radius};
}

// Distance to the nearest point of the segment, less the radius. The two ends must differ, since h
// divides by the squared length between them.
Shape capsule(glm::vec2 a, glm::vec2 b, float r) {
    return {pointwise([=](glm::vec2 p) {
                glm::vec2 pa = p - a, ba = b - a;
                float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
                return glm::length(pa - ba * h) - r;
            }),
            glm::min(a, b) - r, glm::max(a, b) + r};
}

// The band is centred on r: radius 10 and thickness 4 cover 8 to 12.
Shape ring(glm::vec2 c, float r, float t) {
    return {pointwise([=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }), c - r - t,
            c + r + t};
}

Shape unite(Shape a, Shape b) {
    glm::vec2 lo = glm::min(a.lo, b.lo), hi = glm::max(a.hi, b.hi);
    return {combine(std::move(a.rows), std::move(b.rows), [](float x, float y) { return std::min(x, y); }),
            lo, hi};
}

// Negating b's distance turns it inside out. A point 3 deep in a and 1 deep in b gets max(-3, 1) =
// 1, outside. Cutting only removes, so a's bounds still hold.
Shape cut(Shape a, Shape b) {
    glm::vec2 lo = a.lo, hi = a.hi;
    return {combine(std::move(a.rows), std::move(b.rows), [](float x, float y) { return std::max(x, -y); }),
            lo, hi};
}

// When the two boxes do not meet, lo ends up past hi, and each_run finds few pixels or none to
// visit.
Shape intersect(Shape a, Shape b) {
    glm::vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
    return {combine(std::move(a.rows), std::move(b.rows), [](float x, float y) { return std::max(x, y); }),
            lo, hi};
}

// The band straddles the old edge: width 4 covers distances from -2 to 2.
Shape outline(Shape s, float width) {
    glm::vec2 lo = s.lo - width, hi = s.hi + width;
    return {map(std::move(s.rows), [width](float d) { return std::abs(d) - width * 0.5f; }), lo, hi};
}

// Subtracting moves the zero line: growing by 2 puts a point 1.5 outside at -0.5. Shrinking keeps
// the old bounds, which still enclose the shape.
Shape grow(Shape s, float by) {
    glm::vec2 lo = s.lo - std::max(by, 0.f), hi = s.hi + std::max(by, 0.f);
    return {map(std::move(s.rows), [by](float d) { return d - by; }), lo, hi};
}

} // namespace shape

namespace {

// extent is already squared, so the quotient is the share of the way: from (0, 0) to (10, 0), x =
// 4 gives 40 / 100 = 0.4.
glm::vec4 linear_at(const Paint& k, glm::vec2 p) {
    return glm::mix(k.first, k.second, std::clamp(glm::dot(p - k.origin, k.along) / k.extent, 0.f, 1.f));
}

glm::vec4 radial_at(const Paint& k, glm::vec2 p) {
    return glm::mix(k.first, k.second, std::clamp(glm::length(p - k.origin) / k.extent, 0.f, 1.f));
}

/// Calls f with the paint's colour function, so each kind gets its own inlined loop. A colour
/// function takes the pixel centre and a colour worked out once for its row (see row_colour).
template <class F> void with_paint(const Paint& k, F&& f) {
    // The bool passed to f tells the caller whether to work out the row's colour beforehand; when
    // it is false, the colour function ignores that argument.
    switch (k.kind) {
    case Paint::Kind::Solid: {
        const glm::vec4 c = k.first;
        f([c](glm::vec2, glm::vec4) { return c; }, false);
        return;
    }
    case Paint::Kind::Linear:
        // A vertical gradient is the same along a row: its x term is an exact zero.
        if (k.along.x == 0.f)
            f([](glm::vec2, glm::vec4 row) { return row; }, true);
        else
            f([&k](glm::vec2 p, glm::vec4) { return linear_at(k, p); }, false);
        return;
    case Paint::Kind::Radial:
        f([&k](glm::vec2 p, glm::vec4) { return radial_at(k, p); }, false);
        return;
    }
}

/// std::lround for 0 <= v < 256, without the library call (v - trunc(v) is exact there).
[[gnu::always_inline]] inline Uint8 to_byte(float v) {
    const int i = static_cast<int>(v);
    // Halves go up: 127.5 gives 128, 127.4 gives 127. Colours are clamped to 1 before they are
    // scaled by 255, so they stay within a byte.
    return static_cast<Uint8>(v - static_cast<float>(i) >= 0.5f ? i + 1 : i);
}

/// b / 255.f for every byte b.
struct Unit {
    float of[256];
    Unit() {
        for (int i = 0; i < 256; ++i)
            of[i] = static_cast<float>(i) / 255.f;
    }
};
// Filled during static initialisation, so no static constructor in another source file may paint:
// it could run before this table is ready.
const Unit kUnit;

/// Straight-alpha "over" of c onto the RGBA32 pixel at px.
[[gnu::always_inline]] inline void blend_into(Uint8* px, glm::vec4 c) {
    if (c.a <= 0.f)
        return;
    const float sa = std::clamp(c.a, 0.f, 1.f);
    if (sa == 1.f) {
        // Opaque over anything: the general formula below gives exactly the colour itself.
        const glm::vec3 col = glm::clamp(glm::vec3(c), 0.f, 1.f);
        px[0] = to_byte(col.r * 255.f);
        px[1] = to_byte(col.g * 255.f);
        px[2] = to_byte(col.b * 255.f);
        px[3] = 255;
        return;
    }
    const glm::vec4 d{kUnit.of[px[0]], kUnit.of[px[1]], kUnit.of[px[2]], kUnit.of[px[3]]};
    const float oa = sa + d.a * (1.f - sa);
    // The surface stores colour not multiplied by alpha, hence the division. White at 0.5 over a
    // fully transparent pixel gives oa = 0.5 and 0.5 / 0.5 = 1, still white, so soft edges do not
    // darken.
    glm::vec3 col = oa > 0.f ? (glm::vec3(c) * sa + glm::vec3(d) * d.a * (1.f - sa)) / oa : glm::vec3(0.f);
    col = glm::clamp(col, 0.f, 1.f);
    px[0] = to_byte(col.r * 255.f);
    px[1] = to_byte(col.g * 255.f);
    px[2] = to_byte(col.b * 255.f);
    px[3] = to_byte(oa * 255.f);
}

} // namespace

// Painter uses this once per run or row for vertical gradients; other paints go through the
// functions with_paint picks.
glm::vec4 Paint::at(glm::vec2 p) const {
    switch (kind) {
    case Kind::Linear:
        return linear_at(*this, p);
    case Kind::Radial:
        return radial_at(*this, p);
    case Kind::Solid:
        break;
    }
    return first;
}

namespace paint {

Paint solid(glm::vec4 c) {
    Paint p;
    p.first = c;
    return p;
}

Paint linear(glm::vec2 a, glm::vec4 ca, glm::vec2 b, glm::vec4 cb) {
    const glm::vec2 ab = b - a;
    // The floor on extent keeps linear_at's division defined when a and b coincide; along is then
    // zero, and the colour is ca everywhere.
    return {Paint::Kind::Linear, ca, cb, a, ab, std::max(glm::dot(ab, ab), 1e-6f)};
}

// r must be above 0, since radial_at divides by it.
Paint radial(glm::vec2 c, float r, glm::vec4 inner, glm::vec4 outer) {
    return {Paint::Kind::Radial, inner, outer, c, glm::vec2(0.f), r};
}

} // namespace paint

// The surface is neither locked nor freed here; one that SDL_MUSTLOCK reports has to be locked by
// the caller while it is painted.
Painter::Painter(SDL_Surface* surface) : s_(surface), w_(surface->w), h_(surface->h) {}

unsigned char* Painter::at(int x, int y) const {
    // Rows lie pitch bytes apart, which can be more than w * 4. Nothing is checked here, so x and
    // y must already be on the surface.
    return static_cast<Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
}

// Widens the box by a margin for the anti-aliased edge, clips it and cuts each row into runs:
// columns 0 to 599 arrive as runs of 256, 256 and 88.
template <class F> void Painter::each_run(glm::vec2 lo, glm::vec2 hi, F&& f) {
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; x += kShapeRun)
            f(x, y, std::min(kShapeRun, x1 - x + 1));
}

void Painter::fill(const Shape& s, const Paint& p) {
    with_paint(p, [&](auto colour_at, bool by_row) {
        float d[kShapeRun];
        each_run(s.lo, s.hi, [&](int x, int y, int n) {
            const float cy = static_cast<float>(y) + 0.5f;
            s.rows(static_cast<float>(x) + 0.5f, cy, n, d);
            const glm::vec4 row = by_row ? p.at({static_cast<float>(x) + 0.5f, cy}) : glm::vec4(0.f);
            Uint8* px = at(x, y);
            for (int i = 0; i < n; ++i, px += 4) {
                // Coverage ramps over one pixel across the edge: a distance of -0.5 or less is
                // full, 0 is half, 0.25 a quarter, and 0.5 or more nothing.
                const float cover = std::clamp(0.5f - d[i], 0.f, 1.f);
                if (cover <= 0.f)
                    continue;
                glm::vec4 col = colour_at(glm::vec2(static_cast<float>(x + i) + 0.5f, cy), row);
                col.a *= cover;
                blend_into(px, col);
            }
        });
    });
}

void Painter::glow(const Shape& s, glm::vec4 colour, float radius) {
    float d[kShapeRun];
    each_run(s.lo - radius, s.hi + radius, [&](int x, int y, int n) {
        s.rows(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, n, d);
        Uint8* px = at(x, y);
        for (int i = 0; i < n; ++i, px += 4) {
            const float e = std::max(d[i], 0.f);
            // With a radius of 0 every pixel is skipped here, so the division below is never
            // reached.
            if (e >= radius)
                continue;
            const float t = 1.f - e / radius;
            // Squaring t makes the fade fall quickly at first: halfway out, a quarter of the alpha
            // is left.
            blend_into(px, with_alpha(colour, colour.a * t * t));
        }
    });
}

void Painter::fill_rect(glm::vec2 lo, glm::vec2 hi, const Paint& p) {
    // Coordinates are truncated and the far side is excluded: x from 2.9 to 5.9 paints columns 2,
    // 3 and 4. Rectangles sharing a side thus neither overlap nor leave a gap.
    const int x0 = std::max(0, static_cast<int>(lo.x)), y0 = std::max(0, static_cast<int>(lo.y));
    const int x1 = std::min(w_, static_cast<int>(hi.x)), y1 = std::min(h_, static_cast<int>(hi.y));
    with_paint(p, [&](auto colour_at, bool by_row) {
        for (int y = y0; y < y1; ++y) {
            const glm::vec4 row = by_row ? p.at(glm::vec2(x0 + 0.5f, y + 0.5f)) : glm::vec4(0.f);
            Uint8* px = at(x0, y);
            for (int x = x0; x < x1; ++x, px += 4)
                blend_into(px, colour_at(glm::vec2(x + 0.5f, y + 0.5f), row));
        }
    });
}

// Unlike blend(), this has no range check: x and y must be on the surface.
glm::vec4 Painter::pixel(int x, int y) const {
    const Uint8* px = at(x, y);
    return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
}

void Painter::blend(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    blend_into(at(x, y), c);
}

} // namespace sk
