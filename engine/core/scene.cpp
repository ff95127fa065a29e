#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace sk {

namespace {
// Waits are given in float seconds (0.2f is 0.2000000030): a wait that ends on a frame boundary
// must end on that frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr std::size_t kListRoom = 256;
// Components asked for this many calls ahead in a list's pass.
constexpr std::size_t kFetchAhead = 4;
} // namespace

Scene::Scene(Runtime& runtime, int build_index, std::string name)
    : runtime_(&runtime), build_index_(build_index), name_(std::move(name)),
      serial_(++runtime.scene_serials_) {
    // Room for a crowd's removals from the start, so that a busy frame does not grow these lists.
    timed_removals_.reserve(kListRoom);
    sweep_going_.reserve(kListRoom);
    marked_list_.reserve(kListRoom);
    sweep_doomed_.reserve(kListRoom);
}

Scene::~Scene() {
    unloading_ = true;
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->unloading();
    for (Running& r : sequences_)
        destroy_sequence(r);
    sequences_.clear();
    delayed_.clear();
    timed_removals_.clear();
    // Every component hears that it goes, while everything else still exists.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component& c = *objects_[i]->components_[k];
            if (c.created_)
                c.on_removed();
        }
    delayed_.clear(); // sequences started from here on are dropped at once (add_sequence)
    pool_.stop_reuse(); // its chunks go whole after the services
    destroy_all_objects();
    destroy_services();
}

void Scene::destroy_services() {
    destroy_newest_first(services_, service_index_);
}

void Scene::destroy_all_objects() {
    // Children before their parents, as the end-of-frame sweep does: a child's components (a
    // collider on a parent's body) may still reach the parent's while they go. Objects before
    // services: components hand resources back to a service (physics bodies).
    std::vector<Object*> all;
    all.reserve(objects_.size());
    for (auto& o : objects_)
        all.push_back(o.release());
    objects_.clear();
    by_id_.clear();
    tagged_.clear();
    marked_list_.clear();
    std::vector<Object*> order;
    order.reserve(all.size());
    std::vector<std::pair<Object*, std::size_t>> stack;
    for (Object* root : all) {
        if (root->transform().parent())
            continue;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            auto& [o, next] = stack.back();
            const auto& kids = o->transform().children();
            if (next < kids.size()) {
                Object* child = kids[next++];
                stack.push_back({child, 0});
            } else {
                o->teardown_reached_ = true;
                order.push_back(o);
                stack.pop_back();
            }
        }
    }
    // Anything the walk from the roots did not reach goes first (none in a well-formed scene).
    if (order.size() != all.size())
        for (Object* o : all)
            if (!o->teardown_reached_)
                ObjectDelete{}(o);
    for (Object* o : order)
        ObjectDelete{}(o);
}

Object& Scene::create(std::string name, Object* parent) {
    std::uint64_t id = next_id_++;
    void* block = pool_.allocate(sizeof(Object));
    Object* made;
    try {
        made = new (block) Object(*this, std::move(name), id);
    } catch (...) {
        pool_.deallocate(block, sizeof(Object));
        throw;
    }
    ObjectPtr owned(made);
    Object& o = *owned;
    objects_.push_back(std::move(owned));
    by_id_.add(id, &o);
    if (parent)
        o.transform().set_parent(parent, false);
    return o;
}

Object& Scene::instantiate(const Template& t, glm::vec2 position, float rotation_degrees, Object* parent) {
    Batch batch(*this);
    Object& o = create(t.name, parent);
    o.transform().set_position(position);
    o.transform().set_rotation(rotation_degrees);
    if (t.build)
        t.build(o);
    return o;
}

void Scene::remove(Object& object, float delay) {
    if (object.marked_for_removal())
        return;
    if (delay <= 0.f) {
        mark(object);
        return;
    }
    object.timed_removal_ = true;
    timed_removals_.push_back({object.id(), runtime_->clock().time() + delay, next_order_++});
    std::push_heap(timed_removals_.begin(), timed_removals_.end());
}

void Scene::mark(Object& o) {
    if (o.marked_)
        return;
    o.marked_ = true;
    removals_pending_ = true;
    marked_list_.push_back(&o);
    for (Object* c : o.transform().children())
        mark(*c);
}

Scene::Batch::Batch(Scene& s) : scene_(s) { ++scene_.batch_depth_; }

Scene::Batch::~Batch() {
    if (--scene_.batch_depth_ > 0)
        return;
    // Take the list: created hooks may open batches of their own.
    // Swapped with a kept list, so that neither loses its room; a batch the hooks open meets an
    // empty one and makes its own.
    std::vector<Component*> list = std::move(scene_.creating_);
    list.clear();
    list.swap(scene_.pending_created_);
    scene_.flush_created(list);
    list.clear();
    if (list.capacity() > scene_.creating_.capacity())
        scene_.creating_ = std::move(list);
}

void Scene::flush_created(std::vector<Component*>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || c->created_ || c->object().marked_for_removal())
            continue;
        if (c->object().active_in_hierarchy())
            run_created(*c);
    }
}

