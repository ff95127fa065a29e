#pragma once
// An on/off switch: a tap flips it (a drag across it does not). In a ToggleGroup, switching one on
// switches the others off, and a tap on the one that is on leaves it on (one of three quality
// levels).
#include "engine/ui/callbacks.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class ToggleGroup;

class Toggle final : public Widget {
public:
    Toggle();

    bool is_on() const { return on_; }
    /// Calls on_value_changed when the state changes; switching on turns the group's others off.
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);
    /// What a tap does.
    void toggle();

    Callbacks<bool>& on_value_changed() { return on_value_changed_; }

    /// Joins the group (leaving any other); null leaves.
    void set_group(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }

    /// The box takes the widget's colour; the mark shown while on has its own.
    void set_check_color(glm::vec4 c) { check_ = c; }
    /// The box's side on a compact screen, where the widget's height is the finger's reach
    /// (0: the box fills the height there too).
    void set_compact_box(float side) { compact_box_ = side; }

    void draw(UiPainter& painter) const override;
    void pointer_down(const WidgetPointer& p) override;
    void pointer_move(const WidgetPointer& p) override;
    void pointer_up(const WidgetPointer& p) override;
    void pointer_lost() override { pressed_ = false; }
    void on_removed() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);

    bool on_ = false;
    bool pressed_ = false;
    ToggleGroup* group_ = nullptr;
    Callbacks<bool> on_value_changed_;
    glm::vec4 check_{0.2f, 0.8f, 1.f, 1.f};
    float compact_box_ = 0.f;
};

} // namespace sk::ui
