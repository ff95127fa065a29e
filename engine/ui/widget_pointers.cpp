/*
 * Keeps a table from pointer id to the widget holding it, and a queue of functions to run later.
 * Each hold stores the object's id beside the widget pointer, so that holder() can check that the
 * object still exists before handing the widget out.
 */
#include "engine/ui/widget_pointers.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/widget.h"

namespace sk::ui {

void WidgetPointers::capture(long long pointer, Widget& w, glm::vec2 at) {
    held_[pointer] = {w.object().id(), &w, at, false};
}

bool WidgetPointers::moved_to(long long pointer, glm::vec2 at) {
    auto it = held_.find(pointer);
    if (it == held_.end())
        return false;
    Hold& h = it->second;
    // The flag latches: a pointer that strays past the slop and comes back to where it went down
    // still counts as dragged.
    if (!h.dragged && glm::distance(at, h.down_at) > kDragSlop)
        h.dragged = true;
    return h.dragged;
}

Widget* WidgetPointers::holder(long long pointer) const {
    auto it = held_.find(pointer);
    if (it == held_.end() || !scene_->find_by_id(it->second.object_id))
        return nullptr;
    return it->second.widget;
}

std::vector<long long> WidgetPointers::pointers() const {
    std::vector<long long> out;
    for (const auto& [id, h] : held_)
        out.push_back(id);
    return out;
}

bool WidgetPointers::holds(const Widget& w) const {
    for (const auto& [id, h] : held_)
        if (h.widget == &w)
            return true;
    return false;
}

void WidgetPointers::run_deferred() {
    std::vector<std::function<void()>> now;
    // The swap empties the queue before the first call, so a function that defers another does not
    // grow the vector being walked.
    now.swap(deferred_);
    for (auto& fn : now)
        fn();
}

void WidgetPointers::object_removing(Object& object) {
    std::erase_if(held_, [&](const auto& kv) { return kv.second.object_id == object.id(); });
}

} // namespace sk::ui
