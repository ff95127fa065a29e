/*
 * Resolves a key in two lookups, the scene by its serial and then the object by its id, so no kept
 * object pointer is followed.
 */
#include "engine/core/handle.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace sk {

ObjectKey ObjectKey::of(const Object& o) {
    const Scene& s = o.scene();
    return {&s.runtime(), s.serial(), o.id()};
}

Object* ObjectKey::find() const {
    if (!runtime)
        return nullptr;
    const Scene* s = runtime->scene_by_serial(scene);
    Object* o = s ? s->find_by_id(id) : nullptr;
    return o && !o->marked_for_removal() ? o : nullptr;
}

} // namespace sk
