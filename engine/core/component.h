#pragma once
// The base of every component, and the hooks the runtime calls.
//
// One frame runs in this order (Runtime::frame):
//   1. Input is sampled (devices, or a test's or the bot's virtual input).
//   2. Components created since the last frame get on_started (active objects only).
//   3. Physics steps: while the accumulated game time holds a step (0.02 s), at most 8 a frame:
//      components made during the previous step get on_started, then every on_fixed_update, one
//      Box2D step, projectiles moved and swept, then contact calls: enter for new contacts, then
//      stay for every touching pair (the new ones included), then exit for ended ones.
//   4. Every on_update.
//   5. Delayed calls that are due, then timed sequences that are due.
//   6. Removals (on_removed), then a pending scene load.
//   7. Drawing.
//
// Game time advances by real frame time times the time scale. Each step's hooks see the game time
// of that step (0.02 s apart within a frame); every other hook sees the frame's. At scale 0 no
// physics step runs and no game-time wait or delayed call comes due (a delay of 0 included),
// while on_update still runs; real-time waits always advance.
//
// The contract of the hooks (every hook is optional and does nothing by default):
//  - on_created runs once, when the component's object is first active, after the scene data of
//    its scene or template is in place; components of one scene run it in the order listed. It is
//    the only hook that may run before on_started.
//  - on_started runs once, before the component's first step, frame or contact call.
//  - Any hook may create objects (instantiate templates), remove objects, start or stop timed
//    sequences, schedule or cancel delayed calls and ask for a scene load (which happens at the
//    end of the frame). A load asked for from on_removed while a scene is torn down is refused
//    with a warning.
//  - Contact hooks never run inside Box2D's callbacks. A contact found in a step reaches both of
//    its sides, whichever side's hook runs first and removes its own object; after that the
//    removed object causes no new contact (one bullet, one hit, whatever the creation order).
//  - A hook never sees an object marked for removal (Scene::remove) as the other side of a new
//    contact, nor in a find, a ray cast or an overlap. A marked object's own components get no
//    further step, frame or contact calls; it is gone at the end of the frame, after on_removed.
//    An object removed from an on_removed hook goes in the same sweep, in a round after the
//    current one, and hears its own on_removed first.
//  - A side hears exit only for a contact whose enter it heard: in the exit phase, or when the
//    other side is removed (then at the end of the frame, while both still exist).
//  - A sequence never outlives its component: removal, deactivation and scene teardown end it
//    where it waits.
//  - Components are owned by their object; do not delete them, and do not keep pointers to them
//    past their object's removal: a reference kept across frames is a Handle (handle.h), which is
//    empty once the object is marked for removal.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/sequence.h"

namespace sk {

class Object;
class Scene;
class Runtime;
class Transform;
class Clock;
struct Contact;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Runtime& runtime() const;
    const Clock& clock() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on) {
        if (on == enabled_)
            return;
        enabled_ = on;
        count_stay_hooks(on);
        on_enabled_changed();
    }
    /// Enabled, on an object that is active with all its parents, and not marked for removal.
    bool live() const;
    /// on_started has run (contacts and projectiles wait for it).
    bool started() const { return started_; }
    /// The class has its own on_trigger_stay (trigger) or on_collision_stay: the physics layer
    /// makes stay calls only to those.
    bool has_stay_hook(bool trigger) const { return trigger ? has_trigger_stay_ : has_collision_stay_; }

    /// Calls fn once after `delay` game seconds, unless cancelled by name first.
    void invoke(std::string name, float delay, std::function<void()> fn);
    void cancel_invoke(std::string_view name);
    bool is_invoking(std::string_view name) const;

    /// Takes over a sequence that is waiting; one that already finished is dropped.
    void start_sequence(Sequence sequence);
    /// Ends every sequence of this component where it waits. A sequence that calls this on its own
    /// component runs on to its next wait and ends there.
    void stop_all_sequences();

    /// Awaitables for sequences of this component.
    WaitAwaiter wait(float game_seconds) const;
    WaitAwaiter wait_realtime(float real_seconds) const;
    WaitAwaiter next_frame() const;

    /// Hooks (public so that engine services can call them; game code never does).
    virtual void on_created() {}
    virtual void on_started() {}
    virtual void on_update() {}
    virtual void on_fixed_update() {}
    virtual void on_trigger_enter(const Contact&) {}
    virtual void on_trigger_stay(const Contact&) {}
    virtual void on_trigger_exit(const Contact&) {}
    virtual void on_collision_enter(const Contact&) {}
    virtual void on_collision_stay(const Contact&) {}
    virtual void on_collision_exit(const Contact&) {}
    virtual void on_removed() {}
    /// After set_enabled changed the flag (colliders add or drop their shape here).
    virtual void on_enabled_changed() {}

protected:
    Component() = default;

private:
    friend class Object;
    friend class Scene;
    friend struct ComponentDelete;
    void count_stay_hooks(bool on);
    Object* object_ = nullptr;
    std::uint32_t block_size_ = 0; ///< of its block in the scene's pool; 0: made by operator new
    bool has_update_ = false;
    bool has_fixed_update_ = false;
    bool has_trigger_stay_ = true;
    bool has_collision_stay_ = true;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
};

} // namespace sk
