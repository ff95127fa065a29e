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
    stale_ = true;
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
    stale_ = true;
}

void LooseShapes::refresh() const {
    stale_ = false;
    sorted_.clear();
    widest_ = 0.f;
    layers_ = 0;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A disabled body's shapes meet nothing, as Box2D takes its fixtures out.
        if (!e.body->IsEnabled())
            continue;
        const b2Transform& xf = e.body->GetTransform();
        const LayerMask category = layer_bit(e.collider->object().layer());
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
    std::sort(sorted_.begin(), sorted_.end(), [](const Box& a, const Box& b) {
        return a.box.lowerBound.x < b.box.lowerBound.x ||
               (a.box.lowerBound.x == b.box.lowerBound.x &&
                (a.order < b.order || (a.order == b.order && a.child < b.child)));
    });
}

} // namespace sk
