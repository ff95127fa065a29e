/*
 * Works out where a widget lands on the canvas, how opaque it is and in what order widgets are
 * drawn. Nothing is cached: frame and effective_opacity climb through the widgets above on each
 * call, so a moved or faded parent shows at once in its children. An arrangement ends that climb,
 * and the children then lay out inside the arranged rectangle.
 */
#include "engine/ui/widget.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/screen_viewport.h"

namespace sk::ui {

CanvasRect WidgetFrame::rect() const {
    const glm::vec2 a = origin;
    const glm::vec2 b = origin + size * scale;
    // A negative scale puts b before a, so the corners are sorted: origin 100, size 50 and scale
    // -1 give 50 to 100.
    return {glm::min(a, b), glm::abs(b - a)};
}

glm::vec2 Widget::offset() const {
    const glm::vec3 p = transform().local_position();
    return {p.x, p.y};
}

void Widget::set_offset(glm::vec2 o) {
    transform().set_local_position({o, transform().local_position().z});
}

void Widget::place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    set_anchor(anchor);
    set_pivot(anchor);
    set_offset(offset);
    set_size(size);
}

void Widget::place_compact(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    has_compact_ = true;
    compact_anchor_ = anchor;
    compact_pivot_ = anchor;
    compact_offset_ = offset;
    compact_size_ = size;
}

bool Widget::compact_screen() const {
    return screen_viewport(runtime()).compact();
}

void Widget::stretch(float inset) {
    set_anchors({0.f, 0.f}, {1.f, 1.f});
    set_pivot({0.5f, 0.5f});
    set_offset({0.f, 0.f});
    set_size(glm::vec2(-2.f * inset));
}

namespace {
// Objects without a widget are passed over, so their own position and scale have no part in the
// layout below them.
const Widget* parent_widget(const Object& o) {
    for (const Object* p = o.transform().parent(); p; p = p->transform().parent())
        if (const Widget* w = p->get<Widget>())
            return w;
    return nullptr;
}
} // namespace

WidgetFrame Widget::frame() const {
    if (has_arranged_) {
        WidgetFrame f;
        f.origin = arranged_.min;
        f.size = arranged_.size;
        return f;
    }
    WidgetFrame parent;
    const Widget* above = parent_widget(object());
    // The screen is looked up just for a top widget or a compact placement; otherwise the default
    // Viewport goes unused.
    const Viewport v = above && !has_compact_ ? Viewport{} : screen_viewport(runtime());
    if (above) {
        parent = above->frame();
    } else {
        parent.origin = fills_screen_ ? glm::vec2(0.f) : v.safe_min;
        parent.size = fills_screen_ ? v.canvas : v.safe_size();
    }
    const bool compact = has_compact_ && v.compact();
    const glm::vec2 anchor_min = compact ? compact_anchor_ : anchor_min_;
    const glm::vec2 anchor_max = compact ? compact_anchor_ : anchor_max_;
    const glm::vec2 pivot = compact ? compact_pivot_ : pivot_;
    const glm::vec2 size = compact ? compact_size_ : size_;
    const glm::vec2 span = (anchor_max - anchor_min) * parent.size;
    WidgetFrame f;
    // Insets larger than the parent stop at zero size instead of turning the rectangle inside out.
    f.size = glm::max(span + size, glm::vec2(0.f));
    const glm::vec3 s = transform().local_scale();
    const glm::vec2 own_scale{s.x, s.y};
    const glm::vec2 pivot_in_parent =
        anchor_min * parent.size + span * pivot + (compact ? compact_offset_ : offset());
    // Scaling the pivot's share too makes the widget grow about its pivot. Unscaled, with anchor
    // and pivot 1, offset -40 and size 200 in a 1920 wide parent: 1920 - 40 - 200 = 1680.
    const glm::vec2 origin_in_parent = pivot_in_parent - pivot * f.size * own_scale;
    f.origin = parent.to_canvas(origin_in_parent);
    f.scale = parent.scale * own_scale;
    return f;
}

float Widget::effective_opacity() const {
    float a = opacity_;
    for (const Widget* p = parent_widget(object()); p; p = parent_widget(p->object()))
        a *= p->opacity();
    return a;
}

namespace {
void collect(const Object& o, WidgetLayer layer, std::vector<Widget*>& out) {
    if (!o.active_self() || o.marked_for_removal())
        return;
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && w->layer() == layer)
            out.push_back(w);
    // Reached even when this object's own widget is disabled or on the other layer.
    for (const Object* child : o.transform().children())
        collect(*child, layer, out);
}
} // namespace

std::vector<Widget*> widgets_in_draw_order(const Scene& scene, WidgetLayer layer) {
    std::vector<Widget*> out;
    for (const auto& o : scene.objects())
        if (!o->transform().parent())
            collect(*o, layer, out);
    return out;
}

} // namespace sk::ui
