#include "engine/physics/loose_shapes.h"

#include <algorithm>
#include <box2d/b2_body.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace sk {

void LooseShapes::add(Collider& c, b2Body& body, std::unique_ptr<b2Shape> shape) {
    if (holds(c))
        remove(c);
    c.loose_slot_ = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&c, &body, std::move(shape)});
    stale_ = reordered_ = true;
}

bool LooseShapes::holds(const Collider& c) const {
    return c.loose_slot_ < entries_.size() && entries_[c.loose_slot_].collider == &c;
}

void LooseShapes::remove(Collider& c) {
    if (!holds(c))
        return;
    // The last one takes the leaving one's place.
    const std::uint32_t slot = c.loose_slot_;
    if (slot + 1 != entries_.size()) {
        entries_[slot] = std::move(entries_.back());
        entries_[slot].collider->loose_slot_ = slot;
    }
    entries_.pop_back();
    c.loose_slot_ = Collider::kNoLooseSlot;
    stale_ = reordered_ = true;
}

void LooseShapes::refresh() const {
    stale_ = false;
    auto before = [](const Box& a, const Box& b) {
        if (a.box.lowerBound.x != b.box.lowerBound.x)
            return a.box.lowerBound.x < b.box.lowerBound.x;
        return a.order < b.order || (a.order == b.order && a.child < b.child);
    };
    widest_ = 0.f;
    layers_ = 0;
    if (!reordered_) {
        // The same parts as last time, in last time's order: boxes made again where they are, and
        // an insertion sort, which is about linear for bodies that moved a little since. The order
        // is total, so it ends as a full sort would. A disabled body's parts stay listed, and
        // are skipped on the way.
        for (Box& b : sorted_) {
            const Entry& e = entries_[b.entry];
            e.shape->ComputeAABB(&b.box, e.body->GetTransform(), static_cast<int32>(b.child));
            b.category = e.body->IsEnabled() ? layer_bit(e.collider->object().layer()) : 0u;
            layers_ |= b.category;
            widest_ = std::max(widest_, b.box.upperBound.x - b.box.lowerBound.x);
        }
        for (std::size_t i = 1; i < sorted_.size(); ++i)
            for (std::size_t j = i; j > 0 && before(sorted_[j], sorted_[j - 1]); --j)
                std::swap(sorted_[j], sorted_[j - 1]);
        return;
    }
    reordered_ = false;
    sorted_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const b2Transform& xf = e.body->GetTransform();
        // A disabled body's shapes meet nothing, as Box2D takes its fixtures out.
        const LayerMask category = e.body->IsEnabled() ? layer_bit(e.collider->object().layer()) : 0u;
        layers_ |= category;
        for (int child = 0; child < e.shape->GetChildCount(); ++child) {
            Box b;
            e.shape->ComputeAABB(&b.box, xf, child);
            b.entry = i;
            b.child = static_cast<std::uint32_t>(child);
            b.order = e.collider->collider_id();
            b.category = category;
            widest_ = std::max(widest_, b.box.upperBound.x - b.box.lowerBound.x);
            sorted_.push_back(b);
        }
    }
    std::sort(sorted_.begin(), sorted_.end(), before);
}

} // namespace sk
