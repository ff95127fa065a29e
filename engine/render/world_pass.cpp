/*
 * Draws the main camera's backdrop or background colour, then the scene's enabled drawables, all
 * clipped to the canvas. WorldPass::draw builds one DrawContext and one GeometryBatch per frame;
 * the drawables add to the batch in sorted order, and it is flushed before the old clip returns.
 * The backdrop takes one of two paths: a kept copy already at canvas size, or a colour fill with
 * the picture blended over it.
 */
#include "engine/render/world_pass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/camera.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_drawable.h"

namespace sk {

namespace {

/// Keeps the one world pass a runtime has; a runtime service so that it dies with the runtime.
struct WorldPassHolder final : RuntimeService {
    // Not owned: DrawPasses holds the pass, and this pointer only lets later registrations find
    // it.
    WorldPass* pass = nullptr;
};

// Rounds outwards so that partly covered edge pixels belong to the canvas: from 0.4 to 99.2 gives
// x 0 and width 100.
SDL_Rect canvas_rect(const Viewport& v) {
    const glm::vec2 a = v.canvas_to_window({0.f, 0.f});
    const glm::vec2 b = v.canvas_to_window(v.canvas);
    const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    return SDL_Rect{x0, y0, static_cast<int>(std::ceil(b.x)) - x0, static_cast<int>(std::ceil(b.y)) - y0};
}

/// The middle of the picture with the canvas' shape: the backdrop covers a canvas of any shape
/// without being stretched out of its own.
SDL_Rect backdrop_part(SDL_Texture* backdrop, const SDL_Rect& canvas) {
    int w = 0, h = 0;
    SDL_QueryTexture(backdrop, nullptr, nullptr, &w, &h);
    // The sizes stay 0 if the query fails; returning here avoids dividing by zero below.
    if (w <= 0 || h <= 0 || canvas.w <= 0 || canvas.h <= 0)
        return SDL_Rect{0, 0, w, h};
    const double want = static_cast<double>(canvas.w) / canvas.h;
    int pw = w, ph = h;
    // A canvas wider in shape than the picture cuts its top and bottom, otherwise its sides. A
    // 1600x1200 picture on a 1920x1080 canvas keeps 1600x900, starting at y = 150.
    if (want > static_cast<double>(w) / h)
        ph = std::max(1, static_cast<int>(std::lround(w / want)));
    else
        pw = std::max(1, static_cast<int>(std::lround(h * want)));
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

/// The backdrop scaled to the canvas once per canvas size and filtering.
SDL_Texture* scaled_backdrop(TextureRegistry& textures, SDL_Renderer* renderer, SDL_Texture* backdrop,
                             const std::string& name, const SDL_Rect& canvas, bool smooth) {
    // Everything that changes the copy's pixels is in the key: picture name, canvas size and
    // filter. A resized window therefore asks for a new copy instead of stretching the old one.
    const std::string key = "backdrop " + name + " " + std::to_string(canvas.w) + "x" +
                            std::to_string(canvas.h) + (smooth ? " linear" : " nearest");
    if (SDL_Texture* t = textures.derived(key, renderer))
        return t;
    // In the target's own format, so that each frame's copy is a plain copy of rows.
    const SDL_Rect part = backdrop_part(backdrop, canvas);
    SDL_Texture* t = make_scaled_copy(renderer, backdrop, &part, canvas.w, canvas.h,
                                      SDL_Color{255, 255, 255, 255}, software_target_format(renderer));
    // A failed copy is not kept, so the next frame tries again; the null result sends draw down
    // the fill-and-blend path.
    if (t)
        textures.keep_derived(key, renderer, t);
    return t;
}

} // namespace

// Matches the early return in draw: without a main camera nothing is painted, so the canvas cannot
// count as covered.
bool WorldPass::covers_canvas(const Scene& scene) const {
    return Camera::main(scene) != nullptr;
}

void WorldPass::draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) {
    const SDL_Rect canvas = canvas_rect(viewport);
    Camera* camera = Camera::main(scene);
    if (!camera) {
        // Reset so that the count does not go on showing an earlier frame's draws.
        last_draw_calls_ = 0;
        return;
    }
    auto& textures = runtime_->service<TextureRegistry>();
    const auto& quality = runtime_->service<QualitySettings>();

    // The caller's clip is read before it is replaced, and put back at the end.
    SDL_Rect old_clip;
    const bool had_clip = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &old_clip);
    SDL_RenderSetClipRect(renderer, &canvas);

    GeometryBatch batch(renderer);
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.view = camera->view(viewport);
    ctx.textures = &textures;
    ctx.quality = &quality;
    ctx.batch = &batch;
    ctx.time = runtime_->clock().time();
    ctx.kept_copies = textures.copies_for(renderer);

    const std::string& backdrop_name = camera->background_texture();
    SDL_Texture* backdrop = backdrop_name.empty() ? nullptr : ctx.texture(backdrop_name);
    SDL_Texture* scaled = nullptr;
    // Only an opaque picture qualifies, because this path neither fills the canvas first nor
    // blends.
    if (backdrop && ctx.kept_copies && textures.opaque(backdrop_name))
        scaled = scaled_backdrop(textures, renderer, backdrop, backdrop_name, canvas, quality.smoothing());
    if (scaled) {
        // It covers the canvas: no colour fill under it, no blending.
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, scaled, nullptr, &canvas);
    } else {
        const SDL_Color bg = to_sdl_color(camera->background());
        // Without blending the colour replaces what the target held, even when its alpha is below
        // 1.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(renderer, &canvas);
        if (backdrop) {
            const SDL_Rect part = backdrop_part(backdrop, canvas);
            SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, backdrop, &part, &canvas);
        }
    }

    std::vector<WorldDrawable*> items = scene.find_objects_of_type<WorldDrawable>();
    std::erase_if(items, [](const WorldDrawable* d) { return !d->enabled(); });
    // The sort must be stable: drawables of equal order would otherwise be free to swap places
    // between frames and flicker where they overlap.
    std::stable_sort(items.begin(), items.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        return a->sorting_order() < b->sorting_order();
    });
    for (WorldDrawable* d : items)
        d->draw(ctx);
    // Must come before the clip is restored, so that triangles still waiting in the batch are
    // clipped to the canvas, and before the count is read, so that it includes them.
    batch.flush();
    last_draw_calls_ = batch.draw_calls();

    // A null rectangle turns clipping off, as it was before.
    SDL_RenderSetClipRect(renderer, had_clip ? &old_clip : nullptr);
}

WorldPass& register_world_pass(Runtime& runtime) {
    auto& holder = runtime.service<WorldPassHolder>();
    if (!holder.pass) {
        auto pass = std::make_unique<WorldPass>(runtime);
        // The raw pointer is taken before the move, which leaves the local one null.
        holder.pass = pass.get();
        runtime.service<DrawPasses>().add(kWorldPassOrder, std::move(pass));
    }
    return *holder.pass;
}

} // namespace sk
