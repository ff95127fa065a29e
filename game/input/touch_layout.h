#pragma once
// Where the touch controls sit on a screen of a given shape: the default arrangement, which grows
// with the control size but keeps every control inside the safe area and below the floor line the
// arena frames (so none covers the player, the Source or the enemies at it), and the player's own
// arrangement from the layout editor, kept apart and on screen whatever the screen's shape.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/viewport.h"

namespace sk {
class Object;
namespace ui {
struct OnScreenControls;
}
} // namespace sk

namespace sk::game::input {

/// The controls a player can move, in the order of the file and the editor.
enum class Control { Stick, Jump, Fire, Dash, PickUp, Pause };
inline constexpr std::size_t kControlCount = 6;
inline constexpr std::array<Control, kControlCount> kControls{
    Control::Stick, Control::Jump, Control::Fire, Control::Dash, Control::PickUp, Control::Pause};

/// The key in the settings file.
std::string_view control_key(Control c);
/// The label the editor shows.
std::string_view control_label(Control c);
/// Its diameter at size 1, in canvas units: the stick's ring at rest, a button's circle, the
/// pause button's square.
float base_diameter(Control c);

/// A control as the player placed it: its centre in 0..1 of the safe area, and its size (1 as
/// designed).
struct ControlPlace {
    static constexpr float kMinSize = 0.6f;
    static constexpr float kMaxSize = 1.5f;
    glm::vec2 at{0.5f};
    float size = 1.f;
    bool operator==(const ControlPlace&) const = default;
};

struct ControlLayout {
    /// The default arrangement mirrored: the stick on the right, the buttons on the left.
    bool left_handed = false;
    /// The player's own places, one per control in kControls' order; empty: the default.
    std::vector<ControlPlace> places{};
    bool custom() const { return places.size() == kControlCount; }
    bool operator==(const ControlLayout&) const = default;
};

/// A control on the canvas.
struct PlacedControl {
    glm::vec2 centre{0.f};
    float diameter = 0.f;
};
using Arrangement = std::array<PlacedControl, kControlCount>;

/// Canvas units kept between two controls, and between a control and the safe area's edge.
inline constexpr float kControlGap = 20.f;
inline constexpr float kEdgeMargin = 16.f;

/// The canvas line the default arrangement keeps below: the floor as the arena's camera frames a
/// player standing on it (canvas y 690 of 1080, about the canvas' middle), and a little more.
float floor_clearance(const Viewport& viewport);

/// The default arrangement for a control size (the settings' slider, 0.6 to 1.5).
Arrangement default_arrangement(const Viewport& viewport, float size, bool left_handed);
/// The layout's arrangement: the player's places when it has them, kept inside the safe area and
/// apart, else the default.
Arrangement arrangement(const Viewport& viewport, float size, const ControlLayout& layout);

/// The point nearest to `wanted` where a control of `diameter` lies inside the safe area (less
/// the margin) and at least the gap away from every other control of `others` (index `self` is
/// left out). When no such point exists, `wanted` kept inside the safe area.
glm::vec2 snap_apart(const Viewport& viewport, const Arrangement& others, std::size_t self, glm::vec2 wanted,
                     float diameter);

/// An arrangement as places, for the file.
std::vector<ControlPlace> places_of(const Viewport& viewport, const Arrangement& a);
/// The circles overlap or come closer than the gap.
bool too_close(const PlacedControl& a, const PlacedControl& b);

/// Places the controls' widgets (and the pause button, when given) as arranged.
void apply_arrangement(const ui::OnScreenControls& controls, Object* pause, const Viewport& viewport,
                       const Arrangement& a);

} // namespace sk::game::input
