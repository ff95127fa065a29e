/*
 * Holds a value inside a range, draws it as a bar and turns drags into changes. Changes go through
 * set(), which constrains the value, refreshes the label and then notifies. A drag queues its
 * values and its end with defer, so the commit comes after the last value. The dragging_ flag
 * decides who commits: set() outside a drag, end_drag() after one.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/widget_pointers.h"

namespace sk::ui {

Slider::Slider() {
    set_raycast_target(true);
    set_size({400.f, 40.f});
    set_color({0.35f, 0.85f, 0.45f, 1.f});
}

float Slider::constrain(float v) const {
    // Ordered here, so a minimum above the maximum still works.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // The limits shrink to the whole numbers inside them: in a range of 0.5 to 3.7, the value 3.7
    // rounds to 4 and is then held to 3.
    if (whole_) {
        v = std::round(v);
        lo = std::ceil(lo);
        hi = std::floor(hi);
    }
    // A NaN would pass through the clamp and never equal the stored value.
    if (std::isnan(v))
        v = lo;
    return std::clamp(v, lo, std::max(lo, hi));
}

void Slider::set(float v, bool notify) {
    const float next = constrain(v);
    // An unchanged value calls nothing, which also stops a callback that sets the same value again
    // from looping.
    if (next == value_)
        return;
    value_ = next;
    show_value();
    if (!notify)
        return;
    on_value_changed_(value_);
    if (!dragging_)
        on_value_committed_(value_);
}

void Slider::show_value_in(Text* label, std::function<std::string(float)> format) {
    value_label_ = label;
    format_ = std::move(format);
    show_value();
}

void Slider::show_value() const {
    if (value_label_ && format_)
        value_label_->set_text(format_(value_));
}

void Slider::set_value(float v) { set(v, true); }
void Slider::set_value_without_notify(float v) { set(v, false); }

void Slider::set_min_value(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::set_max_value(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::set_whole_numbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::normalized_value() const {
    const float span = max_ - min_;
    // An empty range reads 0 and avoids a division by zero.
    return span == 0.f ? 0.f : std::clamp((value_ - min_) / span, 0.f, 1.f);
}

void Slider::draw(UiPainter& painter) const {
    const CanvasRect whole = rect();
    const bool thin = compact_track_ > 0.f && compact_track_ < whole.size.y && compact_screen();
    CanvasRect r = whole;
    if (thin) {
        r.min.y = whole.center().y - compact_track_ * 0.5f;
        r.size.y = compact_track_;
    }
    const float radius = r.size.y * 0.5f;
    painter.fill_round_rect(r, radius, track_);
    const float t = normalized_value();
    if (t > 0.f) {
        CanvasRect fill = r;
        fill.size.x *= t;
        // A short fill gets a smaller radius: 10 wide in a bar 40 high uses 5, not 20.
        painter.fill_round_rect(fill, std::min(radius, fill.size.x * 0.5f), color());
    }
    if (show_handle_ && interactable()) {
        const glm::vec2 c{r.min.x + r.size.x * t, r.center().y};
        painter.fill_circle(c, thin ? whole.size.y * 0.42f : r.size.y * 0.8f, handle_);
    }
}

void Slider::drag_to(const WidgetPointer& p) {
    if (!interactable())
        return;
    const CanvasRect r = rect();
    if (r.size.x <= 0.f)
        return;
    const float t = std::clamp((p.position.x - r.min.x) / r.size.x, 0.f, 1.f);
    const float v = min_ + (max_ - min_) * t;
    // The value is worked out from the pointer now but applied later; set_value() does the
    // rounding.
    p.defer([this, v] { set_value(v); });
}

void Slider::end_drag() {
    if (!dragging_)
        return;
    dragging_ = false;
    // A drag that returns to its starting value commits nothing.
    if (value_ != drag_from_)
        on_value_committed_(value_);
}

void Slider::pointer_down(const WidgetPointer& p) {
    if (!interactable())
        return;
    dragging_ = true;
    drag_from_ = value_;
    drag_to(p);
}

void Slider::pointer_move(const WidgetPointer& p) { drag_to(p); }

// After the drag's own deferred values, so the commit carries the last of them.
void Slider::pointer_up(const WidgetPointer& p) {
    p.defer([this] { end_drag(); });
}

void Slider::pointer_lost() {
    // No pointer is passed in here, so the queue comes from the scene's service.
    scene().service<WidgetPointers>().defer([this] { end_drag(); });
}

} // namespace sk::ui