void Scene::run_created(Component& c) {
    c.created_ = true;
    pending_start_.push_back(&c);
    if (c.has_update_)
        updaters_.push_back(&c);
    if (c.has_fixed_update_)
        steppers_.push_back(&c);
    c.on_created();
}

void Scene::component_added(Component& c) {
    if (batch_depth_ > 0) {
        pending_created_.push_back(&c);
        return;
    }
    if (c.object().active_in_hierarchy() && !c.object().marked_for_removal())
        run_created(c);
}

void Scene::run_created_tree(Object& o) {
    if (!o.active_) // an inactive child stays asleep under an active parent
        return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->created_)
            continue;
        if (batch_depth_ > 0) {
            if (std::find(pending_created_.begin(), pending_created_.end(), c) == pending_created_.end())
                pending_created_.push_back(c);
        } else {
            run_created(*c);
        }
    }
    auto children = o.transform().children();
    for (Object* child : children)
        run_created_tree(*child);
}

void Scene::object_activated(Object& o) {
    if (!o.active_in_hierarchy())
        return;
    run_created_tree(o);
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->object_active_changed(o);
}

void Scene::object_deactivated(Object& o) {
    // Sequences of everything under the object end; delayed calls keep running.
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        for (const auto& c : cur->components_)
            stop_sequences(*c);
        for (Object* child : cur->transform().children())
            stack.push_back(child);
    }
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->object_active_changed(o);
}

std::vector<Object*> Scene::find_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for_each_with_tag(tag, [&out](Object& o) { out.push_back(&o); });
    return out;
}

Object* Scene::find_first_with_tag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->marked_for_removal() && o->compare_tag(tag) && o->active_in_hierarchy())
            return o.get();
    return nullptr;
}

const std::vector<Object*>* Scene::tagged(std::string_view tag) const {
    for (const Tagged& t : tagged_)
        if (t.tag == tag)
            return &t.objects;
    return nullptr;
}

void Scene::tag_changed(Object& o, std::string_view old_tag) {
    if (unloading_)
        return;
    if (old_tag != kUntagged)
        untag(o, old_tag);
    if (o.tag() == kUntagged)
        return;
    auto t = std::find_if(tagged_.begin(), tagged_.end(), [&](const Tagged& x) { return x.tag == o.tag(); });
    if (t == tagged_.end()) {
        t = tagged_.insert(tagged_.end(), Tagged{o.tag(), {}});
        t->objects.reserve(kListRoom);
    }
    // Mostly a new object, which goes last.
    auto at = std::lower_bound(t->objects.begin(), t->objects.end(), o.id(),
                               [](const Object* a, std::uint64_t id) { return a->id() < id; });
    t->objects.insert(at, &o);
}

void Scene::untag(Object& o, std::string_view tag) {
    for (Tagged& t : tagged_)
        if (t.tag == tag) {
            auto at = std::lower_bound(t.objects.begin(), t.objects.end(), o.id(),
                                       [](const Object* a, std::uint64_t id) { return a->id() < id; });
            if (at != t.objects.end() && *at == &o)
                t.objects.erase(at);
            return;
        }
}

Object* Scene::find(std::string_view name, bool include_inactive) const {
    for (const auto& o : objects_)
        if (!o->marked_for_removal() && o->name() == name && (include_inactive || o->active_in_hierarchy()))
            return o.get();
    return nullptr;
}

Object* Scene::find_by_id(std::uint64_t id) const {
    return by_id_.find(id);
}

void Scene::start_pending() {
    // Swapped with a kept list, so that neither loses its room (hooks may add to pending_start_).
    std::vector<Component*> list = std::move(starting_);
    list.clear();
    list.swap(pending_start_);
    for (Component* c : list) {
        if (c->started_ || c->object().marked_for_removal())
            continue;
        if (!c->live()) { // started when it first runs
            pending_start_.push_back(c);
            continue;
        }
        c->started_ = true;
        ++components_started_;
        c->on_started();
    }
    list.clear();
    starting_ = std::move(list);
}

template <class F> void Scene::each_running(const std::vector<Component*>& list, F&& f) {
    // Only those that exist now: hooks may create components, which start before their first call.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A crowd's components and objects lie all over the pool: ask for them a few calls
        // ahead, the component first and its object (flags, transform) once the component is in.
        if (i + 2 * kFetchAhead < n)
            __builtin_prefetch(list[i + 2 * kFetchAhead]);
        if (i + kFetchAhead < n) {
            const Object* o = list[i + kFetchAhead]->object_;
            __builtin_prefetch(&o->marked_);
            __builtin_prefetch(&o->transform_.local_position_);
        }
        Component& c = *list[i];
        if (c.started_ && c.live())
            f(c);
    }
}

void Scene::fixed_step(float step_seconds) {
    each_running(steppers_, [](Component& c) { c.on_fixed_update(); });
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->fixed_step(step_seconds);
}

void Scene::update() {
    each_running(updaters_, [](Component& c) { c.on_update(); });
}

