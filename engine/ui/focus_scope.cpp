#include "engine/ui/focus_scope.h"

#include "engine/core/scene.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/widget.h"

namespace sk::ui {

std::vector<Object*> FocusScope::roots() const {
    std::vector<Object*> out{&object()};
    for (const Handle<Object>& r : roots_)
        if (Object* o = r.get())
            out.push_back(o);
    return out;
}

void FocusScope::on_created() {
    scene().service<FocusNavigator>().add(*this);
}

// The navigator runs from the live scopes, once a frame: a scene with no screen open for it (a run
// being played) spends nothing on it.
void FocusScope::on_update() {
    scene().service<FocusNavigator>().update();
}

void FocusScope::on_removed() {
    if (FocusNavigator* n = scene().find_service<FocusNavigator>())
        n->remove(*this);
}

} // namespace sk::ui
