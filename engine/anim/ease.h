#pragma once
// Easing curves for tweens: map a linear 0..1 progress to an eased one.
namespace sk {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    /// Overshoots a little past the end, then settles (pop-in of texts and markers).
    OutBack,
    /// Jumps to the end value at the end (for on/off properties).
    Step,
};

/// `t` is clamped to 0..1 first; every curve starts at 0 and ends at 1.
float ease(Ease curve, float t);

} // namespace sk
