#include "game/input/touch_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/on_screen_joystick.h"
#include "game/content/tags.h"

namespace sk::game::input {

namespace {

constexpr std::size_t index(Control c) {
    return static_cast<std::size_t>(c);
}

// The stick's ring is drawn 1.25 times its travel.
constexpr float kRingPerRadius = 1.25f;
// The player's feet stand 2.9 units below the view's centre (the camera's offset and half the
// cube), at 1080 / 21 canvas units a unit.
constexpr float kFloorBelowCentre = 150.f;
constexpr float kFloorClearance = 8.f;
// The step of the search for a free place: fine enough that a snapped control lands close to the
// thumb, coarse enough that a drop costs nothing to notice.
constexpr float kSearchStep = 6.f;

struct Design {
    std::string_view key;
    std::string_view label;
    float diameter;
    // From the safe area's bottom right corner (the top right for the pause button) at size 1.
    glm::vec2 offset;
};

// As designed for the 1920x1080 canvas at size 1: jump, the most used, the largest and nearest the
// thumb's resting place; fire left of it; dash and pick up (rarely needed) in a row above them.
constexpr std::array<Design, kControlCount> kDesign{{
    {"stick", "STICK", 325.f, {0.f, -180.f}}, // x: from the left edge, see below
    {"jump", "JUMP", 230.f, {-165.f, -160.f}},
    {"fire", "FIRE", 200.f, {-430.f, -125.f}},
    {"dash", "DASH", 150.f, {-330.f, -295.f}},
    {"pickup", "PICK UP", 140.f, {-560.f, -285.f}},
    {"pause", "PAUSE", 112.f, {-88.f, 232.f}},
}};
constexpr float kStickFromLeft = 319.f;

struct Region {
    glm::vec2 min;
    glm::vec2 max;
};

bool clear_of(const Arrangement& a, std::size_t self, glm::vec2 at, float diameter) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i != self && a[i].diameter > 0.f && too_close(a[i], {at, diameter}))
            return false;
    return true;
}

// The nearest free point to `wanted` within the region (for the circle's centre), or nothing.
bool nearest_free(const Region& r, const Arrangement& a, std::size_t self, glm::vec2 wanted, float diameter,
                  glm::vec2& out) {
    const float half = diameter * 0.5f;
    const glm::vec2 lo = r.min + half, hi = r.max - half;
    if (lo.x > hi.x || lo.y > hi.y)
        return false;
    const glm::vec2 start = glm::clamp(wanted, lo, hi);
    if (clear_of(a, self, start, diameter)) {
        out = start;
        return true;
    }
    float best = std::numeric_limits<float>::max();
    for (float y = lo.y;; y = std::min(y + kSearchStep, hi.y)) {
        for (float x = lo.x;; x = std::min(x + kSearchStep, hi.x)) {
            const glm::vec2 p{x, y};
            const float d = glm::distance(p, wanted);
            if (d < best && clear_of(a, self, p, diameter)) {
                best = d;
                out = p;
            }
            if (x >= hi.x)
                break;
        }
        if (y >= hi.y)
            break;
    }
    return best < std::numeric_limits<float>::max();
}

Region safe_region(const Viewport& v) {
    return {v.safe_min + kEdgeMargin, v.safe_max - kEdgeMargin};
}

} // namespace

std::string_view control_key(Control c) {
    return kDesign[index(c)].key;
}

std::string_view control_label(Control c) {
    return kDesign[index(c)].label;
}

float base_diameter(Control c) {
    return kDesign[index(c)].diameter;
}

bool too_close(const PlacedControl& a, const PlacedControl& b) {
    return glm::distance(a.centre, b.centre) < (a.diameter + b.diameter) * 0.5f + kControlGap - 1e-3f;
}

float floor_clearance(const Viewport& viewport) {
    return viewport.canvas.y * 0.5f + kFloorBelowCentre + kFloorClearance;
}

