#pragma once
// The world layer of the frame (draw order 0): the main camera's background, then every live
// sprite, trail and particle burst of the scene, back to front by sorting order. With kept copies
// (TextureRegistry::copies_for) an opaque backdrop is scaled once per window size and then
// copied without blending.
#include "engine/render/draw_pass.h"

namespace sk {

class Runtime;

class WorldPass final : public DrawPass {
  public:
    explicit WorldPass(Runtime& runtime) : runtime_(&runtime) {}
    void draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) override;
    /// With a main camera it fills the canvas (its colour or an opaque backdrop).
    bool covers_canvas(const Scene& scene) const override;
    /// Batched draw calls of the last frame (a cost measure for benchmarks).
    int last_draw_calls() const { return last_draw_calls_; }

  private:
    Runtime* runtime_;
    int last_draw_calls_ = 0;
};

inline constexpr int kWorldPassOrder = 0;

/// Adds the world pass to the runtime's DrawPasses once; later calls return the same pass.
WorldPass& register_world_pass(Runtime& runtime);

} // namespace sk
