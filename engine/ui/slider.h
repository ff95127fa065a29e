#pragma once
// A value between a minimum and a maximum, shown as a filled bar; dragging along it (finger or
// mouse) sets the value. Health bars use it with interaction off. The value always stays within
// the range, so a negative shield shows an empty bar and a health above the maximum a full one.
//
// Two callbacks: on_value_changed at every change (a drag over a hundred steps calls it a hundred
// times: apply the value live there), on_value_committed once the value is settled (what costs,
// such as saving, goes there).
#include <functional>
#include <string>

#include "engine/ui/callbacks.h"
#include "engine/ui/widget.h"

namespace sk::ui {

class Text;

class Slider final : public Widget {
public:
    Slider();

    float value() const { return value_; }
    /// Clamps (and rounds, with whole numbers); calls on_value_changed when the value changes.
    void set_value(float v);
    void set_value_without_notify(float v);
    float min_value() const { return min_; }
    float max_value() const { return max_; }
    /// Changing the range keeps the value inside it (and notifies when that moves it).
    void set_min_value(float v);
    void set_max_value(float v);
    bool whole_numbers() const { return whole_; }
    void set_whole_numbers(bool on);
    /// 0 at the minimum, 1 at the maximum.
    float normalized_value() const;

    Callbacks<float>& on_value_changed() { return on_value_changed_; }
    /// Once at the end of a drag that changed the value; at once, after on_value_changed, for a
    /// change made outside a drag (by code).
    Callbacks<float>& on_value_committed() { return on_value_committed_; }
    /// A finger or the mouse holds the handle.
    bool dragging() const { return dragging_; }

    void set_track_color(glm::vec4 c) { track_ = c; }
    /// The filled part takes the widget's colour; the handle has its own.
    void set_handle_color(glm::vec4 c) { handle_ = c; }
    /// Shows the round handle (on by default while interactable).
    void set_show_handle(bool on) { show_handle_ = on; }
    /// The track's thickness on a compact screen, where the widget's height is the finger's
    /// reach and the handle fills it (0: the track fills the widget there too).
    void set_compact_track_height(float h) { compact_track_ = h; }

    /// A text that shows the value, as `format` writes it, from now on and at every change
    /// (null: none).
    void show_value_in(Text* label, std::function<std::string(float)> format);
    Text* value_label() const { return value_label_; }

    void draw(UiPainter& painter) const override;
    void pointer_down(const WidgetPointer& p) override;
    void pointer_move(const WidgetPointer& p) override;
    void pointer_up(const WidgetPointer& p) override;
    void pointer_lost() override;

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void drag_to(const WidgetPointer& p);
    void end_drag();
    void show_value() const;

    float value_ = 0.f;
    float min_ = 0.f;
    float max_ = 1.f;
    bool whole_ = false;
    Callbacks<float> on_value_changed_;
    Callbacks<float> on_value_committed_;
    bool dragging_ = false;
    float drag_from_ = 0.f; // the value when the drag began
    glm::vec4 track_{0.f, 0.f, 0.f, 0.45f};
    glm::vec4 handle_{1.f, 1.f, 1.f, 1.f};
    bool show_handle_ = true;
    float compact_track_ = 0.f;
    Text* value_label_ = nullptr;
    std::function<std::string(float)> format_;
};

} // namespace sk::ui
