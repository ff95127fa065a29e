// The player's cube, the five triangle enemies, the enemies' gun and the Source.
#include <cmath>

#include "game/content/art_kit.h"

namespace sk::game::content::kit {

namespace {

using glm::vec2;
using glm::vec4;

/// Two eyes looking toward +x: white, a dark pupil pushed forward, a glint.
void eyes(Painter& p, vec2 a, vec2 b, vec2 radii, float pupil, vec2 look) {
    for (vec2 c : {a, b}) {
        p.fill(shape::grow(shape::ellipse(c, radii), 2.5f), kInk);
        p.fill(shape::ellipse(c, radii), rgb(0xffffff));
        p.fill(shape::circle(c + look, pupil), rgb(0x111522));
        p.fill(shape::circle(c + look + vec2(-pupil * 0.35f, -pupil * 0.4f), pupil * 0.33f), rgb(0xffffff));
    }
}

/// Slanted brows over the eyes: every triangle is cross with the player.
void angry_brows(Painter& p, vec2 a, vec2 b, float len, float tilt) {
    p.fill(shape::box(a + vec2(0.f, -len * 0.9f), {len * 0.75f, len * 0.2f}, len * 0.15f, tilt), kInk);
    p.fill(shape::box(b + vec2(0.f, -len * 0.9f), {len * 0.75f, len * 0.2f}, len * 0.15f, -tilt), kInk);
}

Art player() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // The outline runs to the picture's edges, so the picture is exactly the cube's body: drawn at
    // the body's size it touches what the body touches. The corners are only just rounded.
    const Shape outer = shape::box({64.f, 64.f}, {64.f, 64.f}, 6.f);
    const Shape body = shape::grow(outer, -5.f);
    p.fill(outer, kInk);
    p.fill(body, vertical(body, rgb(0x6EEBFF), rgb(0x1E7FD8)));
    // Bevel: a lighter top face and a darker right side give the cube its depth.
    p.fill(shape::box({60.f, 20.f}, {43.f, 9.f}, 8.f), with_alpha(rgb(0xffffff), 0.35f));
    p.fill(shape::box({114.f, 71.f}, {7.f, 41.f}, 6.f), with_alpha(rgb(0x0B3C6B), 0.35f));
    eyes(p, {71.f, 57.f}, {102.f, 57.f}, {11.f, 15.f}, 7.f, {4.5f, 1.f});
    p.fill(shape::capsule({82.f, 89.f}, {100.f, 87.f}, 4.f), rgb(0x0B2A4A));
    p.fill(shape::circle({114.f, 85.f}, 5.5f), with_alpha(rgb(0xFF8FB1), 0.6f));
    return {.name = "player", .surface = std::move(s), .size = {1.5f, 1.5f}};
}

Art player_ghost() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    const Shape body = shape::box({64.f, 66.f}, {54.f, 54.f}, 16.f);
    p.glow(body, with_alpha(rgb(0xffffff), 0.6f), 10.f);
    p.fill(body, with_alpha(rgb(0xffffff), 0.75f));
    return {.name = "player_ghost", .surface = std::move(s), .size = {1.5f, 1.5f}};
}

/// A rounded triangle body with a shaded gradient and outline.
Shape tri_body(Painter& p, const std::vector<vec2>& pts, unsigned color, float round = 7.f) {
    // Shrink the corners toward the centre so rounding keeps the outer size.
    vec2 c(0.f);
    for (vec2 q : pts)
        c += q;
    c /= static_cast<float>(pts.size());
    std::vector<vec2> in;
    for (vec2 q : pts) {
        vec2 d = q - c;
        in.push_back(q - d / std::sqrt(d.x * d.x + d.y * d.y) * round * 1.6f);
    }
    const Shape body = shape::polygon(in, round);
    p.fill(shape::grow(body, 5.f), kInk);
    p.fill(body, vertical(body, shade(rgb(color), 0.3f), shade(rgb(color), -0.25f)));
    return body;
}

// The five kinds' colours (vermillion, bluish green, violet, pale steel, dark slate) stay apart
// for the common colour blindnesses as well, and each kind has its own outline besides.
Art walker() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    tri_body(p, {{64.f, 6.f}, {122.f, 118.f}, {6.f, 118.f}}, 0xD55E00);
    p.fill(shape::polygon({{64.f, 22.f}, {80.f, 52.f}, {48.f, 52.f}}, 3.f), with_alpha(rgb(0xffffff), 0.25f));
    eyes(p, {52.f, 82.f}, {76.f, 82.f}, {8.f, 9.f}, 4.5f, {0.f, 1.5f});
    angry_brows(p, {52.f, 82.f}, {76.f, 82.f}, 11.f, 22.f);
    p.fill(shape::capsule({56.f, 104.f}, {72.f, 104.f}, 3.f), kInk);
    return {.name = "enemy_walker", .surface = std::move(s), .size = {1.6f, 1.6f}};
}