std::size_t Scene::sweep_removals() {
    const double now = runtime_->clock().time();
    // Timed removals come due in order; those whose object already went are dropped here.
    while (!timed_removals_.empty() && timed_removals_.front().due <= now + kTimeEpsilon) {
        std::pop_heap(timed_removals_.begin(), timed_removals_.end());
        const std::uint64_t id = timed_removals_.back().id;
        timed_removals_.pop_back();
        if (Object* o = find_by_id(id))
            mark(*o);
    }
    std::size_t removed = 0;
    // on_removed may remove more objects: sweep until nothing is marked. An object marked during a
    // round goes in the next one, with its own hooks. Each round costs the objects that go plus one
    // pass over each list of the scene.
    // The lists keep their room from sweep to sweep (taken, so that a nested sweep has its own).
    std::vector<Object*> going = std::move(sweep_going_);
    std::vector<ObjectPtr> doomed = std::move(sweep_doomed_);
    while (removals_pending_) {
        removals_pending_ = false;
        // In the objects' (id) order, as a pass over them would give; objects marked by the
        // hooks below go in the next round.
        going.clear();
        going.swap(marked_list_);
        std::sort(going.begin(), going.end(),
                  [](const Object* a, const Object* b) { return a->id_ < b->id_; });
        for (Object* o : going)
            o->going_ = true;
        for (Object* o : going)
            for (std::size_t i = 0; i < services_.size(); ++i)
                services_[i]->object_removing(*o);
        for (Object* o : going)
            for (std::size_t k = 0; k < o->components_.size(); ++k) {
                Component& c = *o->components_[k];
                if (c.created_)
                    c.on_removed();
            }
        forget_going(going);
        for (Object* o : going) {
            Object* parent = o->transform().parent();
            if (parent && !parent->going_)
                o->transform().unlink_parent();
            by_id_.erase(o->id());
            if (o->timed_removal_)
                ++timed_gone_;
        }
        // Children first, so that no transform outlives a parent it points to.
        // The objects are in id order: each one going is found by its id, from where the last
        // one was.
        doomed.clear();
        auto from = objects_.begin();
        for (Object* o : going) {
            from = std::lower_bound(from, objects_.end(), o->id_,
                                    [](const ObjectPtr& a, std::uint64_t id) { return a->id_ < id; });
            if (from != objects_.end() && from->get() == o)
                doomed.push_back(std::move(*from++));
        }
        std::erase_if(objects_, [](const ObjectPtr& o) { return !o; });
        removed += doomed.size();
        while (!doomed.empty())
            doomed.pop_back();
    }
    // A shot removed early leaves its timed removal behind until due (seconds later): once such
    // entries could make up half the heap, drop them, so that the heap holds about what is pending.
    if (timed_gone_ >= kListRoom / 4 && timed_gone_ * 2 >= timed_removals_.size()) {
        std::erase_if(timed_removals_, [this](const TimedRemoval& t) { return !find_by_id(t.id); });
        std::make_heap(timed_removals_.begin(), timed_removals_.end());
        timed_gone_ = 0;
    }
    going.clear();
    sweep_going_ = std::move(going);
    sweep_doomed_ = std::move(doomed);
    return removed;
}

void Scene::forget_going(const std::vector<Object*>& going) {
    // Everything of this round's objects' components, in one pass over each list that holds one
    // of them: a list none of them is in is not read (a pass reads every entry's object, and a
    // crowd's objects lie all over the pool).
    bool updating = false, stepping = false, unstarted = false;
    for (const Object* o : going)
        for (const auto& c : o->components_) {
            updating = updating || (c->created_ && c->has_update_);
            stepping = stepping || (c->created_ && c->has_fixed_update_);
            unstarted = unstarted || (c->created_ && !c->started_);
        }
    auto gone = [](const Component* c) { return c->object().going_; };
    for (Running& r : sequences_)
        if (!r.killed && gone(r.owner))
            destroy_sequence(r);
    std::erase_if(sequences_, [&](const Running& r) { return gone(r.owner) && !r.handle; });
    std::erase_if(delayed_, [&](const Delayed& d) { return gone(d.owner); });
    if (unstarted)
        std::erase_if(pending_start_, gone);
    std::erase_if(pending_created_, [&](const Component* c) { return c && gone(c); });
    if (updating)
        std::erase_if(updaters_, gone);
    if (stepping)
        std::erase_if(steppers_, gone);
    // A tag's list is in id order, as `going` is: each one is found from where the last one was.
    for (Tagged& t : tagged_) {
        auto from = t.objects.begin();
        bool any = false;
        for (Object* o : going) {
            if (o->tag_ != t.tag)
                continue;
            from = std::lower_bound(from, t.objects.end(), o->id_,
                                    [](const Object* a, std::uint64_t id) { return a->id_ < id; });
            if (from != t.objects.end() && *from == o) {
                *from++ = nullptr;
                any = true;
            }
        }
        if (any)
            std::erase(t.objects, nullptr);
    }
}

} // namespace sk
