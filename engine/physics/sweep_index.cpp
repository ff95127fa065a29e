#include "engine/physics/sweep_index.h"

#include <algorithm>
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
                layers_[layer].push_back(p);
            }
        }
    }
    for (std::vector<Part>& parts : layers_)
        std::sort(parts.begin(), parts.end(),
                  [](const Part& a, const Part& b) { return a.box.lowerBound.x < b.box.lowerBound.x; });
}

} // namespace sk
