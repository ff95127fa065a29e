#pragma once
// The base of everything the world pass draws (sprites, trails, particle bursts): a component
// with a sorting order that emits triangles into the frame's batch.
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/geometry_batch.h"
#include "engine/render/world_view.h"

namespace sk {

class TextureRegistry;
class QualitySettings;

/// What a drawable needs to draw itself in one frame.
struct DrawContext {
    SDL_Renderer* renderer = nullptr;
    WorldView view;
    TextureRegistry* textures = nullptr;
    const QualitySettings* quality = nullptr;
    GeometryBatch* batch = nullptr;
    /// Game time of the frame.
    double time = 0.0;
    /// Drawables may keep copies that cut the frame's work in the registry (see
    /// TextureRegistry::copies_for).
    bool kept_copies = false;

    /// The texture of a picture, filtered as the quality level says; null for an unknown name.
    SDL_Texture* texture(std::string_view name) const;
    /// False when a window-pixel box lies wholly outside the window.
    bool on_screen(glm::vec2 lo, glm::vec2 hi) const;
    SDL_Vertex vertex(glm::vec2 world, glm::vec4 colour, glm::vec2 uv) const;
};

class WorldDrawable : public Component {
  public:
    /// Lower orders are drawn first (further back); equal orders keep the scene's object order.
    int sorting_order() const { return sorting_order_; }
    void set_sorting_order(int order) { sorting_order_ = order; }

    virtual void draw(const DrawContext& context) = 0;

  protected:
    WorldDrawable() = default;

  private:
    int sorting_order_ = 0;
};

/// Colour from 0..1 floats to SDL bytes.
SDL_Color to_sdl_color(glm::vec4 c);

} // namespace sk
