/*
 * Maps canvas shapes, pictures and text to window pixels and draws them through SDL, keeping the
 * textures it makes in the TextureRegistry. Shapes are painted once in white and tinted at the
 * copy. On the software renderer, copy_any and text go through copy_baked, which keeps a copy
 * already scaled and tinted; elsewhere copy sets colour and alpha on the shared texture. The cache
 * keys tie this together: whatever changes the pixels of a kept texture has to be in its key, and
 * whatever is left out must be applied at each copy.
 */
#include "engine/ui/ui_painter.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"

namespace sk::ui {

namespace {

// Shared by the painters of all threads. Relaxed order is enough, as the count guards no other
// data.
std::atomic<std::uint64_t> textures_made_{0};

constexpr int kDisc = 256;
constexpr int kRound = 128;
// Also where fill_round_rect cuts the picture: 48 pixels of corner at each end leave 128 - 96 = 32
// for the stretched middle.
constexpr float kRoundRadius = 48.f;

// The shapes are white so that multiplying by a tint gives exactly that tint. An unknown name or a
// failed surface gives null, which callers must expect.
SurfacePtr paint_shape(std::string_view name) {
    if (name == "ui.disc") {
        SurfacePtr s = make_surface(kDisc, kDisc);
        if (s) {
            Painter p(s.get());
            p.fill(shape::circle(glm::vec2(kDisc / 2.f), kDisc / 2.f - 1.f), glm::vec4(1.f));
        }
        return s;
    }
    if (name == "ui.ring") {
        SurfacePtr s = make_surface(kDisc, kDisc);
        if (s) {
            Painter p(s.get());
            // The band is 12.8 pixels thick at radius 120.6, so that half the band more reaches
            // 127, the radius of the disc above.
            const float t = kDisc * 0.05f;
            p.fill(shape::ring(glm::vec2(kDisc / 2.f), kDisc / 2.f - 1.f - t / 2.f, t), glm::vec4(1.f));
        }
        return s;
    }
    if (name == "ui.round") {
        SurfacePtr s = make_surface(kRound, kRound);
        if (s) {
            Painter p(s.get());
            p.fill(shape::box(glm::vec2(kRound / 2.f), glm::vec2(kRound / 2.f), kRoundRadius),
                   glm::vec4(1.f));
        }
        return s;
    }
    return nullptr;
}

// Clamps before scaling, so values outside 0..1 cannot wrap around; 0.5 becomes 128.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color tint_of(glm::vec4 c, float opacity) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * opacity)};
}

// Reused from one text to the next: a frame that changes nothing allocates nothing for its text.
std::string& text_key() {
    // The next text on this thread overwrites the buffer, so the reference must not be relied on
    // across another call to text().
    thread_local std::string key;
    return key;
}

// Names a baked copy by source part, pixel size and tint, such as "ui.disc 40x40 ffffff80". The
// position is left out, so a widget that only moves keeps using the same copy.
std::string key_of(std::string_view what, const SDL_Rect* src, int w, int h, SDL_Color tint) {
    char tail[96];
    if (src)
        SDL_snprintf(tail, sizeof tail, " %d,%d,%d,%d %dx%d %02x%02x%02x%02x", src->x, src->y, src->w, src->h,
                     w, h, tint.r, tint.g, tint.b, tint.a);
    else
        SDL_snprintf(tail, sizeof tail, " %dx%d %02x%02x%02x%02x", w, h, tint.r, tint.g, tint.b, tint.a);
    return std::string(what) + tail;
}

} // namespace

UiPainter::UiPainter(SDL_Renderer* renderer, const Viewport& viewport, Fonts& fonts,
                     TextureRegistry& textures)
    : renderer_(renderer), viewport_(viewport), fonts_(&fonts), textures_(&textures),
      software_(textures.software_copies_for(renderer)), kept_(textures.copies_for(renderer)) {
    // The drawing code counts on this mode; a method that switches to another has to set it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

UiPainter::~UiPainter() = default;

std::uint64_t UiPainter::textures_made() {
    return textures_made_.load(std::memory_order_relaxed);
}

SDL_Texture* UiPainter::made(SDL_Texture* t) {
    if (t)
        textures_made_.fetch_add(1, std::memory_order_relaxed);
    return t;
}

// Only the corner takes the viewport's full mapping; a size has no origin and is just scaled.
SDL_FRect UiPainter::to_window(const CanvasRect& r) const {
    const glm::vec2 a = viewport_.canvas_to_window(r.min);
    const glm::vec2 s = r.size * viewport_.scale;
    return {a.x, a.y, s.x, s.y};
}

void UiPainter::fill_rect(const CanvasRect& r, glm::vec4 c) {
    const float a = c.a * opacity_;
    if (a <= 0.f)
        return;
    const SDL_FRect w = to_window(r);
    // A false return means nothing was drawn, and the ordinary fill below takes over.
    if (software_ && fill_in_software(w, tint_of(c, opacity_)))
        return;
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(a));
    SDL_RenderFillRectF(renderer_, &w);
}

