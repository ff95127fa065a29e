// The contact side of the physics world: Box2D's begin and end update the pair records, and after
// each step the records become enter, stay and exit calls under the rules in physics_world.h.
#include <box2d/box2d.h>

#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"

namespace sk {

namespace {

// Every enabled component has had on_started: the object may hear contacts.
bool ready(const Object& o) {
    for (const auto& c : o.components())
        if (c->enabled() && !c->started())
            return false;
    return true;
}

bool marked(const Component* c) {
    return c->object().marked_for_removal();
}

// Some enabled component has its own stay hook of the kind: most have none, and a stay for every
// touching pair each step is the bulk of the contact work otherwise.
bool hears_stay(const Object& o, bool trigger) {
    return o.hears_stay(trigger);
}

void deliver(Object& o, const Contact& c, bool trigger, int phase) {
    // phase: 0 enter, 1 stay, 2 exit
    if (trigger) {
        if (phase == 0)
            o.send_trigger_enter(c);
        else if (phase == 1)
            o.send_trigger_stay(c);
        else
            o.send_trigger_exit(c);
    } else {
        if (phase == 0)
            o.send_collision_enter(c);
        else if (phase == 1)
            o.send_collision_stay(c);
        else
            o.send_collision_exit(c);
    }
}

} // namespace

void PhysicsWorld::Listener::BeginContact(b2Contact* contact) {
    PhysicsWorld& w = world_;
    if (w.unloading_)
        return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = collider_of(fa);
    Collider* b = collider_of(fb);
    if (!a || !b)
        return;
    std::uint32_t k = w.pairs_.find(a, b);
    if (k == kNoIndex)
        k = a->collider_id() < b->collider_id() ? w.pairs_.make(a, b, false) : w.pairs_.make(b, a, false);
    ContactPair& p = w.pairs_[k];
    ++p.contacts;
    p.contact = contact;
    p.trigger = fa->IsSensor() || fb->IsSensor();
    w.mark_dirty(k);
}

void PhysicsWorld::Listener::EndContact(b2Contact* contact) {
    PhysicsWorld& w = world_;
    if (w.unloading_)
        return;
    // Also called while a fixture is destroyed: its collider may be half gone, so only the
    // addresses are used.
    const Collider* a = collider_of(contact->GetFixtureA());
    const Collider* b = collider_of(contact->GetFixtureB());
    if (!a || !b)
        return;
    const std::uint32_t k = w.pairs_.find(a, b);
    if (k == kNoIndex)
        return;
    ContactPair& p = w.pairs_[k];
    if (p.contacts > 0)
        --p.contacts;
    if (p.contact == contact)
        p.contact = nullptr;
    w.mark_dirty(k);
}

void PhysicsWorld::Listener::PreSolve(b2Contact* contact, const b2Manifold*) {
    const Collider* a = collider_of(contact->GetFixtureA());
    const Collider* b = collider_of(contact->GetFixtureB());
    const float below_a = a ? a->grip_below : 0.f;
    const float below_b = b ? b->grip_below : 0.f;
    if (below_a <= 0.f && below_b <= 0.f)
        return;
    // Box2D's normal points from fixture A to fixture B: down from A when B is under it. The
    // normal can turn within one contact (a box's top, then its side), so this is decided anew
    // each step.
    b2WorldManifold m;
    contact->GetWorldManifold(&m);
    const bool grips =
        (below_a <= 0.f || -m.normal.y >= below_a) && (below_b <= 0.f || m.normal.y >= below_b);
    if (grips)
        contact->ResetFriction();
    else
        contact->SetFriction(0.f);
}

void PhysicsWorld::mark_dirty(std::uint32_t i) {
    ContactPair& p = pairs_[i];
    if (p.dirty)
        return;
    p.dirty = true;
    dirty_.push_back(pairs_.ref(i));
}

void PhysicsWorld::settle_dirty() {
    for (const PairRef& r : dirty_) {
        if (!pairs_.valid(r))
            continue;
        ContactPair& p = pairs_[r.index];
        p.dirty = false;
        const bool now = touching_now(p);
        if (now && p.touching_at == kNoIndex) {
            pairs_.touch(r.index);
            entered_.push_back(r);
        } else if (!now && p.touching_at != kNoIndex) {
            pairs_.untouch(r.index);
            exited_.push_back(r);
        } else if (!now) {
            pairs_.release(r.index); // began and ended unseen
        }
    }
    dirty_.clear();
}

void PhysicsWorld::read_manifold(ContactPair& p) const {
    b2Contact* contact = p.contact;
    if (p.projectile || !contact)
        return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (p.trigger) {
        p.point = (to_glm(fa->GetBody()->GetPosition()) + to_glm(fb->GetBody()->GetPosition())) * 0.5f;
        p.normal = glm::vec2(0.f);
        return;
    }
    b2WorldManifold m;
    contact->GetWorldManifold(&m);
    const int n = contact->GetManifold()->pointCount;
    if (n == 0)
        return;
    p.point = n > 1 ? (to_glm(m.points[0]) + to_glm(m.points[1])) * 0.5f : to_glm(m.points[0]);
    // Box2D's normal points from fixture A to fixture B.
    p.normal = collider_of(fa) == p.side[0] ? to_glm(m.normal) : -to_glm(m.normal);
}

void PhysicsWorld::dispatch(std::uint32_t i, Phase phase) {
    if (unloading_)
        return;
    ContactPair& p = pairs_[i];
    switch (phase) {
    case Phase::Enter:
    case Phase::Stay:
        // A marked side causes no new pair and hears nothing; the other side's enter has been
        // heard already if the pair was found before the mark.
        if (marked(p.side[0]) || marked(p.side[1]))
            return;
        if (phase == Phase::Stay && !wants_stay(i))
            return;
        read_manifold(p);
        send(i, 0, phase);
        send(i, 1, phase);
        return;
    case Phase::Exit:
        send(i, 0, phase);
        send(i, 1, phase);
        pairs_.release(i);
        return;
    }
}

Object* PhysicsWorld::target(const ContactPair& p, int side, int t) const {
    Component* self = p.side[side];
    if (t == 0)
        return &self->object();
    if (p.projectile && side == 0)
        return nullptr;
    Rigidbody* rb = static_cast<Collider*>(self)->attached_rigidbody();
    return rb && &rb->object() != &self->object() ? &rb->object() : nullptr;
}

bool PhysicsWorld::wants_stay(std::uint32_t i) const {
    const ContactPair& p = pairs_[i];
    for (int side = 0; side < 2; ++side)
        for (int t = 0; t < 2; ++t) {
            const Object* o = target(p, side, t);
            if (!o)
                continue;
            const bool heard = (p.heard & (1u << (2 * side + t))) != 0;
            if (heard ? hears_stay(*o, p.trigger) : !o->marked_for_removal() && o->active_in_hierarchy())
                return true;
        }
    return false;
}

void PhysicsWorld::send(std::uint32_t i, int side, Phase phase) {
    const ContactPair& p = pairs_[i];
    Component* self = p.side[side];
    Component* other = p.side[1 - side];
    Contact c;
    c.other = &other->object();
    c.other_collider = other;
    c.self_collider = self;
    c.point = p.point;
    c.normal = side == 0 ? p.normal : -p.normal;
    const bool trigger = p.trigger;
    // A collider on a parent's body also reports to the body's object.
    Object* targets[2] = {target(p, side, 0), target(p, side, 1)};
    for (int t = 0; t < 2; ++t) {
        Object* o = targets[t];
        if (!o)
            continue;
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (2 * side + t));
        // Hooks may grow the pool: the record is found again for each call.
        const bool heard = (pairs_[i].heard & bit) != 0;
        switch (phase) {
        case Phase::Enter:
        case Phase::Stay:
            if (!heard) {
                // A side that could not hear the enter (a component not started yet) hears it
                // with its first stay.
                if (o->marked_for_removal() || !o->active_in_hierarchy() || !ready(*o))
                    continue;
                pairs_[i].heard |= bit;
                deliver(*o, c, trigger, 0);
                if (phase == Phase::Enter)
                    continue;
            }
            if (!o->marked_for_removal() && hears_stay(*o, trigger))
                deliver(*o, c, trigger, 1);
            break;
        case Phase::Exit:
            if (!heard)
                continue;
            pairs_[i].heard &= static_cast<std::uint8_t>(~bit);
            if (!o->marked_for_removal())
                deliver(*o, c, trigger, 2);
            break;
        }
    }
}

