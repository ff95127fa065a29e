/*
 * Computes sin, cos and atan2 in float with its own polynomials, and checks them bit for bit
 * against stored results. sin and cos both fold the angle through reduce into a small remainder
 * and an octant, which then picks the polynomial and the sign. atan2 settles zeros and infinities
 * itself and passes the remaining quotients to atan_positive. known_value_mismatches runs all
 * three over the tables.
 */
#include "engine/core/sim_math.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace sk::sim {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 1.57079632679490f;
constexpr float kQuarterPi = 0.785398163397448f;
constexpr float kFourOverPi = 1.27323954473516f;
// pi/4 in three parts, the first two with few enough bits that y * part is exact.
constexpr float kPart1 = 0.78515625f;
constexpr float kPart2 = 2.4187564849853515625e-4f;
constexpr float kPart3 = 3.77489497744594108e-8f;
constexpr float kLargest = 65536.f;
constexpr float kTwoPi = 6.28318530717959f;

// sin and cos on [-pi/4, pi/4] (minimax polynomials); z = r * r.
float sin_poly(float r, float z) {
    return ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
}
float cos_poly(float z) {
    return ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
           0.5f * z + 1.f;
}

struct Reduced {
    float r;         // in about [-pi/4, pi/4]
    unsigned octant; // 0..7, even: r is measured from octant * pi/4
};

// ax >= 0 and finite.
Reduced reduce(float ax) {
    // Bounds the quotient: 65536 gives about 83443, which both unsigned and float hold exactly,
    // while a huge angle would overflow the cast below.
    if (ax > kLargest)
        ax = std::fmod(ax, kTwoPi); // exact: every library gives the same
    auto q = static_cast<unsigned>(ax * kFourOverPi);
    // Rounding odd octants up measures r from the nearest multiple of pi/2, so r can be negative:
    // ax = 1 gives q = 1, then 2, and r = 1 - pi/2, about -0.571.
    q += q & 1u;
    const auto y = static_cast<float>(q);
    const float r = ((ax - y * kPart1) - y * kPart2) - y * kPart3;
    return {r, q & 7u};
}

// atan on [0, inf].
float atan_positive(float t) {
    float base = 0.f;
    // Both cuts, tan(3pi/8) and tan(pi/8), bring t within about 0.4142 of zero, where the
    // polynomial holds. An infinite t becomes -0 and yields pi/2; t = 1 becomes 0 and yields pi/4.
    if (t > 2.414213562373095f) {
        base = kHalfPi;
        t = -1.f / t;
    } else if (t > 0.4142135623730950f) {
        base = kQuarterPi;
        t = (t - 1.f) / (t + 1.f);
    }
    const float z = t * t;
    return base +
           ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) *
                z * t +
            t);
}

} // namespace

float sin(float x) {
    if (!std::isfinite(x))
        return std::numeric_limits<float>::quiet_NaN();
    // The sign bit, unlike x < 0, also catches -0, so sin(-0) stays -0 as the table expects.
    bool negative = std::signbit(x);
    auto [r, octant] = reduce(std::fabs(x));
    // Octants 4 and 6 lie half a turn past 0 and 2, where the sine has the opposite sign.
    if (octant > 3) {
        negative = !negative;
        octant -= 4;
    }
    const float z = r * r;
    // In octant 2 the angle is pi/2 + r, whose sine is cos(r): for x = 1, cos(-0.571) is about
    // 0.841.
    const float v = octant == 1 || octant == 2 ? cos_poly(z) : sin_poly(r, z);
    return negative ? -v : v;
}

float cos(float x) {
    if (!std::isfinite(x))
        return std::numeric_limits<float>::quiet_NaN();
    bool negative = false;
    auto [r, octant] = reduce(std::fabs(x));
    if (octant > 3) {
        negative = true;
        octant -= 4;
    }
    // cos(pi/2 + r) is -sin(r), so octant 2 flips the sign once more. For x = 4 the octant is 6,
    // the two flips cancel, and sin(-0.712) gives about -0.654.
    if (octant > 1)
        negative = !negative;
    const float z = r * r;
    const float v = octant == 1 || octant == 2 ? sin_poly(r, z) : cos_poly(z);
    return negative ? -v : v;
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y))
        return std::numeric_limits<float>::quiet_NaN();
    const bool below = std::signbit(y);
    const bool behind = std::signbit(x); // -0 counts as behind, as in the C library
    const float ay = std::fabs(y), ax = std::fabs(x);
    float a;
    // Zeros and infinities are handled before the division, since 0/0 and inf/inf would give NaN.
    if (ay == 0.f)
        a = behind ? kPi : 0.f;
    else if (ax == 0.f)
        a = kHalfPi;
    else if (std::isinf(ax) && std::isinf(ay))
        a = behind ? 3.f * kQuarterPi : kQuarterPi;
    else if (std::isinf(ax))
        a = behind ? kPi : 0.f;
    else if (std::isinf(ay))
        a = kHalfPi;
    else {
        a = atan_positive(ay / ax);
        // Mirrors the first-quadrant angle for negative x; the sign of y comes last. For (-1, -1),
        // pi/4 becomes 3pi/4, then -3pi/4.
        if (behind)
            a = kPi - a;
    }
    return below ? -a : a;
}

