#pragma once
// One layer of a drawn frame (the world, then the widgets). Passes are kept by DrawPasses, a
// runtime service, and drawn in ascending order after the frame's logic.
#include <memory>
#include <vector>

#include "engine/core/service.h"
#include "engine/render/viewport.h"

struct SDL_Renderer;

namespace sk {

class Scene;

class DrawPass {
  public:
    virtual ~DrawPass() = default;
    /// Draws the scene into the renderer's current target; `viewport` maps the reference canvas.
    virtual void draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) = 0;
    /// Whether draw() will paint every pixel of the canvas opaquely, so that nothing under it
    /// needs clearing first.
    virtual bool covers_canvas(const Scene&) const { return false; }
};

class DrawPasses final : public RuntimeService {
  public:
    /// Lower orders draw first: 0 world, 100 widgets, 200 on-screen controls.
    void add(int order, std::unique_ptr<DrawPass> pass) {
        auto it = passes_.begin();
        while (it != passes_.end() && it->order <= order)
            ++it;
        passes_.insert(it, Entry{order, std::move(pass)});
    }
    void draw_all(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) {
        for (auto& e : passes_)
            e.pass->draw(scene, renderer, viewport);
    }
    std::size_t size() const { return passes_.size(); }
    /// Whether the first pass paints the whole canvas (see DrawPass::covers_canvas).
    bool first_covers_canvas(const Scene& scene) const {
        return !passes_.empty() && passes_.front().pass->covers_canvas(scene);
    }

  private:
    struct Entry {
        int order;
        std::unique_ptr<DrawPass> pass;
    };
    std::vector<Entry> passes_;
};

} // namespace sk