Art pump() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // Broad and squat, with a bandana: the shotgun carrier.
    tri_body(p, {{64.f, 26.f}, {126.f, 120.f}, {2.f, 120.f}}, 0x00AA80);
    const Shape band = shape::intersect(shape::box({64.f, 84.f}, {70.f, 11.f}),
                                        shape::polygon({{64.f, 26.f}, {126.f, 120.f}, {2.f, 120.f}}, 0.f));
    p.fill(band, rgb(0xB23A1E));
    for (float x : {40.f, 64.f, 88.f})
        p.fill(shape::circle({x, 84.f}, 2.5f), rgb(0xFFE0B0));
    eyes(p, {50.f, 68.f}, {78.f, 68.f}, {8.f, 7.f}, 4.f, {0.f, 1.f});
    angry_brows(p, {50.f, 68.f}, {78.f, 68.f}, 10.f, 15.f);
    p.fill(shape::box({64.f, 106.f}, {14.f, 4.f}, 3.f), kInk);
    return {.name = "enemy_pump", .surface = std::move(s), .size = {1.8f, 1.8f}};
}

Art sniper() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // Tall and thin with one scope eye.
    tri_body(p, {{64.f, 2.f}, {104.f, 124.f}, {24.f, 124.f}}, 0x9B59FF);
    p.fill(shape::circle({64.f, 82.f}, 16.f), kInk);
    p.fill(shape::circle({64.f, 82.f}, 12.f), rgb(0xE8F7FF));
    p.fill(shape::circle({64.f, 83.f}, 6.f), rgb(0xFF2E63));
    p.fill(shape::ring({64.f, 82.f}, 9.f, 1.5f), with_alpha(kInk, 0.7f));
    p.fill(shape::circle({61.f, 79.f}, 2.f), rgb(0xffffff));
    p.fill(shape::box({64.f, 61.f}, {14.f, 3.f}, 2.f, -8.f), kInk);
    p.fill(shape::polygon({{64.f, 18.f}, {72.f, 40.f}, {56.f, 40.f}}, 2.f), with_alpha(rgb(0xffffff), 0.3f));
    return {.name = "enemy_sniper", .surface = std::move(s), .size = {1.5f, 1.9f}};
}

Art heavy() {
    SurfacePtr s = make_surface(144, 144);
    Painter p(s.get());
    // Big, armour-plated, with a visor: the heavy rifle carrier.
    tri_body(p, {{72.f, 4.f}, {140.f, 136.f}, {4.f, 136.f}}, 0xD7CCC8, 9.f);
    const Shape plate = shape::polygon({{72.f, 50.f}, {112.f, 126.f}, {32.f, 126.f}}, 5.f);
    p.fill(plate, rgb(0xA1887F));
    p.fill(shape::outline(plate, 3.f), with_alpha(kInk, 0.6f));
    for (vec2 r : {vec2(72.f, 64.f), vec2(46.f, 120.f), vec2(98.f, 120.f)})
        p.fill(shape::circle(r, 3.5f), rgb(0xF5F0EE));
    const Shape visor = shape::box({72.f, 92.f}, {30.f, 9.f}, 6.f);
    p.fill(shape::grow(visor, 3.f), kInk);
    p.fill(visor, rgb(0x0E1A14));
    p.glow(shape::box({72.f, 92.f}, {22.f, 2.f}, 2.f), with_alpha(rgb(0xFF3B3B), 0.9f), 6.f);
    p.fill(shape::box({60.f, 92.f}, {7.f, 2.5f}, 2.f), rgb(0xFF6B6B));
    p.fill(shape::box({84.f, 92.f}, {7.f, 2.5f}, 2.f), rgb(0xFF6B6B));
    return {.name = "enemy_heavy", .surface = std::move(s), .size = {2.1f, 2.1f}};
}

Art bomb() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // Dark, puffy and lit from inside, with a burning fuse: the one that explodes.
    tri_body(p, {{64.f, 26.f}, {120.f, 122.f}, {8.f, 122.f}}, 0x3A3F55, 16.f);
    p.fill(shape::capsule({64.f, 30.f}, {70.f, 14.f}, 3.5f), rgb(0x8A6A3A));
    p.fill(shape::capsule({70.f, 14.f}, {80.f, 8.f}, 3.f), rgb(0x8A6A3A));
    p.glow(shape::circle({82.f, 7.f}, 3.f), with_alpha(rgb(0xFFD23F), 1.f), 10.f);
    p.fill(shape::circle({82.f, 7.f}, 3.5f), rgb(0xFFF6C0));
    p.glow(shape::circle({64.f, 92.f}, 12.f), with_alpha(rgb(0xFF3B2F), 0.9f), 16.f);
    p.fill(shape::circle({64.f, 92.f}, 13.f),
           paint::radial({60.f, 88.f}, 14.f, rgb(0xFFE27A), rgb(0xFF3B2F)));
    p.fill(shape::ring({64.f, 92.f}, 19.f, 2.f), with_alpha(rgb(0xFF5A3C), 0.6f));
    eyes(p, {50.f, 66.f}, {78.f, 66.f}, {6.f, 7.f}, 3.5f, {0.f, 1.f});
    angry_brows(p, {50.f, 66.f}, {78.f, 66.f}, 9.f, 25.f);
    return {.name = "enemy_bomb", .surface = std::move(s), .size = {1.4f, 1.4f}};
}

