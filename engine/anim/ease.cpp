/*
 * Maps a linear progress onto an eased one with closed-form polynomials. The input is clamped
 * first, so a time outside 0..1 lands on one of the curve's ends.
 */
#include "engine/anim/ease.h"

#include <algorithm>

namespace sk {

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f)
            return 4.f * t * t * t;
        const float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    // At t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425, about 1.088: already past the end
    // value.
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f;
        constexpr float c3 = c1 + 1.f;
        const float u = t - 1.f;
        return 1.f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::Step:
        return t < 1.f ? 0.f : 1.f;
    }
    return t;
}

} // namespace sk
