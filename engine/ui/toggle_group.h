#pragma once
// Toggles of which at most one is on (exactly one once one was switched on, unless switching off
// is allowed).
#include <vector>

#include "engine/core/component.h"

namespace sk::ui {

class Toggle;

class ToggleGroup final : public Component {
public:
    /// A tap on the toggle that is on switches it off (default: it stays on).
    bool allow_switch_off() const { return allow_switch_off_; }
    void set_allow_switch_off(bool on) { allow_switch_off_ = on; }

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    /// The first toggle that is on, or null.
    Toggle* active() const;

    void on_removed() override;

private:
    friend class Toggle;
    void join(Toggle& t);
    void leave(Toggle& t);
    void switched_on(Toggle& t);

    bool allow_switch_off_ = false;
    std::vector<Toggle*> toggles_;
};

} // namespace sk::ui
