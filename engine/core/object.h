#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace sk {

class Scene;
struct Contact;
class Object;

/// Hands an object's block back to its scene's pool.
struct ObjectDelete {
    void operator()(Object* o) const noexcept;
};
using ObjectPtr = std::unique_ptr<Object, ObjectDelete>;

/// Hands a component's block back to its scene's pool.
struct ComponentDelete {
    void operator()(Component* c) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

class Object final {
public:
    Object(Scene& scene, std::string name, std::uint64_t id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    /// Creation order within the scene; stable for sorting.
    std::uint64_t id() const { return id_; }

    bool active_self() const { return active_; }
    /// Active, with every parent active (kept up to date on set_active and reparenting).
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    /// Activating runs on_created of components that have not had it yet; deactivating stops the
    /// timed sequences of this object's and its children's components.
    void set_active(bool on);
    bool marked_for_removal() const { return marked_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    /// Adds a component. Inside a scene build or template its on_created waits for the batch to end
    /// (so the caller can set its scene data first); otherwise it runs at once.
    template <class T, class... Args> T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        T* made;
        if constexpr (alignof(T) <= BlockPool::kGrain) {
            BlockPool& pool = pool_of_scene();
            void* block = pool.allocate(sizeof(T));
            try {
                made = new (block) T(std::forward<Args>(args)...);
            } catch (...) {
                pool.deallocate(block, sizeof(T));
                throw;
            }
            made->block_size_ = sizeof(T);
        } else {
            made = new T(std::forward<Args>(args)...);
        }
        ComponentPtr owned(made);
        T& ref = *made;
        // The runtime calls the per-frame and per-step hooks only of components that have them.
        ref.has_update_ = !std::is_same_v<decltype(&T::on_update), void (Component::*)()>;
        ref.has_fixed_update_ = !std::is_same_v<decltype(&T::on_fixed_update), void (Component::*)()>;
        ref.has_trigger_stay_ =
            !std::is_same_v<decltype(&T::on_trigger_stay), void (Component::*)(const Contact&)>;
        ref.has_collision_stay_ =
            !std::is_same_v<decltype(&T::on_collision_stay), void (Component::*)(const Contact&)>;
        attach(std::move(owned));
        return ref;
    }
    template <class T> T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    /// Searches this object, then its parents.
    template <class T> T* get_in_parent() const {
        for (const Object* o = this; o; o = o->transform().parent())
            if (T* t = o->get<T>())
                return t;
        return nullptr;
    }
    /// Searches this object, then its children depth first.
    template <class T> T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy())
            return nullptr;
        if (T* t = get<T>())
            return t;
        for (Object* c : transform_.children())
            if (T* t = c->get_in_children<T>(include_inactive))
                return t;
        return nullptr;
    }
    const PoolVector<ComponentPtr>& components() const { return components_; }
    /// Some enabled component has its own stay hook of the kind (counted as they come and are
    /// switched, so that a step's stay calls need not visit every component of every pair).
    bool hears_stay(bool trigger) const { return (trigger ? trigger_stays_ : collision_stays_) != 0; }

    /// Contact dispatch, called by the physics layer after a step.
    void send_trigger_enter(const Contact& c);
    void send_trigger_stay(const Contact& c);
    void send_trigger_exit(const Contact& c);
    void send_collision_enter(const Contact& c);
    void send_collision_stay(const Contact& c);
    void send_collision_exit(const Contact& c);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct ComponentDelete;
    void attach(ComponentPtr c);
    /// A component with stay hooks came enabled (+1) or was switched (+1 on, -1 off).
    void count_stay_hooks(const Component& c, int delta);
    BlockPool& pool_of_scene() const;
    void refresh_active_in_hierarchy();
    template <class F> void each_live(F&& f);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint64_t id_;
    bool active_ = true;
    bool active_in_hierarchy_ = true;
    bool marked_ = false;
    bool going_ = false; ///< in the removal round under way
    bool teardown_reached_ = false;
    bool timed_removal_ = false; ///< a removal after a delay was asked for
    std::uint16_t trigger_stays_ = 0;
    std::uint16_t collision_stays_ = 0;
    Transform transform_;
    PoolVector<ComponentPtr> components_;
};

} // namespace sk
