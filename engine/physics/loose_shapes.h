#pragma once
// The shapes of colliders kept out of Box2D (ColliderDef::projectiles_only). Box2D's broad phase
// pairs every two overlapping shapes whatever their filters say, so a crowd of overlapping
// triggers costs it a pair check for each two of them every step. These ride their bodies instead,
// and only the projectiles' sweeps and the world's queries test them, from a list of their boxes
// sorted by left edge (made again, once, after anything could have moved them). The same boxes are
// also kept in rows by height, each sorted by left edge: a shot above a crowd on the ground passes
// its whole width in x, and there visits none of it.
#include <algorithm>
#include <cmath>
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
        bool trigger; // the collider's, kept here so that a sweep need not read the collider
    };

    LooseShapes() = default;
    LooseShapes(const LooseShapes&) = delete;
    LooseShapes& operator=(const LooseShapes&) = delete;

    void add(Collider& c, b2Body& body, std::unique_ptr<b2Shape> shape);
    void remove(Collider& c);
    bool holds(const Collider& c) const;
    /// A held collider became a trigger or stopped being one.
    void set_trigger(const Collider& c, bool on);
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
        if (!ready(mask))
            return;
        visit(sorted_, box, mask, f);
    }
    /// As query, in no set order: for callers that order what they find themselves.
    template <typename F> void query_any_order(const b2AABB& box, LayerMask mask, F&& f) const {
        if (!ready(mask))
            return;
        if (row_count_ == 0) {
            visit(sorted_, box, mask, f);
            return;
        }
        // A box sits in the row of its lower edge.
        const float top = static_cast<float>(row_count_);
        const float first =
            std::max(std::floor((box.lowerBound.y - tallest_ - rows_from_) / row_height_), 0.f);
        const float last = std::min(std::floor((box.upperBound.y - rows_from_) / row_height_), top - 1.f);
        if (!(first <= last)) // NaN as well
            return;
        for (std::size_t r = static_cast<std::size_t>(first); r <= static_cast<std::size_t>(last); ++r)
            visit(rows_[r], box, mask, f);
    }

  private:
    /// Whether a query on `mask` can find anything, the list brought up to date first.
    bool ready(LayerMask mask) const {
        if (entries_.empty())
            return false;
        if (stale_)
            refresh();
        return (layers_ & mask) != 0;
    }
    struct Box {
        b2AABB box;
        std::uint32_t entry;
        std::uint32_t child;
        std::uint64_t order; // the collider's id: equal edges keep one order on every run
        LayerMask category;
    };
    void refresh() const;
    void make_rows() const;
    template <typename F>
    void visit(const std::vector<Box>& boxes, const b2AABB& box, LayerMask mask, F& f) const {
        const float from = box.lowerBound.x - widest_;
        std::size_t lo = 0, hi = boxes.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (boxes[mid].box.lowerBound.x < from)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (std::size_t i = lo; i < boxes.size() && boxes[i].box.lowerBound.x <= box.upperBound.x; ++i) {
            const Box& b = boxes[i];
            if ((b.category & mask) == 0 || !b2TestOverlap(b.box, box))
                continue;
            f(entries_[b.entry], b.child, b.box);
        }
    }

    std::vector<Entry> entries_;
    mutable std::vector<Box> sorted_;
    mutable std::vector<std::vector<Box>> rows_;
    mutable std::size_t row_count_ = 0; // rows in use; none while too few boxes pay for them
    mutable float widest_ = 0.f;
    mutable float tallest_ = 0.f;
    mutable float rows_from_ = 0.f;
    mutable float row_height_ = 1.f;
    mutable LayerMask layers_ = 0;
    mutable bool stale_ = true;
    mutable bool reordered_ = true; // entries came or went since the boxes were listed
};

} // namespace sk
