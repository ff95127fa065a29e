/*
 * Draws one textured rectangle, stretched once or repeated as tiles, under the object's world
 * matrix. draw() fills in size and pivot, works out the local corners and drops what lies outside
 * the window before it sends quads to the batch. For tiles it may first try draw_whole(), which
 * asks the registry for a texture of the whole sprite and composes one when there is none; false
 * means nothing was drawn, and draw() goes on tile by tile.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/transform.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/texture_registry.h"

namespace sk {

void Sprite::set_pivot(glm::vec2 pivot) {
    pivot_ = pivot;
    has_pivot_ = true;
}

glm::vec2 Sprite::resolved_size(const TextureRegistry& textures) const {
    // One non-zero component is enough to count as a set size: (3,0) comes back as it is, and only
    // (0,0) takes the picture's default, or 1 x 1 without a picture.
    if (size_.x != 0.f || size_.y != 0.f)
        return size_;
    const Picture* p = textures.find(texture_);
    return p ? p->default_size : glm::vec2(1.f);
}

glm::vec2 Sprite::resolved_pivot(const TextureRegistry& textures) const {
    if (has_pivot_)
        return pivot_;
    const Picture* p = textures.find(texture_);
    return p ? p->pivot : glm::vec2(0.5f);
}

namespace {

// Above this a whole tiled sprite is not kept as one texture.
constexpr int kLargestWhole = 8192;

/// The tiles of a sprite side by side at the picture's own resolution (seamless), scaled once to
/// w x h window pixels in the target's format.
SDL_Texture* compose_tiles(const DrawContext& ctx, SDL_Texture* tex, glm::vec2 size, glm::vec2 tile, int w,
                           int h) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // Size 10 over tiles of 4 is 2.5 tiles across; with a picture 64 pixels wide that makes full_w
    // 160. draw() has ruled out tiles of zero or less before this divides.
    const float across = std::abs(size.x) / tile.x, down = std::abs(size.y) / tile.y;
    const int full_w = static_cast<int>(std::lround(across * static_cast<float>(tw)));
    const int full_h = static_cast<int>(std::lround(down * static_cast<float>(th)));
    if (tw <= 0 || th <= 0 || full_w <= 0 || full_h <= 0 || full_w > kLargestWhole * 2 ||
        full_h > kLargestWhole * 2)
        return nullptr;
    SDL_Texture* full =
        SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, full_w, full_h);
    if (!full)
        return nullptr;
    // Without blending the tiles' own alpha lands in the new texture unchanged; white and full
    // alpha keep an earlier draw's tint from being baked in.
    SDL_BlendMode blend;
    SDL_GetTextureBlendMode(tex, &blend);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    draw_into(ctx.renderer, full, [&] {
        // Columns from the left, rows from the top, the last of each cut short: as draw() lays them.
        for (int y = 0; y < full_h; y += th)
            for (int x = 0; x < full_w; x += tw) {
                const SDL_Rect part{0, 0, std::min(tw, full_w - x), std::min(th, full_h - y)};
                const SDL_Rect at{x, y, part.w, part.h};
                SDL_RenderCopy(ctx.renderer, tex, &part, &at);
            }
    });
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureScaleMode(full, ctx.quality && !ctx.quality->smoothing() ? SDL_ScaleModeNearest
                                                                           : SDL_ScaleModeLinear);
    SDL_Texture* whole = make_scaled_copy(ctx.renderer, full, nullptr, w, h, SDL_Color{255, 255, 255, 255},
                                          software_target_format(ctx.renderer));
    SDL_DestroyTexture(full);
    return whole;
}

} // namespace

bool Sprite::draw_whole(const DrawContext& ctx, SDL_Texture* tex, const glm::mat3& m, glm::vec2 lo,
                        glm::vec2 hi, glm::vec4 tint) const {
    // Only an upright, unmirrored rectangle can be one plain copy: rotation, skew, negative scale
    // or a flip goes back to the tiles.
    if (m[1][0] != 0.f || m[0][1] != 0.f || m[0][0] <= 0.f || m[1][1] <= 0.f || flip_x_ || flip_y_)
        return false;
    const glm::vec2 top_left = ctx.view.world_to_window(glm::vec2(m * glm::vec3(lo.x, hi.y, 1.f)));
    const glm::vec2 bottom_right = ctx.view.world_to_window(glm::vec2(m * glm::vec3(hi.x, lo.y, 1.f)));
    // Rounds the span, not the two edges, so the size in the key does not flicker as the view
    // moves: edges at 10.4 and 110.8 give 100, while rounding each first would give 101.
    const int w = static_cast<int>(std::lround(bottom_right.x - top_left.x));
    const int h = static_cast<int>(std::lround(bottom_right.y - top_left.y));
    if (w <= 0 || h <= 0 || w > kLargestWhole || h > kLargestWhole)
        return false;
    const bool smooth = !ctx.quality || ctx.quality->smoothing();
    char key[160];
    // Tint and blend mode stay out of the key because they are set on the copy below, so a fade
    // reuses one texture instead of making one per step.
    SDL_snprintf(key, sizeof key, "tiles %s %gx%g by %gx%g at %dx%d %s", texture_.c_str(),
                 static_cast<double>(hi.x - lo.x), static_cast<double>(hi.y - lo.y),
                 static_cast<double>(tile_.x), static_cast<double>(tile_.y), w, h,
                 smooth ? "linear" : "nearest");
    SDL_Texture* whole = ctx.textures->derived(key, ctx.renderer);
    if (!whole) {
        whole = compose_tiles(ctx, tex, hi - lo, tile_, w, h);
        if (!whole)
            return false;
        // The registry owns the texture from here on, and its trimming spares the key just kept,
        // so whole can still be drawn below.
        ctx.textures->keep_derived(key, ctx.renderer, whole);
    }
    const SDL_Color c = to_sdl_color(tint);
    SDL_SetTextureColorMod(whole, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(whole, c.a);
    // When both the picture and the tint are fully opaque, alpha blending would replace what lies
    // beneath anyway, so the copy can do without it.
    const bool covers = c.a == 255 && blend_ == BlendMode::Alpha && ctx.textures->opaque(texture_);
    SDL_SetTextureBlendMode(whole, covers                          ? SDL_BLENDMODE_NONE
                                   : blend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                   : SDL_BLENDMODE_BLEND);
    // What the batch holds lies behind this sprite.
    ctx.batch->flush();
    const SDL_Rect at{static_cast<int>(std::lround(top_left.x)), static_cast<int>(std::lround(top_left.y)), w,
                      h};
    SDL_RenderCopy(ctx.renderer, whole, nullptr, &at);
    return true;
}

void Sprite::draw(const DrawContext& ctx) {
    const glm::vec4 tint{color_.r, color_.g, color_.b, color_.a * opacity_};
    if (texture_.empty() || tint.a <= 0.f)
        return;
    SDL_Texture* tex = ctx.texture(texture_);
    if (!tex)
        return;
    const glm::vec2 size = resolved_size(*ctx.textures);
    const glm::vec2 pivot = resolved_pivot(*ctx.textures);
    const glm::mat3 m = transform().world_matrix();
    auto to_world = [&](glm::vec2 local) { return glm::vec2(m * glm::vec3(local, 1.f)); };

    // The pivot sits at local (0,0): size (2,4) with pivot (0.5,0) spans (-1,0) to (1,4).
    const glm::vec2 lo = -pivot * size;
    const glm::vec2 hi = (1.f - pivot) * size;

    // Culled in window pixels: the whole sprite, and each tile of a tiled one (a long floor is
    // mostly off screen).
    auto visible = [&](glm::vec2 a, glm::vec2 b) {
        // All four corners are needed since a turned sprite's extremes may be any of them; the box
        // starts inside out so the first corner replaces both ends.
        glm::vec2 wlo(1e30f), whi(-1e30f);
        for (glm::vec2 c : {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)}) {
            glm::vec2 p = ctx.view.world_to_window(to_world(c));
            wlo = glm::min(wlo, p);
            whi = glm::max(whi, p);
        }
        return ctx.on_screen(wlo, whi);
    };
    if (!visible(lo, hi))
        return;

    auto emit = [&](glm::vec2 a, glm::vec2 b, glm::vec2 uva, glm::vec2 uvb) {
        // uva is the texture point at local corner a (bottom left), uvb at b (top right).
        if (flip_x_) {
            uva.x = 1.f - uva.x;
            uvb.x = 1.f - uvb.x;
        }
        if (flip_y_) {
            uva.y = 1.f - uva.y;
            uvb.y = 1.f - uvb.y;
        }
        const SDL_Vertex q[4] = {
            ctx.vertex(to_world({a.x, a.y}), tint, {uva.x, uva.y}),
            ctx.vertex(to_world({b.x, a.y}), tint, {uvb.x, uva.y}),
            ctx.vertex(to_world({b.x, b.y}), tint, {uvb.x, uvb.y}),
            ctx.vertex(to_world({a.x, b.y}), tint, {uva.x, uvb.y}),
        };
        ctx.batch->quad(tex, blend_, q);
    };

    if (tile_.x <= 0.f || tile_.y <= 0.f) {
        emit(lo, hi, {0.f, 1.f}, {1.f, 0.f});
        return;
    }
    if (ctx.kept_copies && draw_whole(ctx, tex, m, lo, hi, tint))
        return;
    // The small subtraction keeps a rounding error from adding a sliver: 3.00001 tiles still give
    // 3, while 2.5 give 3 with the last cut short.
    const int nx = std::clamp(static_cast<int>(std::ceil(std::abs(size.x) / tile_.x - 1e-4f)), 1, 512);
    const int ny = std::clamp(static_cast<int>(std::ceil(std::abs(size.y) / tile_.y - 1e-4f)), 1, 512);
    for (int j = 0; j < ny; ++j) {
        // Rows from the top so a ground strip keeps its grass edge whole at the top.
        const float y1 = hi.y - j * tile_.y;
        const float y0 = std::max(lo.y, y1 - tile_.y);
        // A bottom row half a tile high has fv 0.5 and shows the picture's upper half, v from 0 to
        // 0.5, at the same scale as the full rows.
        const float fv = (y1 - y0) / tile_.y;
        for (int i = 0; i < nx; ++i) {
            const float x0 = lo.x + i * tile_.x;
            const float x1 = std::min(hi.x, x0 + tile_.x);
            const float fu = (x1 - x0) / tile_.x;
            if (visible({x0, y0}, {x1, y1}))
                emit({x0, y0}, {x1, y1}, {0.f, fv}, {fu, 0.f});
        }
    }
}

} // namespace sk
