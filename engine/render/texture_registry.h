#pragma once
// Named pictures: surfaces painted by code at start-up, turned into textures for a renderer the
// first time that renderer draws them. A runtime service; drawing code looks pictures up by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Color;

namespace sk {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// A new transparent RGBA32 surface (nothing on failure).
SurfacePtr make_surface(int width, int height);
/// A new RGBA32 surface with the same pixels as an RGBA32 surface (nothing on failure).
SurfacePtr copy_surface(const SDL_Surface* source);

struct Picture {
    SurfacePtr surface;
    /// Size in world units a sprite takes when it does not set its own.
    glm::vec2 default_size{1.f};
    /// The point of the picture at the object's position: (0,0) bottom left, (1,1) top right.
    glm::vec2 pivot{0.5f};
};

/// Whether every pixel of an RGBA32 surface is fully opaque.
bool is_opaque(const SDL_Surface* surface);

/// Whether the renderer draws on the CPU (SDL's software renderer: screenshots, and machines
/// without a GPU renderer). Scaling, tinting and blending cost it per pixel, so drawing code keeps
/// pre-scaled, pre-tinted copies for it.
bool draws_in_software(SDL_Renderer* renderer);

/// The pixel format a software renderer draws into: its window's, else that of make_surface's
/// surfaces (the only ones the game draws offscreen). For a GPU renderer, ARGB8888: every one
/// takes it, and the GPU converts as it draws.
unsigned software_target_format(SDL_Renderer* renderer);

/// Runs `draw` with the renderer drawing into `target` (a texture made with
/// SDL_TEXTUREACCESS_TARGET), then gives the renderer back its target, viewport and clip.
void draw_into(SDL_Renderer* renderer, SDL_Texture* target, const std::function<void()>& draw);

/// A new texture of w x h for the renderer, in `format`: `source` (its part `part`, or all of it
/// when null) stretched over it with the source's own filtering, its colour and alpha multiplied
/// by `tint`. Exactly what copying `source` to a w x h rectangle with that modulation would put
/// there before blending. Format 0 is ARGB8888, the one SDL scales through on the way to any
/// target. Null on failure.
SDL_Texture* make_scaled_copy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* part, int w, int h,
                              SDL_Color tint, unsigned format = 0);

class TextureRegistry final : public RuntimeService {
  public:
    TextureRegistry() = default;
    ~TextureRegistry() override;
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    /// Adds or replaces a picture; textures already made from an old picture of that name go.
    void add(std::string name, SurfacePtr surface, glm::vec2 default_size = glm::vec2(1.f),
             glm::vec2 pivot = glm::vec2(0.5f));
    bool has(std::string_view name) const;
    /// Null when there is no picture of that name.
    const Picture* find(std::string_view name) const;
    std::size_t size() const { return pictures_.size(); }
    const std::map<std::string, Picture, std::less<>>& pictures() const { return pictures_; }

    /// The picture's texture for this renderer, made on first use; null for an unknown name.
    SDL_Texture* texture(std::string_view name, SDL_Renderer* renderer);
    /// Whether drawing code keeps the copies (derived textures) that cut a frame's work on any
    /// renderer that draws into textures: the backdrop scaled once, a tiled sprite or a round box
    /// put together once, each then one copy instead of many. Unless turned off (tests compare
    /// both ways of drawing).
    bool copies_for(SDL_Renderer* renderer) const;
    /// Whether it also keeps, for a software renderer, the ones that save only it work (pictures
    /// and text pre-scaled with colour and opacity baked in, flat fills as textures, no clear
    /// under a covered canvas): to a GPU each is one copy or fill either way.
    bool software_copies_for(SDL_Renderer* renderer) const {
        return software_copies_ && draws_in_software(renderer);
    }
    /// Turns both kinds of copies off or on.
    void set_software_copies(bool on) { software_copies_ = on; }

    /// Whether the picture covers everything under it (every pixel opaque); false for an unknown
    /// name. Worked out once per picture.
    bool opaque(std::string_view name);

    /// A texture made for one renderer from the pictures (one pre-scaled to a window size, a
    /// shape with its colour baked in), kept under `key`; null when none is kept. What the
    /// software renderer would otherwise redo every frame.
    SDL_Texture* derived(std::string_view key, SDL_Renderer* renderer);
    /// Keeps `texture`, made for `renderer`, under `key` (the registry destroys it). Replacing a
    /// picture drops every kept texture. Past a count or a size in bytes (see
    /// kMaxDerived in the source), the ones least recently asked for go.
    void keep_derived(std::string key, SDL_Renderer* renderer, SDL_Texture* texture);
    std::size_t derived_count(SDL_Renderer* renderer) const;

    /// A texture kept for as long as frames draw it (a label's text), null when none is kept under
    /// `key` for this renderer. Asking for it counts as drawing it this frame.
    SDL_Texture* drawn(std::string_view key, SDL_Renderer* renderer);
    /// Keeps `texture`, made for `renderer`, under `key` (the registry destroys it) until a frame
    /// ends without asking for it: a text that changes every frame holds one texture, not one for
    /// each text it showed, and a label that goes takes its texture along.
    void keep_drawn(std::string key, SDL_Renderer* renderer, SDL_Texture* texture);
    /// The renderer's frame is drawn: the textures kept while drawn that it did not ask for go
    /// (draw_frame calls it).
    void end_drawn_frame(SDL_Renderer* renderer);
    std::size_t drawn_count(SDL_Renderer* renderer) const;

    /// Destroys every texture made for this renderer; call before destroying the renderer.
    void release(SDL_Renderer* renderer);

  private:
    using Textures = std::map<std::string, SDL_Texture*, std::less<>>;
    struct Kept {
        SDL_Texture* texture;
        std::size_t bytes;
        std::uint64_t used; // the renderer's count of asks when this one was last asked for
    };
    struct KeptSet {
        std::map<std::string, Kept, std::less<>> by_key;
        std::size_t bytes = 0;
        std::uint64_t asks = 0;
    };
    struct Drawn {
        SDL_Texture* texture;
        std::uint64_t frame; // the renderer's frame that last asked for it
        std::uint64_t used;  // the renderer's count of asks then
    };
    struct DrawnSet {
        std::map<std::string, Drawn, std::less<>> by_key;
        std::uint64_t frame = 0;
        std::uint64_t asks = 0;
    };
    void drop_derived();
    static void trim(KeptSet& set, const std::string& keep);
    /// Destroys the set's textures not asked for in its current frame.
    static void drop_undrawn(DrawnSet& set);
    /// Past the count (frames drawn without end_drawn_frame): the undrawn, then the least recently
    /// asked for but `keep`, go.
    static void trim(DrawnSet& set, const std::string& keep);

    std::map<std::string, Picture, std::less<>> pictures_;
    std::map<std::string, bool, std::less<>> opaque_;
    std::map<SDL_Renderer*, Textures> textures_;
    std::map<SDL_Renderer*, KeptSet> derived_;
    std::map<SDL_Renderer*, DrawnSet> drawn_;
    bool software_copies_ = true;
};

} // namespace sk
