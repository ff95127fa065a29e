// The arena's surfaces and backdrop, heal points, shots, effect particles, pickups and the
// small interface pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>

#include "game/content/art_kit.h"

namespace sk::game::content::kit {

// Later parts cover earlier ones, so callers list them from back to front. The list is only read,
// and an empty one paints nothing.
void paint_parts(Painter& p, const std::vector<Part>& parts, float outline, glm::vec4 ink) {
    // All the ink goes down before any colour. In a single loop the ink of a later part would cut
    // a dark line across the colour of its neighbour.
    for (const Part& part : parts)
        p.fill(shape::grow(part.shape, outline), ink);
    for (const Part& part : parts)
        p.fill(part.shape, part.paint);
}

namespace {

using glm::vec2;
using glm::vec4;

/// A small fixed generator so the backdrop is the same on every run.
struct Lcg {
    // The seed, then the running state. Equal seeds give equal sequences.
    std::uint32_t s;
    // Returns a value from 0 up to but not including 1. The top 24 bits fit a float exactly, so
    // the largest result is 16777215/16777216 and never rounds up to 1. Callers that turn it into
    // an integer choice rely on this.
    float next() {
        // Unsigned arithmetic wraps at 32 bits by definition, which gives the same sequence on
        // every platform.
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

Art ground() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // The gradient runs only downward, so the left and right columns match when tiles repeat along
    // x.
    p.fill_rect({0, 0}, {128, 128}, paint::linear({0, 0}, rgb(0x343A86), {0, 128}, rgb(0x1B1E4D)));
    // Faint diamonds, kept off the left and right edges so tiles join without seams.
    for (vec2 c : {vec2(32, 64), vec2(96, 96), vec2(96, 40), vec2(32, 116)})
        p.fill(shape::box(c, {12, 12}, 2, 45), with_alpha(rgb(0x5A62C8), 0.35f));
    // Painted after the diamonds, as is the dark strip at rows 22 to 27: the upper diamond's tip
    // reaches about row 24 and is covered by that strip.
    p.fill_rect({0, 0}, {128, 22}, paint::linear({0, 0}, rgb(0x6BFFC8), {0, 22}, rgb(0x1FC48A)));
    p.fill_rect({0, 0}, {128, 4}, paint::solid(with_alpha(rgb(0xffffff), 0.5f)));
    p.fill_rect({0, 22}, {128, 27}, paint::solid(rgb(0x12143A)));
    return {.name = "ground", .surface = std::move(s), .size = {2.f, 2.f}, .pivot = {0.5f, 0.5f}};
}

Art wall() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    // Here the colour changes only along x, so tiles stacked vertically meet without a step. The
    // panel spans 24 to 104 and stays clear of every edge.
    p.fill_rect({0, 0}, {128, 128}, paint::linear({0, 0}, rgb(0x2C3174), {128, 0}, rgb(0x22265C)));
    p.fill(shape::box({64, 64}, {40, 40}, 6), with_alpha(rgb(0x4A52B8), 0.35f));
    p.fill(shape::outline(shape::box({64, 64}, {40, 40}, 6), 3), with_alpha(rgb(0x7B84FF), 0.35f));
    return {.name = "wall", .surface = std::move(s), .size = {2.f, 2.f}};
}

Art platform() {
    // A band that joins its neighbours seamlessly when tiled, ink along its top and bottom edges:
    // the picture's top is the platform's top everywhere along it.
    SurfacePtr s = make_surface(256, 56);
    Painter p(s.get());
    // Ink fills the whole picture and the next fill leaves 4 pixels of it at top and bottom, but
    // none at the sides, where a line would show at each join.
    p.fill_rect({0, 0}, {256, 56}, paint::solid(kit::kInk));
    p.fill_rect({0, 4}, {256, 52}, paint::linear({0, 4}, rgb(0x8C9BFF), {0, 52}, rgb(0x3C46B4)));
    p.fill_rect({0, 8}, {256, 16}, paint::solid(with_alpha(rgb(0xffffff), 0.45f)));
    // The outer dots end 44 pixels from the sides, so no join cuts through one.
    for (float x : {48.f, 128.f, 208.f})
        p.fill(shape::circle({x, 34}, 4), with_alpha(rgb(0x1B1E4D), 0.6f));
    // 64 pixels to the unit both ways: 256 gives 4 and 56 gives 0.875.
    return {.name = "platform", .surface = std::move(s), .size = {4.f, 0.875f}};
}

Art heal_point() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    const vec4 green = rgb(0x3DFF8A);
    p.glow(shape::ellipse({64, 112}, {54, 10}), with_alpha(green, 0.6f), 14);
    // The ink ellipse spans rows 100 to 124 and the pad's face rows 101 to 119, so the rim is
    // thicker below and the pad looks raised.
    p.fill(shape::ellipse({64, 112}, {56, 12}), kit::kInk);
    p.fill(shape::ellipse({64, 110}, {50, 9}),
           paint::linear({0, 100}, rgb(0x9BFFC4), {0, 120}, rgb(0x1FAA5A)));
    // Light rising from the pad.
    p.fill(shape::polygon({{22, 108}, {106, 108}, {92, 30}, {36, 30}}, 0),
           paint::linear({0, 108}, with_alpha(green, 0.35f), {0, 30}, with_alpha(green, 0.f)));
    // United into one shape so that the glow and rim follow the cross's outer edge instead of
    // crossing its middle.
    const Shape cross = shape::unite(shape::box({64, 56}, {10, 26}, 4), shape::box({64, 56}, {26, 10}, 4));
    p.glow(cross, with_alpha(green, 0.8f), 12);
    p.fill(shape::grow(cross, 4), rgb(0x0E4A26));
    p.fill(cross, paint::linear({0, 30}, rgb(0xE8FFF0), {0, 82}, rgb(0x4CFF96)));
    // The low pivot lies near row 118, within the pad, so the object's position is where the pad
    // rests.
    return {.name = "heal_point", .surface = std::move(s), .size = {1.6f, 1.6f}, .pivot = {0.5f, 0.08f}};
}

// Painted from far to near: sky, haze, stars, sun, outlines, mountains. Each layer covers the one
// before.
Art background() {
    SurfacePtr s = make_surface(960, 540);
    Painter p(s.get());
    p.fill_rect({0, 0}, {960, 540}, paint::linear({0, 0}, rgb(0x12164A), {0, 540}, rgb(0x7A3E8E)));
    // The haze starts fully transparent at row 300, so no edge shows in the sky.
    p.fill_rect(
        {0, 300}, {960, 540},
        paint::linear({0, 300}, with_alpha(rgb(0xFF7A8A), 0.f), {0, 540}, with_alpha(rgb(0xFF9A7A), 0.55f)));
    // Stars and floating outlines draw from this one sequence. Each star takes four values, so
    // changing the star count also rearranges the outlines.
    Lcg r{7};
    for (int i = 0; i < 90; ++i) {
        // Braces evaluate from left to right, which fixes which value becomes x and which y.
        // Parentheses would leave that order to the compiler.
        const vec2 c{r.next() * 960.f, r.next() * 300.f};
        const float rad = 0.8f + r.next() * 1.6f;
        p.fill(shape::circle(c, rad), with_alpha(rgb(0xffffff), 0.25f + 0.5f * r.next()));
    }
    // A low sun behind everything.
    p.glow(shape::circle({700, 380}, 70), with_alpha(rgb(0xFFC46B), 0.5f), 90);
    p.fill(shape::circle({700, 380}, 70), paint::linear({0, 310}, rgb(0xFFE9A0), {0, 450}, rgb(0xFF7A6B)));
    // Floating outlines: triangles, squares and hexagons, the shapes of the game.
    for (int i = 0; i < 14; ++i) {
        const vec2 c{r.next() * 960.f, 40.f + r.next() * 300.f};
        const float size = 14.f + r.next() * 30.f;
        const float rot = r.next() * 360.f;
        // Since next() stays below 1, this adds 0, 1 or 2, giving three to five corners.
        const int sides = 3 + static_cast<int>(r.next() * 3.f);
        std::vector<vec2> pts;
        for (int k = 0; k < sides; ++k) {
            // Spaces the corners evenly and converts degrees to radians. 360.f makes the division
            // a float one; with four sides the steps are 0, 90, 180 and 270 degrees.
            const float a = (rot + 360.f * k / sides) * 0.0174533f;
            pts.push_back(c + vec2(std::cos(a), std::sin(a)) * size);
        }
        p.fill(shape::outline(shape::polygon(pts, 0), 3),
               with_alpha(rgb(0xB8A8FF), 0.18f + 0.15f * r.next()));
    }
    // Two ranges of triangle mountains, the far one paler.
    auto range = [&](float base, float height, vec4 top, vec4 bottom, std::uint32_t seed) {
        // A generator of its own keeps each range's skyline unchanged when the stars or outlines
        // change.
        Lcg m{seed};
        // Starting left of the picture and running past its right edge keeps the ridge from
        // beginning or ending in view.
        float x = -80.f;
        while (x < 1040.f) {
            const float w = 120.f + m.next() * 160.f;
            const float h = height * (0.5f + m.next() * 0.5f);
            const Shape tri = shape::polygon({{x, base}, {x + w * 0.5f, base - h}, {x + w, base}}, 0);
            p.fill(tri, paint::linear({0, base - h}, top, {0, base}, bottom));
            // Moves on by 60 percent of the width, so neighbours overlap and no gap opens at the
            // base. The step is at least 72 pixels, so the loop ends.
            x += w * 0.6f;
        }
        // Every triangle's gradient ends in this same colour at the base, so the slopes run into
        // the fill without a line.
        p.fill_rect({0, base}, {960, 540}, paint::solid(bottom));
    };
    // The far range has to come first, as the near one is painted over its foot.
    range(470.f, 200.f, rgb(0x8E5BB8), rgb(0x5B3F9A), 11);
    range(520.f, 140.f, rgb(0x4A3290), rgb(0x2B2466), 23);
    return {.name = "background", .surface = std::move(s), .size = {37.33f, 21.f}};
}

Art shadow() {
    SurfacePtr s = make_surface(64, 24);
    Painter p(s.get());
    // The fade reaches zero at the left and right tips, 28 pixels out. Above and below, the
    // ellipse ends after 8 pixels, while still dark.
    p.fill(shape::ellipse({32, 12}, {28, 8}),
           paint::radial({32, 12}, 28, with_alpha(rgb(0), 0.45f), with_alpha(rgb(0), 0.f)));
    return {.name = "shadow", .surface = std::move(s), .size = {1.4f, 0.5f}};
}

// The glow colour serves both halo and tail, and the core colour sits at the front, toward +x.
// Body and halo together span rows 0 to 24, just filling the height, so a wider halo needs a
// taller surface.
Art bullet(const char* name, unsigned core, unsigned glow, vec2 size) {
    SurfacePtr s = make_surface(64, 24);
    Painter p(s.get());
    const Shape body = shape::capsule({14, 12}, {52, 12}, 5);
    p.glow(body, with_alpha(rgb(glow), 0.9f), 7);
    p.fill(body, paint::linear({14, 0}, rgb(glow), {52, 0}, rgb(core)));
    p.fill(shape::capsule({30, 11}, {50, 11}, 2), rgb(0xffffff));
    return {.name = name, .surface = std::move(s), .size = size};
}

// Big and hot against the violet sky: a white core in a red ring with a wide glow, far from the
// player's cyan and the player's golden bullets; drawn at least 8 pixels across at 1280x720.
Art enemy_bullet() {
    SurfacePtr s = make_surface(64, 64);
    Painter p(s.get());
    // Radius 12 plus a reach of 20 ends exactly at the picture's edge, 32 pixels from the centre.
    p.glow(shape::circle({32, 32}, 12), with_alpha(rgb(0xFF2E63), 0.95f), 20);
    p.fill(shape::circle({32, 32}, 14), rgb(0x5A0620));
    p.fill(shape::circle({32, 32}, 12), paint::radial({30, 30}, 12, rgb(0xFFF2F6), rgb(0xFF2E63)));
    return {.name = "enemy_bullet", .surface = std::move(s), .size = {0.8f, 0.8f}};
}

// The edge marker that points to the Source while it is off screen: a golden arrow along +x with
// a ring behind it.
Art source_marker() {
    SurfacePtr s = make_surface(96, 96);
    Painter p(s.get());
    // The arrow is symmetric about row 48 and the pivot is the picture's centre, so turning the
    // sprite swings the arrow about a point on its own axis.
    const Shape arrow = shape::polygon({{30, 22}, {80, 48}, {30, 74}}, 3);
    p.glow(arrow, with_alpha(rgb(0xFFC93D), 0.9f), 12);
    p.fill(shape::grow(arrow, 3), rgb(0x3B2300));
    p.fill(arrow, paint::linear({30, 0}, rgb(0xFFE9A8), {80, 0}, rgb(0xFFB020)));
    return {.name = "source_marker", .surface = std::move(s), .size = {1.2f, 1.2f}};
}

Art rocket() {
    SurfacePtr s = make_surface(96, 40);
    Painter p(s.get());
    std::vector<Part> parts{
        part(shape::polygon({{8, 6}, {24, 14}, {24, 26}, {8, 34}}, 1), rgb(0xFF4757)),
        part(shape::capsule({22, 20}, {70, 20}, 9), rgb(0x6B8E23)),
        part(shape::polygon({{68, 11}, {92, 20}, {68, 29}}, 2), rgb(0xFF4757)),
        part(shape::box({56, 20}, {3, 9}, 1), rgb(0xFFD23F)),
    };
    // The exhaust glow goes down before the parts, so it shows only around the tail fins and not
    // over them.
    p.glow(shape::circle({8, 20}, 4), with_alpha(rgb(0xFFB02E), 0.9f), 8);
    paint_parts(p, parts, 2.5f);
    return {.name = "rocket", .surface = std::move(s), .size = {0.9f, 0.375f}};
}

Art grenade() {
    SurfacePtr s = make_surface(48, 48);
    Painter p(s.get());
    std::vector<Part> parts{
        part(shape::circle({24, 26}, 15), paint::radial({19, 21}, 18, rgb(0x9CC05A), rgb(0x3E5A1A))),
        part(shape::box({24, 26}, {15, 3}, 1), rgb(0xFFD23F)),
        part(shape::box({24, 9}, {5, 4}, 1), rgb(0x5A6272)),
    };
    paint_parts(p, parts, 2.5f);
    return {.name = "grenade", .surface = std::move(s), .size = {0.45f, 0.45f}};
}

Art soft_dot() {
    SurfacePtr s = make_surface(64, 64);
    Painter p(s.get());
    // Fades to nothing one pixel short of the border, so the sprite's square never shows. The
    // smaller second fill strengthens the centre.
    p.fill(shape::circle({32, 32}, 31), paint::radial({32, 32}, 31, rgb(0xffffff, 1.f), rgb(0xffffff, 0.f)));
    p.fill(shape::circle({32, 32}, 10), paint::radial({32, 32}, 10, rgb(0xffffff, 1.f), rgb(0xffffff, 0.3f)));
    return {.name = "particle", .surface = std::move(s), .size = {0.5f, 0.5f}};
}

Art spark() {
    SurfacePtr s = make_surface(64, 16);
    Painter p(s.get());
    // The halo reaches 8 pixels from the line, touching all four edges without being cut off.
    p.glow(shape::capsule({8, 8}, {56, 8}, 2), rgb(0xffffff, 0.7f), 6);
    p.fill(shape::capsule({8, 8}, {56, 8}, 2.5f), rgb(0xffffff));
    return {.name = "spark", .surface = std::move(s), .size = {0.6f, 0.15f}};
}

Art shard() {
    SurfacePtr s = make_surface(32, 32);
    Painter p(s.get());
    p.fill(shape::polygon({{16, 3}, {29, 27}, {3, 27}}, 1.5f), rgb(0xffffff));
    return {.name = "shard", .surface = std::move(s), .size = {0.3f, 0.3f}};
}

Art smoke() {
    SurfacePtr s = make_surface(64, 64);
    Painter p(s.get());
    // Where two discs overlap their opacities build up, which makes the middle denser than the
    // rim. The group keeps 8 pixels clear on every side.
    for (vec2 c : {vec2(26, 30), vec2(38, 26), vec2(34, 38)})
        p.fill(shape::circle(c, 18), paint::radial(c, 18, rgb(0xffffff, 0.45f), rgb(0xffffff, 0.f)));
    return {.name = "smoke", .surface = std::move(s), .size = {0.8f, 0.8f}};
}

Art ring() {
    SurfacePtr s = make_surface(128, 128);
    Painter p(s.get());
    p.glow(shape::ring({64, 64}, 54, 4), rgb(0xffffff, 0.6f), 8);
    p.fill(shape::ring({64, 64}, 54, 6), rgb(0xffffff));
    // At size 1 the band lies about 0.42 units from the centre (54 of 128 pixels), which matters
    // when scaling it to match a radius.
    return {.name = "ring", .surface = std::move(s), .size = {1.f, 1.f}};
}

Art crosshair(bool open) {
    SurfacePtr s = make_surface(96, 96);
    Painter p(s.get());
    const vec4 c = open ? rgb(0xffffff) : rgb(0xFF4757);
    const float r = open ? 30.f : 20.f;
    std::vector<Part> parts{part(shape::ring({48, 48}, r, 5), c)};
    const float gap = open ? 14.f : 8.f;
    for (int k = 0; k < 4; ++k) {
        const vec2 d = k == 0 ? vec2(1, 0) : k == 1 ? vec2(-1, 0) : k == 2 ? vec2(0, 1) : vec2(0, -1);
        // The arms cross the ring: from 14 to 42 pixels when open, with the ring at 30, and from 8
        // to 32 when closed, with the ring at 20. With cap and outline the longest reaches 46.5,
        // inside the 48 available.
        parts.push_back(part(shape::capsule(vec2(48) + d * gap, vec2(48) + d * (r + 12.f), 2.5f), c));
    }
    parts.push_back(part(shape::circle({48, 48}, open ? 3.f : 4.5f), c));
    paint_parts(p, parts, 2.f, with_alpha(kit::kInk, 0.85f));
    return {
        .name = open ? "crosshair_open" : "crosshair_close", .surface = std::move(s), .size = {1.2f, 1.2f}};
}

Art coin() {
    SurfacePtr s = make_surface(64, 64);
    Painter p(s.get());
    p.fill(shape::circle({32, 32}, 29), rgb(0x8A5A00));
    p.fill(shape::circle({32, 32}, 26), paint::linear({0, 6}, rgb(0xFFF07A), {0, 58}, rgb(0xF0A81A)));
    p.fill(shape::ring({32, 32}, 19, 3), with_alpha(rgb(0xB87A00), 0.7f));
    p.fill(shape::box({32, 32}, {5, 11}, 2), rgb(0xFFF9D0));
    return {.name = "coin", .surface = std::move(s), .size = {0.6f, 0.6f}};
}

Art white() {
    SurfacePtr s = make_surface(8, 8);
    // A null rectangle means the whole surface. With every bit set, each channel is full in any
    // 32-bit layout, so the result is opaque white.
    SDL_FillRect(s.get(), nullptr, 0xffffffffu);
    return {.name = "white", .surface = std::move(s), .size = {1.f, 1.f}};
}

/// The frame of a pickup: a glowing rounded box with room for an icon.
void pickup_frame(Painter& p, vec4 glow) {
    // The box spans 14 to 114 and its glow adds 12, staying inside the 128 pixels. The glow colour
    // also paints the border, so one argument sets the frame's whole accent.
    const Shape box = shape::box({64, 64}, {50, 50}, 16);
    p.glow(box, with_alpha(glow, 0.7f), 12);
    p.fill(shape::grow(box, 4), kit::kInk);
    p.fill(box, paint::linear({0, 14}, rgb(0x3A4290, 0.95f), {0, 114}, rgb(0x1B1E4D, 0.95f)));
    p.fill(shape::outline(box, 4), glow);
}

} // namespace

