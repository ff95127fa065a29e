/*
 * Turns SDL events into pointer calls on the widgets of the current scene. handle() converts a
 * pointer event to canvas units and asks the scene's WidgetPointers who holds that pointer. A down
 * looks for a new holder through hit_test(), while moves and ups go to the existing holder even
 * when the pointer has left its rectangle. begin_frame() first drops holders that are no longer
 * live, then runs the operations queued through WidgetPointer::defer.
 */
#include "engine/ui/widget_input.h"

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/pointer_sample.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_pointers.h"

namespace sk::ui {

namespace {
constexpr float kHiddenOpacity = 0.01f;
}

WidgetInput::WidgetInput(Runtime& runtime) : runtime_(&runtime) {}

// Walks each layer backwards because the widget drawn last lies on top. A widget that catches
// pointers but is not interactable is still returned, so it covers what lies beneath it; handle()
// then ignores the press.
Widget* WidgetInput::hit_test(const Scene& scene, glm::vec2 p) {
    for (WidgetLayer layer : {WidgetLayer::Controls, WidgetLayer::Interface}) {
        const auto list = widgets_in_draw_order(scene, layer);
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Widget* w = *it;
            if (w->raycast_target() && w->live() && w->effective_opacity() > kHiddenOpacity &&
                w->rect().contains(p))
                return w;
        }
    }
    return nullptr;
}

void WidgetInput::release_all(Scene& scene) {
    WidgetPointers& held = scene.service<WidgetPointers>();
    // pointers() returns a copy of the ids, so releasing inside the loop does not disturb the
    // iteration.
    for (long long id : held.pointers()) {
        if (Widget* w = held.holder(id))
            w->pointer_lost();
        held.release(id);
    }
}

bool WidgetInput::handle(const SDL_Event& e) {
    Scene* scene = runtime_->scene();
    InputDevices* devices = runtime_->find_service<InputDevices>();
    if (!scene || !devices)
        return false;
    devices->note_window(e);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        release_all(*scene);
        return false;
    }
    const std::optional<PointerSample> s = pointer_sample(e, devices->window_size());
    if (!s || s->hover)
        return false;

    const glm::vec2 size = devices->window_size();
    const Viewport viewport =
        Viewport::fit({static_cast<int>(size.x), static_cast<int>(size.y)}, screen_safe_insets(*runtime_));
    WidgetPointers& held = scene->service<WidgetPointers>();
    WidgetPointer p;
    p.id = s->id;
    p.position = viewport.window_to_canvas(s->position);
    p.defer = [&held](std::function<void()> fn) { held.defer(std::move(fn)); };

    Widget* w = held.holder(s->id);
    // The holder may have stopped being live since the last event, so it is told and dropped
    // before the action is looked at.
    if (w && !w->live()) {
        w->pointer_lost();
        held.release(s->id);
        w = nullptr;
    }
    switch (s->action) {
    case PointerAction::Down: {
        if (w) { // an up we never saw
            w->pointer_lost();
            held.release(s->id);
        }
        Widget* hit = hit_test(*scene, p.position);
        // A widget serves one pointer at a time: a second finger on a held widget is ignored and
        // captures nothing.
        if (!hit || !hit->interactable() || held.holds(*hit))
            return false;
        held.capture(s->id, *hit, p.position);
        p.inside = true;
        hit->pointer_down(p);
        break;
    }
    case PointerAction::Move:
        if (w) {
            p.inside = w->rect().contains(p.position);
            p.dragged = held.moved_to(s->id, p.position);
            w->pointer_move(p);
        }
        break;
    case PointerAction::Up:
        if (w) {
            p.inside = w->rect().contains(p.position);
            // The release point counts too: an up may come with no move before it.
            p.dragged = held.moved_to(s->id, p.position);
            // Comes after moved_to(), which returns false for a pointer that is not held and would
            // turn a drag into a plain press.
            held.release(s->id);
            w->pointer_up(p);
        }
        break;
    }
    return false;
}

void WidgetInput::begin_frame() {
    Scene* scene = runtime_->scene();
    if (!scene)
        return;
    WidgetPointers& held = scene->service<WidgetPointers>();
    // A control hidden under a finger lets go of it.
    for (long long id : held.pointers()) {
        Widget* w = held.holder(id);
        if (w && w->live())
            continue;
        // holder() gives null once the widget's object has left the scene; then there is nobody to
        // tell and just the entry goes.
        if (w)
            w->pointer_lost();
        held.release(id);
    }
    held.run_deferred();
}

} // namespace sk::ui
