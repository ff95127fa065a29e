#pragma once
// What widgets draw with: flat and rounded rectangles, discs and rings, named pictures and text,
// all placed in canvas units and mapped to the window through the letterboxing viewport. One
// painter serves one pass of one frame.
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/viewport.h"
#include "engine/ui/fonts.h"
#include "engine/ui/widget.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Color;

namespace sk {
class TextureRegistry;
}

namespace sk::ui {

class UiPainter final {
  public:
    UiPainter(SDL_Renderer* renderer, const Viewport& viewport, Fonts& fonts, TextureRegistry& textures);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    const Viewport& viewport() const { return viewport_; }
    Fonts& fonts() const { return *fonts_; }

    /// Multiplied into the alpha of everything drawn next (the widget's effective opacity).
    void set_opacity(float opacity) { opacity_ = opacity; }
    float opacity() const { return opacity_; }

    void fill_rect(const CanvasRect& r, glm::vec4 color);
    /// Corners rounded by `radius` canvas units (capped at half the shorter side).
    void fill_round_rect(const CanvasRect& r, float radius, glm::vec4 color);
    void fill_circle(glm::vec2 center, float radius, glm::vec4 color);
    /// A ring whose width is about a tenth of its radius.
    void ring(glm::vec2 center, float radius, glm::vec4 color);
    /// A picture of the TextureRegistry over `r`; `src` is the part of it, in 0..1 of its size.
    /// False when there is no such picture.
    bool picture(std::string_view name, const CanvasRect& r, glm::vec4 color,
                 glm::vec4 src = glm::vec4(0.f, 0.f, 1.f, 1.f));
    /// The picture's size in pixels, (0,0) when there is none.
    glm::vec2 picture_size(std::string_view name) const;
    /// Text in a box: `size` is the line height in canvas units; `scale` is the widget's scale.
    void text(std::string_view s, const CanvasRect& box, float size, bool bold, HAlign h, VAlign v,
              glm::vec4 color, bool wrap = false, float scale = 1.f);

    /// Window pixels of a canvas rectangle.
    SDL_FRect to_window(const CanvasRect& r) const;

    /// The textures every painter of this process made so far (text, baked copies, shapes put
    /// together): what a frame that changes nothing should not add to.
    static std::uint64_t textures_made();

  private:
    /// Counts `t` (made by this painter) in textures_made(); returns it.
    static SDL_Texture* made(SDL_Texture* t);
    SDL_Texture* shape(std::string_view name);
    void copy(SDL_Texture* t, const void* src_rect, const SDL_FRect& dst, glm::vec4 color);
    /// For the software renderer: `t` (its part `src`) over `dst`, taken from a copy scaled to
    /// the whole pixels SDL puts it at, with colour and opacity baked in, kept under `what`
    /// (while frames draw it when `while_drawn`, see TextureRegistry::keep_drawn).
    void copy_baked(std::string_view what, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst,
                    glm::vec4 color, bool while_drawn = false);
    /// For the software renderer: a flat rectangle; false when it cannot, and SDL's fill must.
    bool fill_in_software(const SDL_FRect& w, SDL_Color tint);
    void copy_any(std::string_view what, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst,
                  glm::vec4 color);

    SDL_Renderer* renderer_;
    Viewport viewport_;
    Fonts* fonts_;
    TextureRegistry* textures_;
    float opacity_ = 1.f;
    // The software renderer gets shapes, pictures and text pre-scaled with colour and opacity
    // baked in (see TextureRegistry::derived): a frame copies them instead of scaling and tinting,
    // many times faster. SDL's plain blend rounds a little differently from its modulated one (a
    // channel may end up to 3 apart). A fade makes a copy a frame while it runs; the registry
    // lets the least recently used go.
    bool software_ = false;
    // Round boxes put together once into one copy, on any renderer (see TextureRegistry::copies_for).
    bool kept_ = false;
};

} // namespace sk::ui
