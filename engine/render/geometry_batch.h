#pragma once
// Collects textured triangles and hands them to SDL_RenderGeometry in as few calls as the draw
// order allows: consecutive pieces with the same texture and blending go out together.
#include <span>
#include <vector>

#include <SDL.h>

namespace sk {

enum class BlendMode { Alpha, Additive };

class GeometryBatch final {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~GeometryBatch() { flush(); }
    GeometryBatch(const GeometryBatch&) = delete;
    GeometryBatch& operator=(const GeometryBatch&) = delete;

    /// Indices count from the first of `vertices`. A null texture draws flat colour.
    void add(SDL_Texture* texture, BlendMode blend, std::span<const SDL_Vertex> vertices,
             std::span<const int> indices);
    /// Corners in order around the quad (either winding).
    void quad(SDL_Texture* texture, BlendMode blend, const SDL_Vertex (&corners)[4]);
    void flush();
    int draw_calls() const { return draw_calls_; }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int draw_calls_ = 0;
};

} // namespace sk
