/*
 * Holds pointers to toggles it does not own, and switches the others off, with notification, when
 * one reports going on.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace sk::ui {

Toggle* ToggleGroup::active() const {
    for (Toggle* t : toggles_)
        if (t->is_on())
            return t;
    return nullptr;
}

void ToggleGroup::join(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end())
        toggles_.push_back(&t);
}

void ToggleGroup::leave(Toggle& t) { std::erase(toggles_, &t); }

void ToggleGroup::switched_on(Toggle& on) {
    // Walks a copy, because listeners run by set() may join or leave and change toggles_.
    const auto others = toggles_;
    for (Toggle* t : others)
        if (t != &on && t->is_on())
            t->set(false, true);
}

void ToggleGroup::on_removed() {
    for (Toggle* t : toggles_)
        t->group_ = nullptr;
    toggles_.clear();
}

} // namespace sk::ui
