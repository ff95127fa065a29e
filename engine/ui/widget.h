#pragma once
// The base of every widget: a component laid out on the canvas (origin top left, y down), which
// takes the screen's shape and is never smaller than the 1920x1080 reference (see Viewport), so a
// widget anchored to a canvas corner sits in that corner of the real screen, and one anchored to
// the middle keeps its place about the middle.
//
// Layout works like a rect transform. Anchors are points of the parent's rectangle (the parent
// object's widget, or for a widget at the top the screen's safe area: the canvas less the edges
// that notches and rounded corners take) from (0,0) top left to (1,1) bottom right. With both
// anchors at one point the widget has `size`; with anchors apart it stretches between them and
// `size` is added to that span. The pivot (0..1 of the widget's own rectangle) sits at the
// anchors' point plus the offset, which is the object's local position (x, y in canvas units), so
// animations that move or scale an object move and scale widgets too. Children follow the scale.
//
//   auto& w = obj.add<sk::ui::Image>();
//   w.place({1.f, 1.f}, {-40.f, -40.f}, {200.f, 200.f});  // 40 units in from the bottom right
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/tintable.h"
#include "engine/core/component.h"

namespace sk::ui {

class UiPainter;

/// A rectangle on the canvas.
struct CanvasRect {
    glm::vec2 min{0.f};
    glm::vec2 size{0.f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// A widget's own coordinates mapped onto the canvas: local (0,0)..size goes to
/// origin..origin + size * scale.
struct WidgetFrame {
    glm::vec2 origin{0.f};
    glm::vec2 scale{1.f};
    glm::vec2 size{1920.f, 1080.f};
    glm::vec2 to_canvas(glm::vec2 local) const { return origin + local * scale; }
    CanvasRect rect() const;
};

/// Widgets are drawn by two passes: the interface (order 100), then the on-screen controls (200).
enum class WidgetLayer { Interface, Controls };

/// How far, in canvas units, a pointer may wander from where it went down and still tap: a press
/// that goes further is a drag (a swipe across the screen), and a drag never taps a control.
inline constexpr float kDragSlop = 20.f;

/// A pointer (finger or mouse) on a widget, in canvas units.
struct WidgetPointer {
    long long id = 0;
    glm::vec2 position{0.f};
    /// Over the widget's rectangle.
    bool inside = false;
    /// At some point of this press it was more than kDragSlop from where it went down.
    bool dragged = false;
    /// Runs fn at the start of the next frame, inside the frame (bound operations run there,
    /// never in the middle of the window loop's event handling).
    std::function<void(std::function<void()>)> defer;
};

class Widget : public Component, public Tintable {
  public:
    // Layout.
    glm::vec2 anchor_min() const { return anchor_min_; }
    glm::vec2 anchor_max() const { return anchor_max_; }
    void set_anchor(glm::vec2 a) { anchor_min_ = anchor_max_ = a; }
    void set_anchors(glm::vec2 min, glm::vec2 max) {
        anchor_min_ = min;
        anchor_max_ = max;
    }
    glm::vec2 pivot() const { return pivot_; }
    void set_pivot(glm::vec2 p) { pivot_ = p; }
    glm::vec2 size() const { return size_; }
    void set_size(glm::vec2 s) { size_ = s; }
    glm::vec2 offset() const;
    void set_offset(glm::vec2 o);
    /// Anchor and pivot at one point of the parent, `offset` from it, `size` big.
    void place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
    /// Fills the parent, `inset` canvas units in from each edge.
    void stretch(float inset = 0.f);

    /// Where the widget sits on a compact screen (a phone's, see Viewport::compact) instead:
    /// anchor and pivot at one point of the parent, `offset` from it, `size` big. The offset
    /// replaces the object's position there, so keep it off widgets that animations move.
    void place_compact(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
    /// The pivot of the compact placement (its anchor unless set after place_compact).
    void set_compact_pivot(glm::vec2 p) { compact_pivot_ = p; }
    bool has_compact_placement() const { return has_compact_; }
    /// The screen lays the interface out by physical size now.
    bool compact_screen() const;

    /// Where a layout of the whole screen (see UprightColumn) puts it: a rectangle of the canvas
    /// that replaces every placement until cleared; its children lay out inside it.
    void arrange(const CanvasRect& r) {
        arranged_ = r;
        has_arranged_ = true;
    }
    void clear_arrangement() { has_arranged_ = false; }
    bool arranged() const { return has_arranged_; }

    WidgetFrame frame() const;
    CanvasRect rect() const { return frame().rect(); }
    /// A widget at the top laid out over the whole canvas instead of its safe area: shades and
    /// backdrops that should reach under a notch. No effect on a widget under another.
    bool fills_screen() const { return fills_screen_; }
    void set_fills_screen(bool on) { fills_screen_ = on; }

    // Look.
    glm::vec4 color() const override { return color_; }
    void set_color(glm::vec4 c) override { color_ = c; }
    float opacity() const override { return opacity_; }
    void set_opacity(float v) override { opacity_ = v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
    /// Own opacity times that of every widget above it.
    float effective_opacity() const;

    WidgetLayer layer() const { return layer_; }
    void set_layer(WidgetLayer l) { layer_ = l; }

    // Pointers.
    /// Catches pointers over it (and so hides what lies under it from them).
    bool raycast_target() const { return raycast_target_; }
    void set_raycast_target(bool on) { raycast_target_ = on; }
    /// Reacts to pointers and taps; a widget that is not interactable only blocks them.
    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }

    virtual void draw(UiPainter& painter) const = 0;

    /// Pointer hooks, called by WidgetInput for a pointer that went down on this widget (it keeps
    /// the pointer until it goes up, even outside the rectangle).
    virtual void pointer_down(const WidgetPointer&) {}
    virtual void pointer_move(const WidgetPointer&) {}
    virtual void pointer_up(const WidgetPointer&) {}
    /// The pointer was taken away without going up (the widget was hidden, the window lost focus).
    virtual void pointer_lost() {}

  protected:
    Widget() = default;

  private:
    glm::vec2 anchor_min_{0.5f};
    glm::vec2 anchor_max_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 size_{100.f};
    glm::vec4 color_{1.f};
    float opacity_ = 1.f;
    WidgetLayer layer_ = WidgetLayer::Interface;
    bool raycast_target_ = false;
    bool interactable_ = true;
    bool fills_screen_ = false;
    bool has_compact_ = false;
    glm::vec2 compact_anchor_{0.5f};
    glm::vec2 compact_pivot_{0.5f};
    glm::vec2 compact_offset_{0.f};
    glm::vec2 compact_size_{100.f};
    bool has_arranged_ = false;
    CanvasRect arranged_;
};

/// The live widgets of a layer in drawing order: the scene's root objects in creation order, each
/// object before its children. Inactive objects and their children are left out.
std::vector<Widget*> widgets_in_draw_order(const Scene& scene, WidgetLayer layer);

} // namespace sk::ui
