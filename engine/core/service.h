#pragma once
// Engine parts that live beside the objects of a scene (physics world) or of the runtime (input,
// audio, screen) and take part in the frame.
#include <cstdint>
#include <memory>
#include <vector>

namespace sk {

class Object;
class Component;

class SceneService {
public:
    virtual ~SceneService() = default;
    /// After every on_fixed_update of one physics step (the physics world steps here).
    virtual void fixed_step(float /*step_seconds*/) {}
    /// An object is about to be removed (it is still whole; it already gets no calls).
    virtual void object_removing(Object& /*object*/) {}
    /// An object was activated or deactivated (its children follow it).
    virtual void object_active_changed(Object& /*object*/) {}
    /// The scene is being torn down: no contact or game calls any more.
    virtual void unloading() {}
};

class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    /// Before anything else of a frame (devices are sampled here).
    virtual void begin_frame() {}
    /// After the frame's removals and scene load (per-frame input edges are cleared here).
    virtual void end_frame() {}
};

/// Tears the services down newest first, each out of the index before it goes: a service may
/// still use one made before it while it goes. One made while they go is torn down in its turn.
template <class Service, class Index>
void destroy_newest_first(std::vector<std::unique_ptr<Service>>& services, Index& index) {
    while (!services.empty()) {
        std::unique_ptr<Service> last = std::move(services.back());
        services.pop_back();
        for (auto it = index.begin(); it != index.end(); ++it)
            if (it->second == last.get()) {
                index.erase(it);
                break;
            }
        last.reset();
    }
}

} // namespace sk