Art enemy_gun() {
    SurfacePtr s = make_surface(128, 48);
    Painter p(s.get());
    std::vector<Part> parts;
    parts.push_back(part(shape::capsule({40.f, 18.f}, {122.f, 18.f}, 6.f), rgb(0x3A3F55)));
    parts.push_back(part(shape::box({44.f, 22.f}, {30.f, 10.f}, 3.f), rgb(0x555B75)));
    parts.push_back(
        part(shape::polygon({{22.f, 26.f}, {40.f, 26.f}, {32.f, 44.f}, {16.f, 44.f}}, 2.f), rgb(0x2A2E3F)));
    parts.push_back(part(shape::box({80.f, 14.f}, {16.f, 2.f}, 1.f), rgb(0xFF4757)));
    paint_parts(p, parts, 3.f);
    return {.name = "enemy_gun", .surface = std::move(s), .size = {1.2f, 0.45f}, .pivot = {0.25f, 0.6f}};
}

Art source() {
    // A glowing hexagonal core in an amber case. The case fills the picture, edge to edge, so the
    // picture drawn at the Source's box is the box: what stops against it touches the case.
    SurfacePtr s = make_surface(144, 192);
    Painter p(s.get());
    const vec2 c{72.f, 96.f};
    const Shape outer = shape::box(c, {72.f, 96.f}, 10.f);
    const Shape glass = shape::grow(outer, -5.f);
    p.fill(outer, rgb(0x3A2408));
    p.fill(glass, paint::radial(c, 110.f, rgb(0xD07A22), rgb(0x5A300A)));
    p.fill(shape::box({72.f, 14.f}, {58.f, 4.f}, 3.f), with_alpha(rgb(0xFFE69A), 0.35f));
    for (vec2 bolt : {vec2(16.f, 16.f), vec2(128.f, 16.f), vec2(16.f, 176.f), vec2(128.f, 176.f)})
        p.fill(shape::circle(bolt, 4.f), rgb(0x5A3A10));
    p.fill(shape::ring(c, 60.f, 3.f), with_alpha(rgb(0xFFE69A), 0.5f));
    std::vector<vec2> hex, inner;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0471976f + 0.5235988f;
        hex.push_back(c + vec2(std::cos(a), std::sin(a)) * 50.f);
        inner.push_back(c + vec2(std::cos(a), std::sin(a)) * 30.f);
    }
    const Shape core = shape::polygon(hex, 5.f);
    // The glow stays inside the case: 55 + 10 pixels from the centre at most.
    p.glow(core, with_alpha(rgb(0xFFC93C), 0.6f), 10.f);
    p.fill(shape::grow(core, 4.f), rgb(0x5A3A10));
    p.fill(core, paint::radial(c + vec2(-8.f, -10.f), 58.f, rgb(0xFFF3C4), rgb(0xF08C1A)));
    // Facets: light top-left, shadowed bottom-right.
    p.fill(shape::polygon({hex[3], hex[4], c}, 0.f), with_alpha(rgb(0xffffff), 0.22f));
    p.fill(shape::polygon({hex[0], hex[1], c}, 0.f), with_alpha(rgb(0x8A3B00), 0.22f));
    p.glow(shape::polygon(inner, 4.f), with_alpha(rgb(0xffffff), 0.8f), 12.f);
    p.fill(shape::polygon(inner, 4.f), paint::radial(c, 34.f, rgb(0xffffff), rgb(0xFFE08A)));
    p.fill(shape::circle(c + vec2(-12.f, -14.f), 5.f), with_alpha(rgb(0xffffff), 0.9f));
    return {.name = "source", .surface = std::move(s), .size = {2.4f, 3.2f}};
}

} // namespace

std::vector<Art> paint_characters() {
    std::vector<Art> out;
    out.push_back(player());
    out.push_back(player_ghost());
    out.push_back(walker());
    out.push_back(pump());
    out.push_back(sniper());
    out.push_back(heavy());
    out.push_back(bomb());
    out.push_back(enemy_gun());
    out.push_back(source());
    return out;
}

} // namespace sk::game::content::kit
