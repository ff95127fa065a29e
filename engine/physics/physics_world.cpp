#include "engine/physics/physics_world.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace sk {

namespace {

Collider* collider_of(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
Rigidbody* rigidbody_of(b2Body* b) { return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer); }
glm::vec2 to_glm(const b2Vec2& v) { return {v.x, v.y}; }

bool layer_in(const b2Fixture* f, LayerMask mask) { return (f->GetFilterData().categoryBits & mask) != 0; }

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), world_(std::make_unique<b2World>(b2Vec2(0.f, -9.81f))) {
    std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(glm::vec2 g) { world_->SetGravity({g.x, g.y}); }
glm::vec2 PhysicsWorld::gravity() const { return to_glm(world_->GetGravity()); }

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (!layer_bit(a) || !layer_bit(b))
        return;
    if (collide) {
        matrix_[a] |= layer_bit(b);
        matrix_[b] |= layer_bit(a);
    } else {
        matrix_[a] &= ~layer_bit(b);
        matrix_[b] &= ~layer_bit(a);
    }
    // Existing fixtures take the new filter.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2Filter filter = f->GetFilterData();
            for (int l = 0; l < kLayerCount; ++l)
                if (filter.categoryBits == layer_bit(l))
                    filter.maskBits = static_cast<uint16_t>(matrix_[l] & 0xFFFFu);
            f->SetFilterData(filter);
        }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return layer_bit(a) && layer_bit(b) && (matrix_[a] & layer_bit(b)) != 0;
}

LayerMask PhysicsWorld::collision_mask(int layer) const { return layer_bit(layer) ? matrix_[layer] : 0u; }

void PhysicsWorld::add_swept(Rigidbody& rb) {
    if (std::find(swept_.begin(), swept_.end(), &rb) == swept_.end())
        swept_.push_back(&rb);
}

void PhysicsWorld::remove_swept(const Rigidbody& rb) { std::erase(swept_, &rb); }

void PhysicsWorld::fixed_step(float step_seconds) {
    for (Rigidbody* rb : swept_)
        if (rb->body())
            rb->sweep_from_ = to_glm(rb->body()->GetPosition());
    world_->Step(step_seconds, 8, 3);
    sync_poses();
    collect_pairs();
    collect_swept();

    // Compare with the last step: both lists are sorted by collider ids.
    std::vector<Pair> entered, exited;
    auto prev = pairs_.begin();
    auto cur = next_.begin();
    while (prev != pairs_.end() || cur != next_.end()) {
        if (cur == next_.end() || (prev != pairs_.end() && *prev < *cur)) {
            exited.push_back(*prev++);
        } else if (prev == pairs_.end() || *cur < *prev) {
            entered.push_back(*cur++);
        } else {
            ++prev;
            ++cur;
        }
    }
    pairs_.swap(next_);
    next_.clear();

    for (const Pair& p : entered)
        dispatch(p, Phase::Enter);
    // Copies: hooks may remove objects, which drops their pairs from pairs_.
    std::vector<Pair> staying = pairs_;
    for (const Pair& p : staying)
        dispatch(p, Phase::Stay);
    for (const Pair& p : exited)
        dispatch(p, Phase::Exit);
}

void PhysicsWorld::sync_poses() {
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled())
            continue;
        if (Rigidbody* rb = rigidbody_of(body))
            rb->transform().set_pose_from_body(to_glm(body->GetPosition()), body->GetAngle() * 180.f / b2_pi);
    }
}

void PhysicsWorld::collect_pairs() {
    next_.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled())
            continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider* a = collider_of(fa);
        Collider* b = collider_of(fb);
        if (!a || !b)
            continue;
        Pair p{};
        p.trigger = fa->IsSensor() || fb->IsSensor();
        if (p.trigger) {
            p.point = (to_glm(fa->GetBody()->GetPosition()) + to_glm(fb->GetBody()->GetPosition())) * 0.5f;
            p.normal = glm::vec2(0.f);
        } else {
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            int n = c->GetManifold()->pointCount;
            p.point = n > 1 ? (to_glm(m.points[0]) + to_glm(m.points[1])) * 0.5f : to_glm(m.points[0]);
            p.normal = to_glm(m.normal);
        }
        if (a->collider_id() > b->collider_id()) {
            std::swap(a, b);
            p.normal = -p.normal;
        }
        p.a = a;
        p.b = b;
        p.key_a = a->collider_id();
        p.key_b = b->collider_id();
        next_.push_back(p);
    }
    std::sort(next_.begin(), next_.end());
}

void PhysicsWorld::collect_swept() {
    if (swept_.empty())
        return;
    struct Hits final : b2RayCastCallback {
        std::vector<b2Fixture*> fixtures;
        const b2Body* self = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->GetBody() != self)
                fixtures.push_back(f);
            return 1.f; // every fixture along the way
        }
    };
    std::size_t sorted_end = next_.size();
    for (Rigidbody* rb : swept_) {
        b2Body* body = rb->body();
        if (!body || !body->IsEnabled() || !rb->live())
            continue;
        b2Vec2 from(rb->sweep_from_.x, rb->sweep_from_.y);
        b2Vec2 to = body->GetPosition();
        if ((to - from).LengthSquared() < 1e-8f)
            continue;
        Hits hits;
        hits.self = body;
        world_->RayCast(&hits, from, to);
        for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
            Collider* a0 = collider_of(own);
            if (!a0)
                continue;
            const b2Filter& fa = own->GetFilterData();
            for (b2Fixture* other : hits.fixtures) {
                const b2Filter& fb = other->GetFilterData();
                if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0)
                    continue;
                Collider* a = a0;
                Collider* b = collider_of(other);
                if (!b)
                    continue;
                Pair p{};
                p.trigger = own->IsSensor() || other->IsSensor();
                if (!p.trigger)
                    continue; // solid bodies have Box2D's own continuous collision
                p.point = to_glm(to);
                if (a->collider_id() > b->collider_id())
                    std::swap(a, b);
                p.a = a;
                p.b = b;
                p.key_a = a->collider_id();
                p.key_b = b->collider_id();
                next_.push_back(p);
            }
        }
    }
    if (next_.size() == sorted_end)
        return;
    std::sort(next_.begin(), next_.end());
    next_.erase(std::unique(next_.begin(), next_.end(), [](const Pair& x, const Pair& y) { return x.same(y); }),
                next_.end());
}

