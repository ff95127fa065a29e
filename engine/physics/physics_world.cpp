/*
 * Runs a scene's Box2D world and turns its contacts, swept rays and loose-shape overlaps into pair
 * records, which become the enter, stay and exit calls. A step moves everything first. The finders
 * then stamp the pairs they see with the step number and mark them dirty, settle_dirty sorts those
 * into entered and exited, and only then do the three call phases run. Hooks may release records
 * in between, so the lists hold checked references rather than bare indices. The layer matrix
 * decides who meets whom and is kept the same in both directions. Removal and deactivation come in
 * between steps or from hooks and work on the same records.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cassert>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"

namespace sk {

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene), world_(std::make_unique<b2World>(b2Vec2(0.f, -9.81f))), listener_(*this),
      projectiles_(*this) {
    std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
    world_->SetContactListener(&listener_);
    // The lists of one step, sized for a busy scene from the start.
    constexpr std::size_t kPairRoom = 1024;
    pairs_.reserve(kPairRoom);
    dirty_.reserve(kPairRoom);
    entered_.reserve(kPairRoom);
    exited_.reserve(kPairRoom);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies left in the world go with it; it must not call back into records that are gone.
    unloading_ = true;
    world_->SetContactListener(nullptr);
}

void PhysicsWorld::unloading() {
    // From here on nothing is recorded or called: the records go now, before the objects.
    unloading_ = true;
    pairs_ = ContactPairs{};
    dirty_ = {};
    entered_ = {};
    exited_ = {};
}

void PhysicsWorld::set_gravity(glm::vec2 g) {
    world_->SetGravity(to_b2(g));
}
glm::vec2 PhysicsWorld::gravity() const {
    return to_glm(world_->GetGravity());
}

b2Filter PhysicsWorld::filter_of(int layer) const {
    b2Filter filter;
    if (!valid_layer(layer)) {
        log::error("Layer " + std::to_string(layer) + " is not a physics layer (0-15): it touches nothing");
        assert(valid_layer(layer) && "physics layers are 0-15");
        // With both masks zero, Box2D's two-way mask test fails against every fixture, so a build
        // without assertions carries on with an object that meets nothing.
        filter.categoryBits = 0;
        filter.maskBits = 0;
        return filter;
    }
    filter.categoryBits = static_cast<std::uint16_t>(layer_bit(layer));
    filter.maskBits = static_cast<std::uint16_t>(matrix_[layer]);
    return filter;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (!valid_layer(a) || !valid_layer(b)) {
        log::error("Layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " are not both physics layers (0-15)");
        assert(valid_layer(a) && valid_layer(b) && "physics layers are 0-15");
        return;
    }
    // Both rows change together so that the matrix stays symmetric: for layers 2 and 5, row 2 gets
    // or loses bit 5 and row 5 bit 2. Tests that read only one row depend on this.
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
            // The layer is recovered from the category bit. A fixture refused by filter_of has
            // category 0, matches no layer and keeps its empty mask. SetFilterData also makes
            // Box2D filter existing contacts again. Loose shapes need nothing here, since
            // touch_loose reads the matrix each step.
            b2Filter filter = f->GetFilterData();
            for (int l = 0; l < kLayerCount; ++l)
                if (filter.categoryBits == layer_bit(l))
                    filter.maskBits = static_cast<std::uint16_t>(matrix_[l]);
            f->SetFilterData(filter);
        }
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return valid_layer(a) && valid_layer(b) && (matrix_[a] & layer_bit(b)) != 0;
}

LayerMask PhysicsWorld::collision_mask(int layer) const {
    return valid_layer(layer) ? matrix_[layer] : 0u;
}

// The body's address is the key, with 0 as the unused second half. Adding a body twice changes
// nothing. The list holds plain pointers that fixed_step follows, so a body must be taken out
// before it is destroyed.
void PhysicsWorld::add_swept(Rigidbody& rb) {
    const auto key = reinterpret_cast<std::uintptr_t>(&rb);
    if (swept_at_.find(key, 0) != kNoIndex)
        return;
    swept_at_.insert(key, 0, static_cast<std::uint32_t>(swept_.size()));
    swept_.push_back(&rb);
}

void PhysicsWorld::remove_swept(const Rigidbody& rb) {
    // The last one takes the leaving one's place: a burst of removals stays linear.
    const auto key = reinterpret_cast<std::uintptr_t>(&rb);
    const std::uint32_t at = swept_at_.find(key, 0);
    if (at == kNoIndex)
        return;
    Rigidbody* last = swept_.back();
    // With A, B, C in the list, removing A puts C at 0, shortens the list to C, B and records 0 as
    // C's place. When the leaving body is itself the last, that final assign is skipped, because
    // its key has just been erased.
    swept_[at] = last;
    swept_.pop_back();
    swept_at_.erase(key, 0);
    if (last != &rb)
        swept_at_.assign(reinterpret_cast<std::uintptr_t>(last), 0, at);
}

void PhysicsWorld::fixed_step(float step_seconds) {
    if (unloading_)
        return;
    // Raising the number first makes every seen_step stamp of the last step out of date, so a pair
    // without a Box2D contact counts as touching only if it is found again in this step.
    ++step_;
    // Projectiles that join from here on (made by this step's hooks) fly from the next step.
    const std::size_t flying = projectiles_.size();
    // Taken before Step moves the bodies; sweep_bodies casts its ray from here to the new
    // position.
    for (Rigidbody* rb : swept_)
        if (rb->body())
            rb->sweep_from_ = to_glm(rb->body()->GetPosition());

    world_->Step(step_seconds, 8, 3);
    // Has to come after Step and before the projectiles move, or their sweeps would test boxes
    // listed for the old positions.
    loose_.moved();
    sync_poses();
    projectiles_.move(step_seconds, flying);
    // This and touch_loose only stamp pairs and mark them dirty, so both must run before
    // settle_dirty, which alone turns new ones into enters.
    sweep_bodies();
    touch_loose();
    settle_dirty();

    // Enter: Box2D's new pairs, then each projectile's hits along its path.
    for (std::size_t i = 0; i < entered_.size(); ++i)
        if (pairs_.valid(entered_[i]))
            dispatch(entered_[i].index, Phase::Enter);
    entered_.clear();
    projectiles_.deliver();

    // Stay, by index: a swap-removal brings a later pair here, which is then visited.
    const std::vector<std::uint32_t>& touching = pairs_.touching();
    for (std::size_t i = 0; i < touching.size();) {
        const std::uint32_t k = touching[i];
        ContactPair& p = pairs_[k];
        // Nothing marks a swept or loose pair dirty when it stops being found, so it ends here:
        // stamped in step 7 and not found in step 8, it gets its exit in step 8. A pair that a
        // hook has just made dirty is left for the next step's settle_dirty.
        if (!touching_now(p) && !p.dirty) { // a swept pair not crossed again
            pairs_.untouch(k);
            exited_.push_back(pairs_.ref(k));
            continue;
        }
        // A dirty pair that has already parted gets no stay, but the index still moves on, since
        // it was not taken out of the list.
        if (touching_now(p))
            dispatch(k, Phase::Stay);
        ++i;
    }

    // Dispatching an exit releases the record, and a hook can release others, so each reference is
    // checked just before its use.
    for (std::size_t i = 0; i < exited_.size(); ++i)
        if (pairs_.valid(exited_[i]))
            dispatch(exited_[i].index, Phase::Exit);
    exited_.clear();
}

void PhysicsWorld::sync_poses() {
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        // Static and sleeping bodies are not moved by the step, so their transforms are left
        // alone.
        if (body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled())
            continue;
        // Box2D's angle is in radians and the transform's in degrees: pi / 2 becomes 90.
        if (Rigidbody* rb = rigidbody_of(body))
            rb->transform().set_pose_from_body(to_glm(body->GetPosition()), body->GetAngle() * 180.f / b2_pi);
    }
}

// Finds sensor pairs that a fast body passes between two steps. The ray follows the body's
// position, not the outline of its shapes, and each of the body's fixtures is then paired with
// what the ray crossed.
void PhysicsWorld::sweep_bodies() {
    if (swept_.empty())
        return;
    struct Crossed final : b2RayCastCallback {
        std::vector<b2Fixture*>* fixtures = nullptr;
        const b2Body* self = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->GetBody() != self)
                fixtures->push_back(f);
            return 1.f; // every fixture along the way
        }
    };
    for (Rigidbody* rb : swept_) {
        b2Body* body = rb->body();
        if (!body || !body->IsEnabled() || !rb->live())
            continue;
        b2Vec2 from = to_b2(rb->sweep_from_);
        b2Vec2 to = body->GetPosition();
        // Moves shorter than 0.0001 (1e-8 squared) are skipped; Box2D's ray cast needs a ray of
        // some length.
        if ((to - from).LengthSquared() < 1e-8f)
            continue;
        // One list is reused for all bodies, so it must be emptied before each cast.
        ray_hits_.clear();
        Crossed crossed;
        crossed.fixtures = &ray_hits_;
        crossed.self = body;
        world_->RayCast(&crossed, from, to);
        for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
            Collider* a = collider_of(own);
            if (!a)
                continue;
            const b2Filter& fa = own->GetFilterData();
            for (b2Fixture* other : ray_hits_) {
                const b2Filter& fb = other->GetFilterData();
                Collider* b = collider_of(other);
                // Solid pairs have Box2D's own continuous collision.
                if (!b || (!own->IsSensor() && !other->IsSensor()))
                    continue;
                // The ray cast applies no filters, so the two-way mask test is made here.
                if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0)
                    continue;
                std::uint32_t k = pairs_.find(a, b);
                // The lower collider id becomes side 0, as in BeginContact, so the sides do not
                // depend on which body did the sweeping. The record is looked up by index only
                // after make, which may grow the pool.
                if (k == kNoIndex) {
                    if (a->collider_id() < b->collider_id())
                        k = pairs_.make(a, b, false);
                    else
                        k = pairs_.make(b, a, false);
                }
                ContactPair& p = pairs_[k];
                p.trigger = true;
                p.seen_step = step_;
                // With a live Box2D contact the point is left to read_manifold; otherwise the
                // body's new position stands in for it.
                if (p.contacts == 0)
                    p.point = to_glm(to);
                mark_dirty(k);
            }
        }
    }
}

void PhysicsWorld::touch_loose() {
    if (loose_.empty())
        return;
    // The layers some loose shape meets; most worlds have few Box2D shapes on them.
    LayerMask meets = 0;
    // Joins the matrix rows of the layers in use: loose shapes on layer 3, which meets layers 0
    // and 1, give binary 11, and a fixture on layer 5 is then skipped without a query.
    for (int l = 0; l < kLayerCount; ++l)
        if (loose_.on_layers() & layer_bit(l))
            meets |= matrix_[l];
    if (meets == 0)
        return;
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled())
            continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const b2Filter& filter = f->GetFilterData();
            if ((filter.categoryBits & meets) == 0)
                continue;
            Collider* a = collider_of(f);
            if (!a || a->object().marked_for_removal())
                continue;
            // A chain shape has one child for each edge, each with its own box.
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                // The box query is the coarse pass and checks only the fixture's mask; the
                // callback checks the other direction and the exact shapes. The ordered query is
                // used because new pairs are marked dirty as they are found, which sets the order
                // of their enters.
                loose_.query(
                    f->GetAABB(child), filter.maskBits,
                    [&](const LooseShapes::Entry& e, std::uint32_t part, const b2AABB&) {
                        Collider* b = e.collider;
                        if (b == a || (collision_mask(b->object().layer()) & filter.categoryBits) == 0 ||
                            b->object().marked_for_removal() ||
                            !b2TestOverlap(f->GetShape(), child, e.shape.get(), static_cast<int32>(part),
                                           body->GetTransform(), e.body->GetTransform()))
                            return;
                        std::uint32_t k = pairs_.find(a, b);
                        if (k == kNoIndex)
                            k = a->collider_id() < b->collider_id() ? pairs_.make(a, b, false)
                                                                    : pairs_.make(b, a, false);
                        ContactPair& p = pairs_[k];
                        p.trigger = f->IsSensor() || b->is_trigger;
                        p.seen_step = step_;
                        // There is no Box2D contact to read a point from, so the loose shape's
                        // body position is used.
                        p.point = to_glm(e.body->GetPosition());
                        mark_dirty(k);
                    });
            }
        }
    }
}

// Runs while the object's components still exist, because end_pairs_of sends exits that refer to
// them. A projectile also leaves its system, so that it is not moved again.
void PhysicsWorld::object_removing(Object& object) {
    if (unloading_)
        return;
    for (const auto& c : object.components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) {
            end_pairs_of(*collider);
        } else if (auto* projectile = dynamic_cast<Projectile*>(c.get())) {
            end_pairs_of(*projectile);
            projectiles_.remove(*projectile);
        }
    }
}

void PhysicsWorld::forget_collider(const Collider& c) {
    if (unloading_)
        return;
    // No calls: the collider is going (its object's removal already told the other sides).
    for (std::uint32_t k = pairs_.first_of(&c); k != kNoIndex; k = pairs_.first_of(&c))
        pairs_.release(k);
}

void PhysicsWorld::object_active_changed(Object& object) {
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Worked out anew for each descendant, since a child can be inactive on its own under an
        // active parent.
        bool on = o->active_in_hierarchy() && !o->marked_for_removal();
        for (const auto& c : o->components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->body()) {
                // Disabling a body makes Box2D destroy its contacts, which reaches EndContact and
                // marks the pairs dirty; their exits follow in the next step.
                rb->body()->SetEnabled(on && rb->enabled());
                loose_.moved();
            } else if (auto* collider = dynamic_cast<Collider*>(c.get()))
                collider->rebuild();
        }
        for (Object* child : o->transform().children())
            stack.push_back(child);
    }
}

} // namespace sk