std::vector<Art> paint_world() {
    std::vector<Art> out;
    out.push_back(ground());
    out.push_back(wall());
    out.push_back(platform());
    out.push_back(heal_point());
    out.push_back(background());
    out.push_back(shadow());
    out.push_back(bullet("bullet", 0xFFFBD0, 0xFFD23F, {0.6f, 0.22f}));
    out.push_back(enemy_bullet());
    out.push_back(source_marker());
    out.push_back(rocket());
    out.push_back(grenade());
    out.push_back(soft_dot());
    out.push_back(spark());
    out.push_back(shard());
    out.push_back(smoke());
    out.push_back(ring());
    out.push_back(crosshair(true));
    out.push_back(crosshair(false));
    out.push_back(coin());
    out.push_back(white());
    return out;
}

// Returns one picture per gun plus the empty frame and the heal pickup, so an empty list still
// yields those two. The guns' surfaces stay with the caller.
std::vector<Art> paint_pickups(const std::vector<Art>& guns) {
    std::vector<Art> out;
    // The empty frame and every gun's pickup share one frame: painted once, copied.
    SurfacePtr frame = make_surface(128, 128);
    {
        Painter p(frame.get());
        pickup_frame(p, rgb(0xFFD23F));
    }
    out.push_back({.name = "pickup", .surface = copy_surface(frame.get()), .size = {1.2f, 1.2f}});
    for (const Art& g : guns) {
        // Each gun needs its own copy, because the blit below writes into it.
        SurfacePtr s = copy_surface(frame.get());
        // The gun fitted into the frame, keeping its shape.
        const float k =
            std::min(92.f / static_cast<float>(g.surface->w), 70.f / static_cast<float>(g.surface->h));
        // The smaller factor wins, so the gun fits both limits. A 224 by 96 gun has factors of
        // about 0.41 and 0.73, and comes out about 92 by 39. Fractions are cut off.
        SDL_Rect dst{0, 0, static_cast<int>(g.surface->w * k), static_cast<int>(g.surface->h * k)};
        dst.x = 64 - dst.w / 2;
        dst.y = 64 - dst.h / 2;
        // The blit follows the source's blend mode. Blending lets the frame show through the gun's
        // transparent pixels instead of being overwritten by them. The mode stays set on the gun's
        // surface afterwards.
        SDL_SetSurfaceBlendMode(g.surface.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(g.surface.get(), nullptr, s.get(), &dst);
        out.push_back({.name = "pickup_" + g.name, .surface = std::move(s), .size = {1.2f, 1.2f}});
    }
    {
        // Painted anew, not copied, because its frame is green.
        SurfacePtr s = make_surface(128, 128);
        Painter p(s.get());
        pickup_frame(p, rgb(0x3DFF8A));
        const Shape cross =
            shape::unite(shape::box({64, 64}, {10, 30}, 4), shape::box({64, 64}, {30, 10}, 4));
        p.fill(shape::grow(cross, 4), rgb(0x0E4A26));
        // The gradient ends match the cross, which spans rows 34 to 94, and its colours repeat
        // those of the heal point's cross.
        p.fill(cross, paint::linear({0, 34}, rgb(0xE8FFF0), {0, 94}, rgb(0x4CFF96)));
        out.push_back({.name = "pickup_Heal", .surface = std::move(s), .size = {1.2f, 1.2f}});
    }
    return out;
}

} // namespace sk::game::content::kit