void PhysicsWorld::dispatch(const Pair& p, Phase phase) {
    if (unloading_)
        return;
    // A marked object neither gets calls nor causes new ones (no double hits from one bullet);
    // the other side still hears that the contact ended.
    auto marked = [](const Collider* c) { return c->object().marked_for_removal(); };
    if (phase != Phase::Exit && (marked(p.a) || marked(p.b)))
        return;
    if (!marked(p.a))
        send(*p.a, *p.b, p, true, phase);
    if (phase != Phase::Exit && (marked(p.a) || marked(p.b)))
        return;
    if (!marked(p.b))
        send(*p.b, *p.a, p, false, phase);
}

void PhysicsWorld::send(Collider& self, Collider& other, const Pair& p, bool self_is_a, Phase phase) {
    Contact c;
    c.other = &other.object();
    c.other_collider = &other;
    c.self_collider = &self;
    c.point = p.point;
    c.normal = self_is_a ? p.normal : -p.normal;
    auto deliver = [&](Object& target) {
        if (p.trigger) {
            switch (phase) {
            case Phase::Enter: target.send_trigger_enter(c); break;
            case Phase::Stay: target.send_trigger_stay(c); break;
            case Phase::Exit: target.send_trigger_exit(c); break;
            }
        } else {
            switch (phase) {
            case Phase::Enter: target.send_collision_enter(c); break;
            case Phase::Stay: target.send_collision_stay(c); break;
            case Phase::Exit: target.send_collision_exit(c); break;
            }
        }
    };
    deliver(self.object());
    Rigidbody* rb = self.attached_rigidbody();
    if (rb && &rb->object() != &self.object() && (phase == Phase::Exit || !other.object().marked_for_removal()))
        deliver(rb->object());
}

void PhysicsWorld::object_removing(Object& object) {
    // The surviving side of each pair hears the exit now, while the removed object still exists.
    std::vector<Pair> ending;
    std::erase_if(pairs_, [&](const Pair& p) {
        bool hit = &p.a->object() == &object || &p.b->object() == &object;
        if (hit)
            ending.push_back(p);
        return hit;
    });
    for (const Pair& p : ending) {
        if (unloading_)
            break;
        bool a_goes = &p.a->object() == &object || p.a->object().marked_for_removal();
        bool b_goes = &p.b->object() == &object || p.b->object().marked_for_removal();
        Contact c;
        c.point = p.point;
        if (a_goes == b_goes)
            continue;
        Collider& survivor = a_goes ? *p.b : *p.a;
        Collider& gone = a_goes ? *p.a : *p.b;
        c.other = &gone.object();
        c.other_collider = &gone;
        c.self_collider = &survivor;
        c.normal = a_goes ? -p.normal : p.normal;
        Object& target = survivor.object();
        if (p.trigger)
            target.send_trigger_exit(c);
        else
            target.send_collision_exit(c);
        Rigidbody* rb = survivor.attached_rigidbody();
        if (rb && &rb->object() != &target) {
            if (p.trigger)
                rb->object().send_trigger_exit(c);
            else
                rb->object().send_collision_exit(c);
        }
    }
}

void PhysicsWorld::forget_collider(const Collider& c) {
    // Pairs of a collider whose fixture went away end at the next step's comparison; only a
    // destroyed collider must leave no pointer behind.
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
}

void PhysicsWorld::object_active_changed(Object& object) {
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        bool on = o->active_in_hierarchy() && !o->marked_for_removal();
        if (Rigidbody* rb = o->get<Rigidbody>())
            if (rb->body())
                rb->body()->SetEnabled(on && rb->enabled());
        for (Collider* c : o->get_all<Collider>())
            c->rebuild();
        for (Object* child : o->transform().children())
            stack.push_back(child);
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                                LayerMask mask, bool include_triggers) const {
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (len <= 0.f || distance <= 0.f)
        return std::nullopt;
    glm::vec2 dir = direction / len;
    struct Closest final : b2RayCastCallback {
        LayerMask mask;
        bool triggers;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 1.f;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            if (!layer_in(f, mask) || (!triggers && f->IsSensor()) || !collider_of(f))
                return -1.f; // not this one; go on
            fixture = f;
            point = p;
            normal = n;
            fraction = fr;
            return fr;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = include_triggers;
    b2Vec2 from(origin.x, origin.y);
    b2Vec2 to(origin.x + dir.x * distance, origin.y + dir.y * distance);
    world_->RayCast(&cb, from, to);
    if (!cb.fixture)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = collider_of(cb.fixture);
    hit.object = &hit.collider->object();
    hit.point = to_glm(cb.point);
    hit.normal = to_glm(cb.normal);
    hit.distance = cb.fraction * distance;
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlap_circle(glm::vec2 center, float radius, LayerMask mask) const {
    std::vector<Collider*> out;
    if (radius <= 0.f)
        return out;
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(b2Vec2(center.x, center.y), 0.f);
    struct Query final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } q;
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    world_->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider* c = collider_of(f);
        if (!c || !layer_in(f, mask) || c->object().marked_for_removal())
            continue;
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform()))
            out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->collider_id() < y->collider_id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace sk
