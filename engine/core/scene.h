#pragma once
// A scene: the objects of one build index, their delayed calls, timed sequences and services.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/block_pool.h"
#include "engine/core/id_index.h"
#include "engine/core/object.h"
#include "engine/core/service.h"
#include "engine/core/template.h"

namespace sk {

class Runtime;

class Scene final {
public:
    Scene(Runtime& runtime, int build_index, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& runtime() const { return *runtime_; }
    int build_index() const { return build_index_; }
    const std::string& name() const { return name_; }
    /// Tells this scene from every other its runtime loaded (a new load makes a new one).
    std::uint64_t serial() const { return serial_; }

    /// A new empty object at the origin (under parent, if given).
    Object& create(std::string name, Object* parent = nullptr);
    /// Copies a template in at a world position and rotation; created hooks run before it returns.
    Object& instantiate(const Template& t, glm::vec2 position, float rotation_degrees = 0.f,
                        Object* parent = nullptr);
    /// Marks the object (and its children) for removal at the end of this frame, or after `delay`
    /// game seconds (then marked when due). Removing k objects costs O(k) plus their own hooks and
    /// one pass over the scene's lists per sweep.
    void remove(Object& object, float delay = 0.f);

    /// While a batch is open, added components wait with on_created until the outermost batch
    /// ends, then run it in the order they were added. Scene builds and templates use one.
    class Batch final {
    public:
        explicit Batch(Scene& s);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Scene& scene_;
    };

    // Finds. Only active objects count unless include_inactive; objects in creation order.
    template <class T> T* find_object_of_type(bool include_inactive = false) const {
        for (const auto& o : objects_)
            if (!o->marked_for_removal() && (include_inactive || o->active_in_hierarchy()))
                if (T* t = o->get<T>())
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (!o->marked_for_removal() && (include_inactive || o->active_in_hierarchy()))
                for (T* t : o->get_all<T>())
                    out.push_back(t);
        return out;
    }
    std::vector<Object*> find_with_tag(std::string_view tag) const;
    /// Calls fn(Object&) for each object find_with_tag lists, in its order, without a search of
    /// the scene or a list made: the scene keeps its tagged objects by tag.
    template <class F> void for_each_with_tag(std::string_view tag, F&& fn) const {
        if (tag == kUntagged) {
            for (const auto& o : objects_)
                if (!o->marked_for_removal() && o->compare_tag(tag) && o->active_in_hierarchy())
                    fn(*o);
            return;
        }
        if (const std::vector<Object*>* list = tagged(tag))
            for (std::size_t i = 0; i < list->size(); ++i) {
                Object& o = *(*list)[i];
                if (!o.marked_for_removal() && o.active_in_hierarchy())
                    fn(o);
            }
    }
    Object* find_first_with_tag(std::string_view tag) const;
    Object* find(std::string_view name, bool include_inactive = false) const;
    /// The object with this id while it exists (marked ones included), else null. Lets a component
    /// hold on to another object without a dangling pointer.
    Object* find_by_id(std::uint64_t id) const;
    // (To keep such a reference, see Handle in engine/core/handle.h.)
    const std::vector<ObjectPtr>& objects() const { return objects_; }
    std::size_t object_count() const { return objects_.size(); }
    /// What this scene has made so far (for counting what a frame makes): objects, removed ones
    /// included; sequences started; delayed calls and timed removals asked for.
    std::uint64_t objects_made() const { return next_id_ - 1; }
    std::uint64_t sequences_started() const { return sequences_started_; }
    std::uint64_t calls_scheduled() const { return next_order_ - 1; }
    /// Components started so far (one waiting on an inactive object is not counted until it starts).
    std::uint64_t components_started() const { return components_started_; }
    /// Where this scene's objects, components and their lists live; components may keep their own
    /// lists here too (PoolAllocator), so that making them again allocates nothing.
    BlockPool& pool() { return pool_; }

    /// The scene's service of type S, made on first use with S(Scene&). Services go in the
    /// reverse order of their making, after the objects: one may use those made before it.
    template <class S> S& service() {
        if (S* s = find_service<S>())
            return *s;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        services_.push_back(std::move(owned));
        service_index_.emplace(typeid(S), &ref);
        return ref;
    }
    template <class S> S* find_service() const {
        auto it = service_index_.find(typeid(S));
        return it == service_index_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // Driven by the runtime, in frame order.
    void start_pending();
    bool has_pending_start() const { return !pending_start_.empty(); }
    void fixed_step(float step_seconds);
    void update();
    void run_due();
    /// Sweeps removals; returns how many objects went.
    std::size_t sweep_removals();

    // Used by components.
    void add_delayed(Component& owner, std::string name, double due, std::function<void()> fn);
    void cancel_delayed(const Component& owner, std::string_view name);
    bool has_delayed(const Component& owner, std::string_view name) const;
    void add_sequence(Component& owner, Sequence::Handle h);
    void stop_sequences(const Component& owner);
    std::size_t sequence_count() const;
    std::size_t delayed_count() const { return delayed_.size(); }

    // Used by objects.
    void component_added(Component& c);
    void tag_changed(Object& o, std::string_view old_tag);
    void object_activated(Object& o);
    void object_deactivated(Object& o);

private:
    struct Delayed {
        Component* owner;
        std::string name;
        double due;
        double scheduled_at; // comes due only once game time has moved on from here
        std::uint64_t min_frame;
        std::uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct Running {
        Component* owner;
        Sequence::Handle handle;
        bool killed = false;
    };
    struct TimedRemoval {
        std::uint64_t id;
        double due;
        std::uint64_t order;
        // A min-heap on (due, order).
        bool operator<(const TimedRemoval& o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    void run_created(Component& c);
    void mark(Object& o);
    void forget_going(const std::vector<Object*>& going);
    template <class F> static void each_running(const std::vector<Component*>& list, F&& f);
    void destroy_all_objects();
    void destroy_services();
    void run_created_tree(Object& o);
    void flush_created(std::vector<Component*>& list);
    void destroy_sequence(Running& r);
    bool is_due(const WakeCondition& w) const;

    BlockPool pool_; // first: it outlives everything made from it
    Runtime* runtime_;
    int build_index_;
    std::string name_;
    std::uint64_t serial_;
    std::uint64_t next_id_ = 1;
    std::uint64_t next_order_ = 1;
    std::uint64_t sequences_started_ = 0;
    std::uint64_t components_started_ = 0;
    std::vector<ObjectPtr> objects_;
    IdIndex by_id_;
    std::vector<Delayed> running_delayed_;
    static constexpr std::string_view kUntagged = "Untagged";
    // The objects of each tag but the default, in creation (id) order.
    struct Tagged {
        std::string tag;
        std::vector<Object*> objects;
    };
    std::vector<Tagged> tagged_;
    const std::vector<Object*>* tagged(std::string_view tag) const;
    void untag(Object& o, std::string_view tag);
    std::vector<Component*> starting_;
    std::vector<Component*> creating_;
    std::vector<Object*> sweep_going_;
    // Marked and not yet gone, in marking order: the sweep reads these, not every object.
    std::vector<Object*> marked_list_;
    std::vector<ObjectPtr> sweep_doomed_;
    std::vector<Component*> pending_start_;
    // Only the components that override the hook, in the order they were created.
    std::vector<Component*> updaters_;
    std::vector<Component*> steppers_;
    std::vector<Component*> pending_created_;
    int batch_depth_ = 0;
    std::vector<Delayed> delayed_;
    std::vector<Running> sequences_;
    Sequence::Handle running_{};
    bool running_killed_ = false;
    std::vector<TimedRemoval> timed_removals_;
    std::size_t timed_gone_ = 0; // objects that went with a timed removal asked for (some still in the heap)
    bool removals_pending_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<SceneService>> services_; // in the order they were made
    std::unordered_map<std::type_index, SceneService*> service_index_;
};

} // namespace sk
