#include "engine/physics/sweep_index.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"

namespace sk {

void SweepIndex::build(const b2World& world) {
    for (int l = 0; l < kLayerCount; ++l) {
        layers_[l].clear();
        widest_[l] = 0.f;
    }
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) // no shape of it in the broad phase either
            continue;
        const b2Transform& xf = body->GetTransform();
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const b2Filter& filter = f->GetFilterData();
            if (filter.categoryBits == 0)
                continue; // a layer outside 0-15 meets nothing
            int layer = 0;
            while ((filter.categoryBits & layer_bit(layer)) == 0)
                ++layer;
            Collider* collider = collider_of(const_cast<b2Fixture*>(f));
            for (std::int32_t child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                Part p{};
                f->GetShape()->ComputeAABB(&p.box, xf, child);
                p.shape = f->GetShape();
                p.body = body;
                p.collider = collider;
                p.child = child;
                p.mask = filter.maskBits;
                p.sensor = f->IsSensor();
                widest_[layer] = std::max(widest_[layer], p.box.upperBound.x - p.box.lowerBound.x);
                std::vector<Part>& parts = layers_[layer];
                if (parts.size() == parts.capacity()) // twice the room: a crowd's next peaks fit
                    parts.reserve(std::max<std::size_t>(64, 2 * parts.size()));
                parts.push_back(p);
            }
        }
    }
    for (int l = 0; l < kLayerCount; ++l) {
        std::vector<Part>& parts = layers_[l];
        std::sort(parts.begin(), parts.end(),
                  [](const Part& a, const Part& b) { return a.box.lowerBound.x < b.box.lowerBound.x; });
        make_rows(parts, rows_[l]);
    }
}

void SweepIndex::make_rows(const std::vector<Part>& parts, Layer& layer) {
    constexpr std::size_t kRowsFrom = 64; // below this the one list is as quick
    constexpr std::size_t kMostRows = 64;
    for (std::size_t r = 0; r < layer.count; ++r)
        layer.rows[r].clear();
    layer.count = 0;
    if (parts.size() < kRowsFrom)
        return;
    float low = parts.front().box.lowerBound.y, high = low;
    layer.tallest = 0.f;
    for (const Part& p : parts) {
        low = std::min(low, p.box.lowerBound.y);
        high = std::max(high, p.box.lowerBound.y);
        layer.tallest = std::max(layer.tallest, p.box.upperBound.y - p.box.lowerBound.y);
    }
    // Rows as tall as the tallest part: a query meets its own rows and the one below. The ground's
    // long walls make a layer's rows few.
    const float span = high - low;
    layer.height = std::max({layer.tallest, span / static_cast<float>(kMostRows - 1), 1e-3f});
    const float count = std::floor(span / layer.height) + 1.f;
    if (!(count >= 1.f && count <= static_cast<float>(kMostRows))) // a part far off, or NaN
        return;
    layer.count = static_cast<std::size_t>(count);
    if (layer.rows.size() < layer.count) {
        // All at once, each with its layer's room: the rows in use move with the crowd's height.
        layer.rows.resize(kMostRows);
        for (std::vector<Part>& row : layer.rows)
            row.reserve(parts.size());
    }
    layer.from = low;
    for (const Part& p : parts) {
        const auto r = static_cast<std::size_t>((p.box.lowerBound.y - low) / layer.height);
        std::vector<Part>& row = layer.rows[std::min(r, layer.count - 1)];
        // A row holds no more than its layer: grown to that at once, it reaches the heap again
        // only when the layer does, not each time the crowd moves between heights.
        if (row.size() == row.capacity())
            row.reserve(parts.size());
        row.push_back(p);
    }
}

} // namespace sk
