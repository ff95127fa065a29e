/*
 * Ties an object to its scene: pooled memory, tag, active state, components and contact hooks.
 * Changes are stored on the object first and then reported to the scene, which reads them back to
 * update its tag lists, run created hooks or stop sequences. Contacts go to the components through
 * one shared loop.
 */
#include "engine/core/object.h"

#include "engine/core/contact.h"
#include "engine/core/scene.h"

namespace sk {

Object::Object(Scene& scene, std::string name, std::uint64_t id)
    : scene_(&scene), name_(std::move(name)), id_(id), transform_(*this, scene.pool()),
      components_(PoolAllocator<ComponentPtr>(scene.pool())) {}

BlockPool& Object::pool_of_scene() const {
    return scene_->pool();
}

void ObjectDelete::operator()(Object* o) const noexcept {
    // Fetched first, since the scene is reached through the object about to be destroyed.
    BlockPool& pool = o->scene().pool();
    o->~Object();
    pool.deallocate(o, sizeof(Object));
}

void ComponentDelete::operator()(Component* c) const noexcept {
    // Zero marks a component made with plain new because its alignment exceeds the pool's grain.
    if (c->block_size_ == 0) {
        delete c;
        return;
    }
    BlockPool& pool = c->object_->scene_->pool();
    const std::size_t size = c->block_size_;
    void* block = dynamic_cast<void*>(c); // the whole object, wherever Component sits in it
    c->~Component();
    pool.deallocate(block, size);
}

// Members go in reverse order of declaration, so the components die while scene_, which their
// deleter reads, still exists.
Object::~Object() = default;

void Object::set_tag(std::string_view t) {
    if (tag_ == t)
        return;
    const std::string old = std::move(tag_);
    tag_ = t;
    scene_->tag_changed(*this, old);
}

void Object::refresh_active_in_hierarchy() {
    const Object* parent = transform_.parent();
    // Relies on the parent's flag being current, hence the walk from the top down.
    active_in_hierarchy_ = active_ && (!parent || parent->active_in_hierarchy_);
    for (Object* child : transform_.children())
        child->refresh_active_in_hierarchy();
}

void Object::set_active(bool on) {
    if (on == active_)
        return;
    active_ = on;
    refresh_active_in_hierarchy();
    if (on)
        scene_->object_activated(*this);
    else
        scene_->object_deactivated(*this);
}

void Object::attach(ComponentPtr c) {
    // Set before component_added, which may run on_created at once and needs the owner.
    c->object_ = this;
    Component& ref = *c;
    if (ref.enabled())
        count_stay_hooks(ref, 1);
    components_.push_back(std::move(c));
    scene_->component_added(ref);
}

void Object::count_stay_hooks(const Component& c, int delta) {
    if (c.has_trigger_stay_)
        trigger_stays_ = static_cast<std::uint16_t>(trigger_stays_ + delta);
    if (c.has_collision_stay_)
        collision_stays_ = static_cast<std::uint16_t>(collision_stays_ + delta);
}

template <class F> void Object::each_live(F&& f) {
    if (marked_ || !active_in_hierarchy())
        return;
    // By index: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The reference stays valid if a hook grows the vector: only the owning pointers move.
        Component& c = *components_[i];
        // Never before its started hook: a component made during this frame's steps waits.
        if (c.enabled() && c.started_)
            f(c);
        // If the first of three components gets the object removed, the other two don't hear this
        // contact.
        if (marked_)
            return;
    }
}

void Object::send_trigger_enter(const Contact& c) {
    each_live([&](Component& k) { k.on_trigger_enter(c); });
}
void Object::send_trigger_stay(const Contact& c) {
    each_live([&](Component& k) { k.on_trigger_stay(c); });
}
void Object::send_trigger_exit(const Contact& c) {
    each_live([&](Component& k) { k.on_trigger_exit(c); });
}
void Object::send_collision_enter(const Contact& c) {
    each_live([&](Component& k) { k.on_collision_enter(c); });
}
void Object::send_collision_stay(const Contact& c) {
    each_live([&](Component& k) { k.on_collision_stay(c); });
}
void Object::send_collision_exit(const Contact& c) {
    each_live([&](Component& k) { k.on_collision_exit(c); });
}

} // namespace sk
