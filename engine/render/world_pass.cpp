#include "engine/render/world_pass.h"

#include <algorithm>
#include <cmath>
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
    WorldPass* pass = nullptr;
};

SDL_Rect canvas_rect(const Viewport& v) {
    const glm::vec2 a = v.canvas_to_window({0.f, 0.f});
    const glm::vec2 b = v.canvas_to_window({Viewport::kCanvasWidth, Viewport::kCanvasHeight});
    const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    return SDL_Rect{x0, y0, static_cast<int>(std::ceil(b.x)) - x0, static_cast<int>(std::ceil(b.y)) - y0};
}

} // namespace

void WorldPass::draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) {
    const SDL_Rect canvas = canvas_rect(viewport);
    Camera* camera = Camera::main(scene);
    if (!camera) {
        last_draw_calls_ = 0;
        return;
    }
    auto& textures = runtime_->service<TextureRegistry>();
    const auto& quality = runtime_->service<QualitySettings>();

    SDL_Rect old_clip;
    const bool had_clip = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &old_clip);
    SDL_RenderSetClipRect(renderer, &canvas);

    const SDL_Color bg = to_sdl_color(camera->background());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(renderer, &canvas);

    GeometryBatch batch(renderer);
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.view = camera->view(viewport);
    ctx.textures = &textures;
    ctx.quality = &quality;
    ctx.batch = &batch;
    ctx.time = runtime_->clock().time();

    if (!camera->background_texture().empty())
        if (SDL_Texture* t = ctx.texture(camera->background_texture())) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, t, nullptr, &canvas);
        }

    std::vector<WorldDrawable*> items = scene.find_objects_of_type<WorldDrawable>();
    std::erase_if(items, [](const WorldDrawable* d) { return !d->enabled(); });
    std::stable_sort(items.begin(), items.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        return a->sorting_order() < b->sorting_order();
    });
    for (WorldDrawable* d : items)
        d->draw(ctx);
    batch.flush();
    last_draw_calls_ = batch.draw_calls();

    SDL_RenderSetClipRect(renderer, had_clip ? &old_clip : nullptr);
}

WorldPass& register_world_pass(Runtime& runtime) {
    auto& holder = runtime.service<WorldPassHolder>();
    if (!holder.pass) {
        auto pass = std::make_unique<WorldPass>(runtime);
        holder.pass = pass.get();
        runtime.service<DrawPasses>().add(kWorldPassOrder, std::move(pass));
    }
    return *holder.pass;
}

} // namespace sk