// Each row holds the float bits of x, sin(x) and cos(x). The 70000.5 row exceeds kLargest and so
// exercises the fmod path.
const KnownSinCos kKnownSinCos[20] = {
    {0x00000000u, 0x00000000u, 0x3F800000u}, // 0
    {0x80000000u, 0x80000000u, 0x3F800000u}, // -0
    {0x3727C5ACu, 0x3727C5ACu, 0x3F800000u}, // 9.99999975e-06
    {0x3DCCCCCDu, 0x3DCC7577u, 0x3F7EB898u}, // 0.100000001
    {0x3F000000u, 0x3EF57744u, 0x3F60A940u}, // 0.5
    {0x3F490FDBu, 0x3F3504F4u, 0x3F3504F3u}, // 0.785398185
    {0x3F800000u, 0x3F576AA4u, 0x3F0A5140u}, // 1
    {0x3FC90FDBu, 0x3F800000u, 0xB33BBD2Eu}, // 1.57079637
    {0x40000000u, 0x3F68C7B7u, 0xBED51132u}, // 2
    {0x40400000u, 0x3E1081C3u, 0xBF7D7026u}, // 3
    {0x40490FDBu, 0xB3BBBD2Eu, 0xBF800000u}, // 3.14159274
    {0xC0200000u, 0xBF193579u, 0xBF4D17BFu}, // -2.5
    {0x40800000u, 0xBF41BDCFu, 0xBF275530u}, // 4
    {0x40B00000u, 0xBF349E4Au, 0x3F356B62u}, // 5.5
    {0x40C90FDBu, 0x343BBD2Eu, 0x3F800000u}, // 6.28318548
    {0xC1200000u, 0x3F0B44F7u, 0xBF56CD64u}, // -10
    {0x42C80000u, 0xBF01A12Eu, 0x3F5CC0EEu}, // 100
    {0x447A0000u, 0x3F53AE60u, 0x3F0FF813u}, // 1000
    {0x4640E6B6u, 0xBF344B08u, 0x3F35BE20u}, // 12345.6777
    {0x4788B840u, 0xBEE7A105u, 0x3F644DFCu}, // 70000.5
};

// Rows hold y, x and the result. The ratios 0.4142 and 2.4142 sit just below the two cuts in
// atan_positive.
const KnownAtan2 kKnownAtan2[16] = {
    {0x00000000u, 0x3F800000u, 0x00000000u}, // 0, 1
    {0x3F800000u, 0x00000000u, 0x3FC90FDBu}, // 1, 0
    {0x3F800000u, 0x3F800000u, 0x3F490FDBu}, // 1, 1
    {0xBF800000u, 0xBF800000u, 0xC016CBE4u}, // -1, -1
    {0x3E99999Au, 0xBF333333u, 0x402F261Cu}, // 0.300000012, -0.699999988
    {0xC0000000u, 0x3F000000u, 0xBFA9B465u}, // -2, 0.5
    {0x3A83126Fu, 0x40A00000u, 0x3951B718u}, // 0.00100000005, 5
    {0x40A00000u, 0x3A83126Fu, 0x3FC9094Du}, // 5, 0.00100000005
    {0x00000000u, 0xBF800000u, 0x40490FDBu}, // 0, -1
    {0x80000000u, 0xBF800000u, 0xC0490FDBu}, // -0, -1
    {0x40400000u, 0x40800000u, 0x3F24BC7Du}, // 3, 4
    {0xC0800000u, 0x40400000u, 0xBF6D6339u}, // -4, 3
    {0x3F800000u, 0xB58637BDu, 0x3FC90FE3u}, // 1, -9.99999997e-07
    {0x3ED41206u, 0x3F800000u, 0x3EC90E57u}, // 0.414200008, 1
    {0x401A8241u, 0xBF800000u, 0x3FFB53E2u}, // 2.41420007, -1
    {0xC0F00000u, 0xBE800000u, 0xBFCD53B8u}, // -7.5, -0.25
};

namespace {
static_assert(sizeof(unsigned) == sizeof(float));

float from_bits(unsigned u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
unsigned to_bits(float f) {
    unsigned u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
} // namespace

// Returns 0 when every result matches. Comparing bits rather than floats also tells 0 from -0 and
// exposes a change in the last bit.
int known_value_mismatches() {
    int wrong = 0;
    for (const KnownSinCos& k : kKnownSinCos) {
        wrong += to_bits(sin(from_bits(k.x))) != k.sin;
        wrong += to_bits(cos(from_bits(k.x))) != k.cos;
    }
    for (const KnownAtan2& k : kKnownAtan2)
        wrong += to_bits(atan2(from_bits(k.y), from_bits(k.x))) != k.atan2;
    return wrong;
}

} // namespace sk::sim