Arrangement default_arrangement(const Viewport& v, float size, bool left_handed) {
    size = std::clamp(std::isnan(size) ? 1.f : size, ControlPlace::kMinSize, ControlPlace::kMaxSize);
    const Region safe = safe_region(v);
    // The thumb controls keep below the floor: the strip between it and the safe area's bottom.
    Region strip = safe;
    strip.min.y = std::max(strip.min.y, floor_clearance(v));
    const float room = std::max(strip.max.y - strip.min.y, 0.f);

    Arrangement a{};
    const glm::vec2 corner{v.safe_max.x, v.safe_max.y};
    // Jump first (nearest the thumb), then fire, dash and pick up, each where it is designed to be
    // or, once that is taken, at the nearest free place in the strip.
    for (Control c : {Control::Jump, Control::Fire, Control::Dash, Control::PickUp}) {
        const Design& d = kDesign[index(c)];
        const float diameter = std::min(d.diameter * size, room);
        glm::vec2 at = corner + d.offset * size;
        if (!nearest_free(strip, a, index(c), at, diameter, at))
            at = glm::clamp(at, strip.min + diameter * 0.5f, strip.max - diameter * 0.5f);
        a[index(c)] = {at, diameter};
    }
    {
        const Design& d = kDesign[index(Control::Stick)];
        const float diameter = std::min(d.diameter * size, room);
        glm::vec2 at{v.safe_min.x + std::max(kStickFromLeft, kEdgeMargin + diameter * 0.5f),
                     v.safe_max.y + d.offset.y};
        if (!nearest_free(strip, a, index(Control::Stick), at, diameter, at))
            at = glm::clamp(at, strip.min + diameter * 0.5f, strip.max - diameter * 0.5f);
        a[index(Control::Stick)] = {at, diameter};
    }
    {
        // The pause button stays at the top right, under the wave panel, at its own size.
        const Design& d = kDesign[index(Control::Pause)];
        a[index(Control::Pause)] = {glm::vec2(v.safe_max.x, v.safe_min.y) + d.offset, d.diameter};
    }
    if (left_handed)
        for (Control c : kControls)
            if (c != Control::Pause)
                a[index(c)].centre.x = v.safe_min.x + v.safe_max.x - a[index(c)].centre.x;
    return a;
}

Arrangement arrangement(const Viewport& v, float size, const ControlLayout& layout) {
    if (!layout.custom())
        return default_arrangement(v, size, layout.left_handed);
    const glm::vec2 span = v.safe_size();
    Arrangement a{};
    // One at a time, each kept clear of those already placed: a file written on another screen's
    // shape still gives controls that neither overlap nor leave this one.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlPlace& p = layout.places[i];
        const float s =
            std::clamp(std::isnan(p.size) ? 1.f : p.size, ControlPlace::kMinSize, ControlPlace::kMaxSize);
        const glm::vec2 at = v.safe_min + glm::clamp(p.at, glm::vec2(0.f), glm::vec2(1.f)) * span;
        const float diameter =
            std::min({kDesign[i].diameter * s, span.x - 2.f * kEdgeMargin, span.y - 2.f * kEdgeMargin});
        a[i] = {snap_apart(v, a, i, at, diameter), diameter};
    }
    return a;
}

glm::vec2 snap_apart(const Viewport& v, const Arrangement& others, std::size_t self, glm::vec2 wanted,
                     float diameter) {
    const Region safe = safe_region(v);
    glm::vec2 out = wanted;
    if (nearest_free(safe, others, self, wanted, diameter, out))
        return out;
    const glm::vec2 half(diameter * 0.5f);
    return glm::clamp(wanted, safe.min + half, glm::max(safe.max - half, safe.min + half));
}

std::vector<ControlPlace> places_of(const Viewport& v, const Arrangement& a) {
    std::vector<ControlPlace> out;
    const glm::vec2 span = glm::max(v.safe_size(), glm::vec2(1.f));
    for (std::size_t i = 0; i < kControlCount; ++i)
        out.push_back({(a[i].centre - v.safe_min) / span, a[i].diameter / kDesign[i].diameter});
    return out;
}

