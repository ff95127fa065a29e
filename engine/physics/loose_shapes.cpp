#include "engine/physics/loose_shapes.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace sk {

void LooseShapes::add(Collider& c, b2Body& body, std::unique_ptr<b2Shape> shape) {
    if (holds(c))
        remove(c);
    c.loose_slot_ = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&c, &body, std::move(shape), c.is_trigger});
    stale_ = reordered_ = true;
}

bool LooseShapes::holds(const Collider& c) const {
    return c.loose_slot_ < entries_.size() && entries_[c.loose_slot_].collider == &c;
}

void LooseShapes::set_trigger(const Collider& c, bool on) {
    if (holds(c))
        entries_[c.loose_slot_].trigger = on;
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
        make_rows();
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
    make_rows();
}

void LooseShapes::make_rows() const {
    constexpr std::size_t kRowsFrom = 64; // below this the one list is as quick
    constexpr std::size_t kMostRows = 64;
    for (std::vector<Box>& row : rows_)
        row.clear();
    row_count_ = 0;
    if (sorted_.size() < kRowsFrom)
        return;
    float low = sorted_.front().box.lowerBound.y, high = low;
    tallest_ = 0.f;
    for (const Box& b : sorted_) {
        low = std::min(low, b.box.lowerBound.y);
        high = std::max(high, b.box.lowerBound.y);
        tallest_ = std::max(tallest_, b.box.upperBound.y - b.box.lowerBound.y);
    }
    // Rows as tall as the tallest box: a query meets its own rows and the one below.
    const float span = high - low;
    row_height_ = std::max({tallest_, span / static_cast<float>(kMostRows - 1), 1e-3f});
    const float count = std::floor(span / row_height_) + 1.f;
    if (!(count >= 1.f && count <= static_cast<float>(kMostRows))) // a box far off, or NaN
        return;
    row_count_ = static_cast<std::size_t>(count);
    if (rows_.size() < row_count_)
        rows_.resize(row_count_); // kept from frame to frame, with their room
    rows_from_ = low;
    for (const Box& b : sorted_) {
        const auto r = static_cast<std::size_t>((b.box.lowerBound.y - low) / row_height_);
        rows_[std::min(r, row_count_ - 1)].push_back(b);
    }
}

} // namespace sk
