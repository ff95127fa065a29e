#pragma once
// The parts of a screen's edges that notches, camera holes and rounded corners take, as fractions
// of the window's width (left, right) and height (top, bottom), so that the same insets hold for
// the window's points (pointer input) and for its pixels (drawing).
namespace sk {

struct SafeInsets {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    bool operator==(const SafeInsets&) const = default;
};

} // namespace sk