bool UiPainter::fill_in_software(const SDL_FRect& w, SDL_Color tint) {
    // Tests the rounded byte, so an alpha of 0.999 (254.7, rounded to 255) already counts as
    // opaque.
    if (tint.a == 255) {
        // Opaque: a plain fill sets the very pixels SDL's blended fill would, many times faster.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, 255);
        SDL_RenderFillRectF(renderer_, &w);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    // Translucent (a shade over the screen, a fading cover): SDL's blended fill costs some ten
    // nanoseconds a pixel. A texture of the colour without an alpha channel, in the target's
    // layout, copied with the opacity as a modulation takes SDL's per-surface alpha blitter,
    // several times faster; it rounds to within a level or two.
    const SDL_Rect at{static_cast<int>(w.x), static_cast<int>(w.y), std::max(static_cast<int>(w.w), 1),
                      std::max(static_cast<int>(w.h), 1)};
    // Matches the order of red and blue in the target; any target other than the two BGR layouts
    // gets XRGB.
    const Uint32 target = software_target_format(renderer_);
    const Uint32 format = target == SDL_PIXELFORMAT_ABGR8888 || target == SDL_PIXELFORMAT_XBGR8888
                              ? static_cast<Uint32>(SDL_PIXELFORMAT_XBGR8888)
                              : static_cast<Uint32>(SDL_PIXELFORMAT_XRGB8888);
    // Alpha is left out of the key because it is applied at the copy: a fading cover of one size
    // and colour uses a single texture throughout.
    char key[64];
    SDL_snprintf(key, sizeof key, "fill %dx%d %02x%02x%02x", at.w, at.h, tint.r, tint.g, tint.b);
    SDL_Texture* flat = textures_->derived(key, renderer_);
    if (!flat) {
        flat = made(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, at.w, at.h));
        if (!flat)
            return false;
        draw_into(renderer_, flat, [&] {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, 255);
            SDL_RenderClear(renderer_);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        });
        SDL_SetTextureBlendMode(flat, SDL_BLENDMODE_BLEND);
        textures_->keep_derived(key, renderer_, flat);
    }
    // Set on each call, since the same texture serves fills of different opacity.
    SDL_SetTextureAlphaMod(flat, tint.a);
    SDL_RenderCopy(renderer_, flat, nullptr, &at);
    return true;
}

// Paints and registers the shape on first use; later calls find it by name. Gives null when the
// name is unknown or the texture cannot be had.
SDL_Texture* UiPainter::shape(std::string_view name) {
    if (!textures_->has(name))
        if (SurfacePtr s = paint_shape(name))
            textures_->add(std::string(name), std::move(s));
    SDL_Texture* t = textures_->texture(name, renderer_);
    if (t)
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void UiPainter::copy(SDL_Texture* t, const void* src, const SDL_FRect& dst, glm::vec4 c) {
    const float a = c.a * opacity_;
    if (!t || a <= 0.f || dst.w <= 0.f || dst.h <= 0.f)
        return;
    // The modulation stays on the texture, which other draws share, so colour and alpha are both
    // set before each copy and nothing needs restoring.
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, byte(a));
    SDL_RenderCopyF(renderer_, t, static_cast<const SDL_Rect*>(src), &dst);
}

void UiPainter::copy_baked(std::string_view what, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst,
                           glm::vec4 c, bool while_drawn) {
    const float a = c.a * opacity_;
    // SDL's software renderer places a copy at whole pixels, cutting off the fractions.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (!t || a <= 0.f || at.w <= 0 || at.h <= 0)
        return;
    const SDL_Color tint = tint_of(c, opacity_);
    const std::string key = key_of(what, src, at.w, at.h, tint);
    // The two stores differ in how long they keep a copy; the lookup here and the keep below must
    // use the same one, or the copy would be made anew each time.
    SDL_Texture* baked = while_drawn ? textures_->drawn(key, renderer_) : textures_->derived(key, renderer_);
    if (!baked) {
        baked = made(make_scaled_copy(renderer_, t, src, at.w, at.h, tint));
        if (!baked)
            return;
        if (while_drawn)
            textures_->keep_drawn(key, renderer_, baked);
        else
            textures_->keep_derived(key, renderer_, baked);
    }
    // Size, colour and opacity are already in the pixels, so this is a plain copy with no
    // modulation.
    SDL_RenderCopy(renderer_, baked, nullptr, &at);
}

