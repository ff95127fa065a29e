#include "engine/render/draw_frame.h"

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_pass.h"
#include "engine/render/screen_viewport.h"
#include "engine/render/texture_registry.h"
#include "engine/render/viewport.h"

namespace sk {

void draw_frame(Runtime& runtime, SDL_Renderer* renderer, glm::ivec2 size) {
    runtime.service<Screen>().set_window_size(size);
    const Viewport viewport = screen_viewport(runtime);
    Scene* scene = runtime.scene();
    DrawPasses& passes = runtime.service<DrawPasses>();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // A GPU clears for free (and tiled phone GPUs want it); in software a clear is a pass over
    // every pixel, wasted when the world covers the canvas and the bars cover the rest.
    if (!scene || !passes.first_covers_canvas(*scene) ||
        !runtime.service<TextureRegistry>().software_copies_for(renderer))
        SDL_RenderClear(renderer);
    if (scene)
        passes.draw_all(*scene, renderer, viewport);
    // Bars last (only a window of a shape no screen has gets them), over anything drawn past the
    // canvas' edge.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    const int ox = static_cast<int>(viewport.offset.x), oy = static_cast<int>(viewport.offset.y);
    if (ox > 0) {
        const SDL_Rect bars[2] = {{0, 0, ox, size.y}, {size.x - ox, 0, ox, size.y}};
        SDL_RenderFillRects(renderer, bars, 2);
    }
    if (oy > 0) {
        const SDL_Rect bars[2] = {{0, 0, size.x, oy}, {0, size.y - oy, size.x, oy}};
        SDL_RenderFillRects(renderer, bars, 2);
    }
    // Text no longer drawn (a label that went or changed) gives its texture back.
    runtime.service<TextureRegistry>().end_drawn_frame(renderer);
}

} // namespace sk
