#pragma once
// The shapes of colliders kept out of Box2D (ColliderDef::projectiles_only). Box2D's broad phase
// pairs every two overlapping shapes whatever their filters say, so a crowd of overlapping
// triggers costs it a pair check for each two of them every step. These ride their bodies instead,
// and only the projectiles' sweeps and the world's queries test them, from a list of their boxes
// sorted by left edge (made again, once, after anything could have moved them).
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_shape.h>

#include "engine/physics/layers.h"

class b2Body;

namespace sk {

class Collider;

class LooseShapes final {
  public:
    struct Entry {
        Collider* collider;
        b2Body* body;
        std::unique_ptr<b2Shape> shape; // in the body's frame
    };

    LooseShapes() = default;
    LooseShapes(const LooseShapes&) = delete;
    LooseShapes& operator=(const LooseShapes&) = delete;

    void add(Collider& c, b2Body& body, std::unique_ptr<b2Shape> shape);
    void remove(Collider& c);
    bool holds(const Collider& c) const;
    /// Bodies stepped or placed: the boxes are made again before the next question.
    void moved() { stale_ = true; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    /// The layers they are on, as of the last question.
    LayerMask on_layers() const {
        if (stale_)
            refresh();
        return layers_;
    }

    /// Calls f(entry, child, its box) for each shape part whose box overlaps `box` on a layer of
    /// `mask`, in the order of the boxes' left edges.
    template <typename F> void query(const b2AABB& box, LayerMask mask, F&& f) const {
        if (entries_.empty())
            return;
        if (stale_)
            refresh();
        const float from = box.lowerBound.x - widest_;
        std::size_t lo = 0, hi = sorted_.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (sorted_[mid].box.lowerBound.x < from)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (std::size_t i = lo; i < sorted_.size() && sorted_[i].box.lowerBound.x <= box.upperBound.x; ++i) {
            const Box& b = sorted_[i];
            if ((b.category & mask) == 0 || !b2TestOverlap(b.box, box))
                continue;
            f(entries_[b.entry], b.child, b.box);
        }
    }

  private:
    struct Box {
        b2AABB box;
        std::uint32_t entry;
        std::uint32_t child;
        std::uint64_t order; // the collider's id: equal edges keep one order on every run
        LayerMask category;
    };
    void refresh() const;

    std::vector<Entry> entries_;
    mutable std::vector<Box> sorted_;
    mutable float widest_ = 0.f;
    mutable LayerMask layers_ = 0;
    mutable bool stale_ = true;
    mutable bool reordered_ = true; // entries came or went since the boxes were listed
};

} // namespace sk