namespace {

// A widget at the top of the canvas placed about the safe area's nearest corner, so that a change
// of the screen's shape keeps it at its edges.
void place_about_corner(ui::Widget& w, const Viewport& v, glm::vec2 centre, glm::vec2 size, glm::vec2 pivot) {
    const glm::vec2 mid = (v.safe_min + v.safe_max) * 0.5f;
    const glm::vec2 anchor{centre.x < mid.x ? 0.f : 1.f, centre.y < mid.y ? 0.f : 1.f};
    const glm::vec2 corner = v.safe_min + anchor * v.safe_size();
    w.set_anchor(anchor);
    w.set_pivot(pivot);
    w.set_size(size);
    w.set_offset(centre + (pivot - glm::vec2(0.5f)) * size - corner);
}

} // namespace

void apply_arrangement(const ui::OnScreenControls& controls, Object* pause, const Viewport& v,
                       const Arrangement& a) {
    constexpr std::array<std::pair<Control, std::string_view>, 4> kButtons{
        {{Control::Jump, kJumpButton},
         {Control::Fire, kFireButton},
         {Control::Dash, kDashButton},
         {Control::PickUp, kPickUpButton}}};
    for (const auto& [c, name] : kButtons)
        if (ui::OnScreenButton* b = controls.button(name))
            place_about_corner(*b, v, a[index(c)].centre, glm::vec2(a[index(c)].diameter), {0.5f, 0.5f});
    if (ui::OnScreenJoystick* s = controls.stick) {
        // The drag area is wider than the ring, so a thumb that misses it a little still steers:
        // from the ring's top down to the screen's bottom (or half a ring below it), and sideways
        // up to a ring and a half each way, short of the nearest control beside it.
        const PlacedControl& stick = a[index(Control::Stick)];
        const float half = stick.diameter * 0.5f;
        const float top = std::max(stick.centre.y - half, v.safe_min.y);
        const float bottom = std::min(v.safe_max.y, stick.centre.y + 2.f * half);
        float lo = std::max(v.safe_min.x, stick.centre.x - 3.f * half);
        float hi = std::min(v.safe_max.x, stick.centre.x + 3.f * half);
        for (std::size_t i = 0; i < kControlCount; ++i) {
            const PlacedControl& p = a[i];
            if (i == index(Control::Stick) || p.centre.y + p.diameter * 0.5f <= top ||
                p.centre.y - p.diameter * 0.5f >= bottom)
                continue;
            if (p.centre.x < stick.centre.x)
                lo = std::max(lo, p.centre.x + p.diameter * 0.5f + kControlGap);
            else
                hi = std::min(hi, p.centre.x - p.diameter * 0.5f - kControlGap);
        }
        lo = std::min(lo, stick.centre.x - half);
        hi = std::max(hi, stick.centre.x + half);
        const glm::vec2 area_min{lo, top};
        const glm::vec2 area{hi - lo, bottom - top};
        const bool left = stick.centre.x < (v.safe_min.x + v.safe_max.x) * 0.5f;
        s->set_anchor({left ? 0.f : 1.f, 1.f});
        s->set_pivot({left ? 0.f : 1.f, 1.f});
        s->set_offset({left ? lo - v.safe_min.x : hi - v.safe_max.x, bottom - v.safe_max.y});
        s->set_size(area);
        s->set_rest((stick.centre - area_min) / area);
        s->set_radius(half / kRingPerRadius);
    }
    if (pause)
        if (auto* w = pause->get<ui::Widget>())
            place_about_corner(*w, v, a[index(Control::Pause)].centre,
                               glm::vec2(a[index(Control::Pause)].diameter), {0.5f, 0.5f});
}

} // namespace sk::game::input