void UiPainter::copy_any(std::string_view what, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst,
                         glm::vec4 c) {
    if (software_)
        copy_baked(what, t, src, dst, c);
    else
        copy(t, src, dst, c);
}

void UiPainter::fill_circle(glm::vec2 center, float radius, glm::vec4 color) {
    copy_any("ui.disc", shape("ui.disc"), nullptr, to_window({center - radius, glm::vec2(2.f * radius)}),
             color);
}

void UiPainter::ring(glm::vec2 center, float radius, glm::vec4 color) {
    copy_any("ui.ring", shape("ui.ring"), nullptr, to_window({center - radius, glm::vec2(2.f * radius)}),
             color);
}

void UiPainter::fill_round_rect(const CanvasRect& r, float radius, glm::vec4 color) {
    SDL_Texture* t = shape("ui.round");
    const SDL_FRect w = to_window(r);
    // The cap stops opposite corners from overlapping: radius 10 at scale 2 in a window box of 100
    // by 30 gives min(20, 50, 15) = 15. Below one pixel the rounding would not show, and a plain
    // rectangle is drawn.
    const float rad = std::min({radius * viewport_.scale, w.w * 0.5f, w.h * 0.5f});
    if (!t || rad < 1.f) {
        fill_rect(r, color);
        return;
    }
    // Nine pieces: corners keep their shape, edges and middle stretch.
    const int k = static_cast<int>(kRoundRadius);
    // Cuts at 0, 48 and 80 with widths 48, 32 and 48. The picture is square, so the same arrays
    // serve the rows.
    const int src_x[3] = {0, k, kRound - k};
    const int src_w[3] = {k, kRound - 2 * k, k};
    // Whole-pixel edges, so that the pieces neither gap nor overlap.
    const float xs[4] = {std::round(w.x), std::round(w.x + rad), std::round(w.x + w.w - rad),
                         std::round(w.x + w.w)};
    const float ys[4] = {std::round(w.y), std::round(w.y + rad), std::round(w.y + w.h - rad),
                         std::round(w.y + w.h)};
    // Sizes are differences of rounded edges, so they add up to the whole box. With x 10.4, width
    // 100 and radius 15 the edges are 10, 25, 95 and 110, and the widths 15, 70 and 15.
    const float dst_x[3] = {xs[0], xs[1], xs[2]};
    const float dst_w[3] = {xs[1] - xs[0], xs[2] - xs[1], xs[3] - xs[2]};
    const float dst_y[3] = {ys[0], ys[1], ys[2]};
    const float dst_h[3] = {ys[1] - ys[0], ys[2] - ys[1], ys[3] - ys[2]};
    if (kept_) {
        // The nine pieces put together once, tinted, into one copy of the whole box.
        const float a = color.a * opacity_;
        const SDL_Rect box{static_cast<int>(xs[0]), static_cast<int>(ys[0]), static_cast<int>(xs[3] - xs[0]),
                           static_cast<int>(ys[3] - ys[0])};
        if (a <= 0.f || box.w <= 0 || box.h <= 0)
            return;
        const SDL_Color tint = tint_of(color, opacity_);
        char key[128];
        // The sizes of the pieces are in the key, not just those of the box: two boxes of equal
        // size but different radius need different copies.
        SDL_snprintf(
            key, sizeof key, "ui.round %g,%g,%g %g,%g,%g %02x%02x%02x%02x", static_cast<double>(dst_w[0]),
            static_cast<double>(dst_w[1]), static_cast<double>(dst_w[2]), static_cast<double>(dst_h[0]),
            static_cast<double>(dst_h[1]), static_cast<double>(dst_h[2]), tint.r, tint.g, tint.b, tint.a);
        SDL_Texture* baked = textures_->derived(key, renderer_);
        if (!baked) {
            baked = made(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           box.w, box.h));
            if (baked) {
                // Without blending, the tinted pixels and their alpha are written as they are,
                // instead of being mixed with what the new texture holds.
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(t, tint.a);
                draw_into(renderer_, baked, [&] {
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col) {
                            const SDL_Rect src{src_x[col], src_x[row], src_w[col], src_w[row]};
                            const SDL_Rect dst{static_cast<int>(dst_x[col] - xs[0]),
                                               static_cast<int>(dst_y[row] - ys[0]),
                                               static_cast<int>(dst_w[col]), static_cast<int>(dst_h[row])};
                            // The middle pieces are empty when the radius is half the side and the
                            // corners meet.
                            if (dst.w > 0 && dst.h > 0)
                                SDL_RenderCopy(renderer_, t, &src, &dst);
                        }
                });
                // The shape texture is shared, so its blending is restored for later draws. Its
                // colour and alpha may stay, as copy() sets them itself.
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureBlendMode(baked, SDL_BLENDMODE_BLEND);
                textures_->keep_derived(key, renderer_, baked);
            }
        }
        if (baked) {
            SDL_RenderCopy(renderer_, baked, nullptr, &box);
            return;
        }
        // No texture to draw into (a box too large for the GPU): the nine pieces as they are.
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{src_x[col], src_x[row], src_w[col], src_w[row]};
            const SDL_FRect dst{dst_x[col], dst_y[row], dst_w[col], dst_h[row]};
            copy(t, &src, dst, color);
        }
}

