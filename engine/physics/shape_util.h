#pragma once
// Box2D asserts on polygons without area; colliders check first and make no shape instead.
#include <box2d/b2_math.h>
#include <cmath>

namespace sk {

inline bool has_area(const b2Vec2* pts, int n) {
    if (n < 3)
        return false;
    float area2 = 0.f;
    for (int i = 0; i < n; ++i) {
        const b2Vec2& a = pts[i];
        const b2Vec2& b = pts[(i + 1) % n];
        area2 += a.x * b.y - a.y * b.x;
    }
    // Also too small for Box2D's welding of close points.
    return std::fabs(area2) > 4.f * b2_linearSlop * b2_linearSlop;
}

} // namespace sk
