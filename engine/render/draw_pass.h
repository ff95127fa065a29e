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

private:
    struct Entry {
        int order;
        std::unique_ptr<DrawPass> pass;
    };
    std::vector<Entry> passes_;
};

} // namespace sk
