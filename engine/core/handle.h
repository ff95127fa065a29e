#pragma once
// A reference to another object, or to a component of another object, that may be kept across
// frames.
//
// It holds the object's id and its scene's serial beside the pointer, and get() checks them
// through the runtime and the scene's id index (one hash lookup): the pointer comes back only
// while the object exists and is not marked for removal, which is when finds stop seeing it too
// (see component.h). From then on the handle is empty for good. Ids are not reused within a scene
// and every scene a runtime loads has a serial of its own, so an object made later, at the same
// address or with the same id in the next scene, is never taken for the one held. While a scene
// is torn down its objects still count until they are deleted, as they do for on_removed.
//
// A handle is a few words, copied freely, and never allocates. Read it only while its runtime
// lives (components' handles always are).
#include <cstdint>
#include <type_traits>

#include "engine/core/component.h"

namespace sk {

class Object;
class Runtime;

/// Where an object is: its runtime, its scene's serial and its id.
struct ObjectKey {
    Runtime* runtime = nullptr;
    std::uint64_t scene = 0;
    std::uint64_t id = 0;

    static ObjectKey of(const Object& o);
    static ObjectKey of(const Component& c) { return of(c.object()); }
    /// The object while it exists and is not marked for removal, else null.
    Object* find() const;
};

/// T may be incomplete where the handle is declared (a member), not where one is made.
template <class T> class Handle final {
public:
    Handle() = default;
    /// Null makes an empty handle.
    Handle(T* target) : target_(target) {
        static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                      "a handle refers to an object or a component");
        if (target)
            key_ = ObjectKey::of(*target);
    }
    Handle(T& target) : Handle(&target) {}

    /// The target while its object is there (not removed, not marked), else null.
    T* get() const { return target_ && key_.find() ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    /// The id of the object held (0 when none was ever held), whether or not it is still there.
    std::uint64_t id() const { return key_.id; }
    void reset() { *this = Handle(); }

private:
    ObjectKey key_;
    T* target_ = nullptr;
};

} // namespace sk
