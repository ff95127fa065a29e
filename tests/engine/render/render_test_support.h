#pragma once
// Drawing a runtime's frame into a real SDL surface with the software renderer, and reading the
// pixels back.
#include <SDL.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/runtime.h"
#include "engine/render/draw_pass.h"
#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"

namespace sk::test {

struct Rgba {
    int r, g, b, a;
};

inline Rgba read_pixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// True when the pixel is within `tol` of the colour in every channel.
inline bool near(Rgba p, int r, int g, int b, int tol = 24) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

/// A software-rendered frame of the given size.
class Frame final {
  public:
    Frame(int w, int h)
        : surface_(make_surface(w, h)), renderer_(SDL_CreateSoftwareRenderer(surface_.get())) {}
    ~Frame() {
        if (runtime_)
            runtime_->service<TextureRegistry>().release(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    /// Clears to black and draws every pass of the runtime's draw passes.
    void draw(Runtime& runtime) {
        runtime_ = &runtime;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        runtime.service<DrawPasses>().draw_all(*runtime.scene(), renderer_, viewport());
        SDL_RenderPresent(renderer_);
    }
    Viewport viewport() const { return Viewport::fit({surface_->w, surface_->h}); }
    Rgba at(int x, int y) const { return read_pixel(surface_.get(), x, y); }
    Rgba at(glm::vec2 window) const { return at(static_cast<int>(window.x), static_cast<int>(window.y)); }
    SDL_Surface* surface() const { return surface_.get(); }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SurfacePtr surface_;
    SDL_Renderer* renderer_;
    Runtime* runtime_ = nullptr;
};

/// A solid picture, or one split into two colours (left|right or top|bottom).
inline SurfacePtr two_tone(int w, int h, unsigned first, unsigned second, bool split_vertically) {
    SurfacePtr s = make_surface(w, h);
    Painter p(s.get());
    if (split_vertically) {
        p.fill_rect({0, 0}, {w / 2.f, static_cast<float>(h)}, paint::solid(rgb(first)));
        p.fill_rect({w / 2.f, 0}, {static_cast<float>(w), static_cast<float>(h)}, paint::solid(rgb(second)));
    } else {
        p.fill_rect({0, 0}, {static_cast<float>(w), h / 2.f}, paint::solid(rgb(first)));
        p.fill_rect({0, h / 2.f}, {static_cast<float>(w), static_cast<float>(h)}, paint::solid(rgb(second)));
    }
    return s;
}

} // namespace sk::test
