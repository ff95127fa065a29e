/*
 * Gathers triangles in two arrays and draws them when a piece with another texture or blending
 * arrives, on flush(), or at destruction. Anything sent straight to the renderer meanwhile ends up
 * beneath the pending pieces.
 */
#include "engine/render/geometry_batch.h"

namespace sk {

void GeometryBatch::add(SDL_Texture* texture, BlendMode blend, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices) {
    if (vertices.empty() || indices.empty())
        return;
    // flush() draws with the stored texture and blending, so it must run before they are replaced.
    if (!vertices_.empty() && (texture != texture_ || blend != blend_))
        flush();
    texture_ = texture;
    blend_ = blend;
    // Shifts the piece past the vertices already pending: a second quad has base 4, so its indices
    // 0, 2, 3 become 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices)
        indices_.push_back(base + i);
}

void GeometryBatch::quad(SDL_Texture* texture, BlendMode blend, const SDL_Vertex (&corners)[4]) {
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    add(texture, blend, corners, kIndices);
}

void GeometryBatch::flush() {
    if (vertices_.empty())
        return;
    const SDL_BlendMode mode = blend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // The renderer records the blend mode with each queued draw, so sharing a texture between
    // alpha and additive pieces is safe.
    if (texture_)
        SDL_SetTextureBlendMode(texture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++draw_calls_;
    vertices_.clear();
    indices_.clear();
}

} // namespace sk
