#pragma once
// Box2D's shapes as one step's projectile sweeps see them: by layer, each layer's sorted by the
// left edge of their boxes. Box2D's tree holds every layer together, so a shot among a crowd its
// layer passes through (an enemy's shot among enemies) visits the whole crowd there; here it
// visits only the layers it meets, and in a crowded layer only the row of heights it crosses.
// Made once a step, when enough shots fly to pay for it, and used only while nothing else moves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <box2d/b2_collision.h>

#include "engine/physics/layers.h"

class b2World;
class b2Body;
class b2Shape;

namespace sk {

class Collider;

class SweepIndex final {
  public:
    /// Each layer's list has room for a crowd's parts from the start: the index is first built in
    /// the middle of play, when enough shots fly.
    SweepIndex() {
        for (std::vector<Part>& parts : layers_)
            parts.reserve(64);
    }

    struct Part {
        b2AABB box; // the shape's own, not the broad phase's fattened one
        const b2Shape* shape;
        const b2Body* body;
        Collider* collider;
        std::int32_t child;
        std::uint16_t mask; // the layers the shape meets
        bool sensor;
    };

    /// Takes every shape part of the world's enabled bodies.
    void build(const b2World& world);
    /// Calls f(part) for each part on a layer of `mask` that meets `category` and whose box
    /// overlaps `box`.
    template <typename F>
    void query(const b2AABB& box, std::uint16_t category, std::uint16_t mask, F&& f) const {
        for (int l = 0; l < kLayerCount; ++l) {
            if ((mask & layer_bit(l)) == 0 || layers_[l].empty())
                continue;
            const Layer& layer = rows_[l];
            if (layer.count == 0) {
                visit(layers_[l], widest_[l], box, category, f);
                continue;
            }
            // A part sits in the row of its lower edge.
            const float first =
                std::max(std::floor((box.lowerBound.y - layer.tallest - layer.from) / layer.height), 0.f);
            const float last = std::min(std::floor((box.upperBound.y - layer.from) / layer.height),
                                        static_cast<float>(layer.count) - 1.f);
            if (!(first <= last)) // NaN as well
                continue;
            for (auto r = static_cast<std::size_t>(first); r <= static_cast<std::size_t>(last); ++r)
                visit(layer.rows[r], widest_[l], box, category, f);
        }
    }

  private:
    struct Layer {
        std::vector<std::vector<Part>> rows; // each sorted by left edge; kept with their room
        std::size_t count = 0;               // rows in use; none while too few parts pay for them
        float from = 0.f;
        float height = 1.f;
        float tallest = 0.f;
    };
    template <typename F>
    static void visit(const std::vector<Part>& parts, float widest, const b2AABB& box, std::uint16_t category,
                      F& f) {
        const float from = box.lowerBound.x - widest;
        std::size_t lo = 0, hi = parts.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (parts[mid].box.lowerBound.x < from)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (std::size_t i = lo; i < parts.size() && parts[i].box.lowerBound.x <= box.upperBound.x; ++i) {
            const Part& p = parts[i];
            if ((p.mask & category) != 0 && b2TestOverlap(p.box, box))
                f(p);
        }
    }
    static void make_rows(const std::vector<Part>& parts, Layer& layer);

    std::vector<Part> layers_[kLayerCount];
    Layer rows_[kLayerCount];
    float widest_[kLayerCount] = {};
};

} // namespace sk
