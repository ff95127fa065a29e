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

glm::vec4 shade(glm::vec4 c, float t) {
    glm::vec3 target = t >= 0.f ? glm::vec3(1.f) : glm::vec3(0.f);
    glm::vec3 m = glm::mix(glm::vec3(c), target, std::abs(t));
    return {m, c.a};
}

glm::vec4 with_alpha(glm::vec4 c, float a) {
    return {c.r, c.g, c.b, a};
}

namespace shape {

Shape circle(glm::vec2 c, float r) {
    return {[=](glm::vec2 p) { return glm::length(p - c) - r; }, c - r, c + r};
}

Shape ellipse(glm::vec2 c, glm::vec2 radii) {
    // A stretched circle: exact enough for anti-aliasing at the modest eccentricities we draw.
    const float k = std::min(radii.x, radii.y);
    return {[=](glm::vec2 p) { return (glm::length((p - c) / radii) - 1.f) * k; }, c - radii, c + radii};
}

Shape box(glm::vec2 c, glm::vec2 half, float radius, float degrees) {
    const float a = glm::radians(degrees);
    const float cs = std::cos(a), sn = std::sin(a);
    const float reach = glm::length(half);
    return {[=](glm::vec2 p) {
                glm::vec2 d = p - c;
                glm::vec2 l{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
                glm::vec2 q = glm::abs(l) - half + radius;
                return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - radius;
            },
            c - reach, c + reach};
}

Shape polygon(std::vector<glm::vec2> pts, float radius) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {[pts = std::move(pts), radius](glm::vec2 p) {
                float d = glm::dot(p - pts[0], p - pts[0]);
                float s = 1.f;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
                    glm::vec2 e = pts[j] - pts[i];
                    glm::vec2 w = p - pts[i];
                    glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
                    d = std::min(d, glm::dot(b, b));
                    bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                        s = -s;
                }
                return s * std::sqrt(d) - radius;
            },
            lo - radius, hi + radius};
}

Shape capsule(glm::vec2 a, glm::vec2 b, float r) {
    return {[=](glm::vec2 p) {
                glm::vec2 pa = p - a, ba = b - a;
                float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
                return glm::length(pa - ba * h) - r;
            },
            glm::min(a, b) - r, glm::max(a, b) + r};
}

Shape ring(glm::vec2 c, float r, float t) {
    return {[=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }, c - r - t, c + r + t};
}

Shape unite(Shape a, Shape b) {
    glm::vec2 lo = glm::min(a.lo, b.lo), hi = glm::max(a.hi, b.hi);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](glm::vec2 p) { return std::min(a(p), b(p)); }, lo,
            hi};
}

Shape cut(Shape a, Shape b) {
    glm::vec2 lo = a.lo, hi = a.hi;
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](glm::vec2 p) { return std::max(a(p), -b(p)); }, lo,
            hi};
}

Shape intersect(Shape a, Shape b) {
    glm::vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](glm::vec2 p) { return std::max(a(p), b(p)); }, lo,
            hi};
}

Shape outline(Shape s, float width) {
    glm::vec2 lo = s.lo - width, hi = s.hi + width;
    return {[f = std::move(s.sdf), width](glm::vec2 p) { return std::abs(f(p)) - width * 0.5f; }, lo, hi};
}

Shape grow(Shape s, float by) {
    glm::vec2 lo = s.lo - std::max(by, 0.f), hi = s.hi + std::max(by, 0.f);
    return {[f = std::move(s.sdf), by](glm::vec2 p) { return f(p) - by; }, lo, hi};
}

} // namespace shape

namespace paint {

Paint solid(glm::vec4 c) {
    return [c](glm::vec2) { return c; };
}

Paint linear(glm::vec2 a, glm::vec4 ca, glm::vec2 b, glm::vec4 cb) {
    const glm::vec2 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    return [=](glm::vec2 p) { return glm::mix(ca, cb, std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f)); };
}

Paint radial(glm::vec2 c, float r, glm::vec4 inner, glm::vec4 outer) {
    return [=](glm::vec2 p) { return glm::mix(inner, outer, std::clamp(glm::length(p - c) / r, 0.f, 1.f)); };
}

} // namespace paint

Painter::Painter(SDL_Surface* surface) : s_(surface), w_(surface->w), h_(surface->h) {}

template <class F> void Painter::each_pixel(glm::vec2 lo, glm::vec2 hi, F&& f) {
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            f(x, y, glm::vec2(x + 0.5f, y + 0.5f));
}

void Painter::fill(const Shape& s, const Paint& p) {
    each_pixel(s.lo, s.hi, [&](int x, int y, glm::vec2 c) {
        const float cover = std::clamp(0.5f - s.distance(c), 0.f, 1.f);
        if (cover <= 0.f)
            return;
        glm::vec4 col = p(c);
        col.a *= cover;
        blend(x, y, col);
    });
}

void Painter::glow(const Shape& s, glm::vec4 colour, float radius) {
    each_pixel(s.lo - radius, s.hi + radius, [&](int x, int y, glm::vec2 c) {
        const float d = std::max(s.distance(c), 0.f);
        if (d >= radius)
            return;
        const float t = 1.f - d / radius;
        blend(x, y, with_alpha(colour, colour.a * t * t));
    });
}

void Painter::fill_rect(glm::vec2 lo, glm::vec2 hi, const Paint& p) {
    const int x0 = std::max(0, static_cast<int>(lo.x)), y0 = std::max(0, static_cast<int>(lo.y));
    const int x1 = std::min(w_, static_cast<int>(hi.x)), y1 = std::min(h_, static_cast<int>(hi.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blend(x, y, p(glm::vec2(x + 0.5f, y + 0.5f)));
}

glm::vec4 Painter::pixel(int x, int y) const {
    const auto* px = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
}

void Painter::blend(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a <= 0.f)
        return;
    auto* px = static_cast<Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    const glm::vec4 d{px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
    const float sa = std::clamp(c.a, 0.f, 1.f);
    const float oa = sa + d.a * (1.f - sa);
    glm::vec3 col = oa > 0.f ? (glm::vec3(c) * sa + glm::vec3(d) * d.a * (1.f - sa)) / oa : glm::vec3(0.f);
    col = glm::clamp(col, 0.f, 1.f);
    px[0] = static_cast<Uint8>(std::lround(col.r * 255.f));
    px[1] = static_cast<Uint8>(std::lround(col.g * 255.f));
    px[2] = static_cast<Uint8>(std::lround(col.b * 255.f));
    px[3] = static_cast<Uint8>(std::lround(oa * 255.f));
}

} // namespace sk
