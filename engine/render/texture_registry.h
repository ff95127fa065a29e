#pragma once
// Named pictures: surfaces painted by code at start-up, turned into textures for a renderer the
// first time that renderer draws them. A runtime service; drawing code looks pictures up by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace sk {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// A new transparent RGBA32 surface (nothing on failure).
SurfacePtr make_surface(int width, int height);

struct Picture {
    SurfacePtr surface;
    /// Size in world units a sprite takes when it does not set its own.
    glm::vec2 default_size{1.f};
    /// The point of the picture at the object's position: (0,0) bottom left, (1,1) top right.
    glm::vec2 pivot{0.5f};
};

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
    /// Destroys every texture made for this renderer; call before destroying the renderer.
    void release(SDL_Renderer* renderer);

  private:
    std::map<std::string, Picture, std::less<>> pictures_;
    std::map<SDL_Renderer*, std::map<std::string, SDL_Texture*, std::less<>>> textures_;
};

} // namespace sk