void PhysicsWorld::end_pairs_of(const Component& side) {
    for (std::uint32_t k = pairs_.first_of(&side); k != kNoIndex; k = pairs_.first_of(&side)) {
        const int mine = pairs_[k].side[0] == &side ? 0 : 1;
        // The other side, and this side's body object when it stays (a removed child collider).
        send(k, 1 - mine, Phase::Exit);
        send(k, mine, Phase::Exit);
        pairs_.release(k);
    }
}

void PhysicsWorld::projectile_touches(Projectile& projectile, Collider& collider, bool trigger,
                                      glm::vec2 point, glm::vec2 normal) {
    std::uint32_t k = pairs_.find(&projectile, &collider);
    if (k == kNoIndex)
        k = pairs_.make(&projectile, &collider, true);
    ContactPair& p = pairs_[k];
    p.seen_step = step_;
    p.trigger = trigger;
    p.point = point;
    p.normal = -normal; // from the projectile towards the shape
    if (p.touching_at != kNoIndex)
        return;
    pairs_.touch(k);
    dispatch(k, Phase::Enter);
}

bool PhysicsWorld::projectile_moved_on(Projectile& projectile) {
    bool touching = false;
    for (std::uint32_t k = pairs_.first_of(&projectile); k != kNoIndex; k = pairs_.next_of(k, &projectile)) {
        ContactPair& p = pairs_[k];
        if (p.seen_step == step_) {
            touching = true;
        } else if (p.touching_at != kNoIndex) {
            pairs_.untouch(k);
            exited_.push_back(pairs_.ref(k));
        }
    }
    return touching;
}

} // namespace sk