glm::vec2 UiPainter::picture_size(std::string_view name) const {
    const Picture* p = textures_->find(name);
    if (!p || !p->surface)
        return glm::vec2(0.f);
    return {static_cast<float>(p->surface->w), static_cast<float>(p->surface->h)};
}

bool UiPainter::picture(std::string_view name, const CanvasRect& r, glm::vec4 color, glm::vec4 src) {
    SDL_Texture* t = textures_->texture(name, renderer_);
    if (!t)
        return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    // The last two parts of src are width and height, not a far corner: (0.5, 0, 0.5, 1) of a 64
    // by 32 picture is the 32 by 32 right half.
    const SDL_Rect s{static_cast<int>(std::lround(src.x * tw)), static_cast<int>(std::lround(src.y * th)),
                     static_cast<int>(std::lround(src.z * tw)), static_cast<int>(std::lround(src.w * th))};
    // Still true, because the picture exists; false is kept for a missing one.
    if (s.w <= 0 || s.h <= 0)
        return true;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    copy_any(std::string("picture ").append(name), t, &s, to_window(r), color);
    return true;
}

void UiPainter::text(std::string_view s, const CanvasRect& box, float size, bool bold, HAlign h, VAlign v,
                     glm::vec4 color, bool wrap, float scale) {
    if (s.empty() || color.a * opacity_ <= 0.f)
        return;
    // The font is rendered at its final pixel size rather than stretched: size 40 at widget scale
    // 1 and viewport scale 1.5 gives 60. A widget whose scale is animated therefore renders its
    // text again for each new pixel size.
    const int px = static_cast<int>(std::lround(size * scale * viewport_.scale));
    if (px < 1)
        return;
    const SDL_FRect w = to_window(box);
    const int wrap_width = wrap ? static_cast<int>(w.w) : 0;
    // White text, kept while frames draw it; colour and opacity are applied as it is copied.
    char head[64];
    // Horizontal alignment is in the key because it is passed to the rendering; vertical alignment
    // only moves the finished texture, so it is not.
    SDL_snprintf(head, sizeof head, "text %d%s %d %d ", px, bold ? "b" : "", wrap_width, static_cast<int>(h));
    std::string& key = text_key();
    key.assign(head).append(s);
    SDL_Texture* t = textures_->drawn(key, renderer_);
    if (!t) {
        SDL_Surface* surface = fonts_->render(s, px, bold, wrap_width, h);
        if (!surface)
            return;
        t = made(SDL_CreateTextureFromSurface(renderer_, surface));
        if (!t)
            return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_->keep_drawn(key, renderer_, t);
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const float sw = static_cast<float>(tw);
    const float sh = static_cast<float>(th);
    // The text keeps its own size and may run past the box. Centred in 200 pixels, a width of 120
    // starts 40 in, while 260 starts 30 before the left edge.
    const float x = h == HAlign::Left ? w.x : h == HAlign::Center ? w.x + (w.w - sw) * 0.5f : w.x + w.w - sw;
    const float y = v == VAlign::Top ? w.y : v == VAlign::Middle ? w.y + (w.h - sh) * 0.5f : w.y + w.h - sh;
    // Whole pixels keep the glyphs from being smeared by filtering between two positions.
    const SDL_FRect at{std::round(x), std::round(y), sw, sh};
    // The prefix separates the tinted copy from the white texture, which lives in the same store
    // under the bare key.
    if (software_)
        copy_baked(std::string("tinted ").append(key), t, nullptr, at, color, true);
    else
        copy(t, nullptr, at, color);
}

} // namespace sk::ui
