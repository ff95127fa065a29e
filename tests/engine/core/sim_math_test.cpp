/*
 * Holds sim::sin, sim::cos and sim::atan2 to two standards. Stored input and output patterns must
 * match to the bit, which pins the exact result, while sweeps against the double versions in the
 * standard library bound the error through ulps(). The last test covers signed zeros, infinities
 * and NaN, where an error bound says little.
 */
#include "engine/core/sim_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace sk {
namespace {

// memcpy reinterprets the bits without breaking the aliasing rules, as a pointer cast would.
float from_bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
std::uint32_t to_bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The table the page checks too (sk_web_sim_math): every value to the bit.
TEST(SimMath, GivesTheKnownBitPatterns) {
    // Bits are compared because float equality would take -0 for 0 and would never match a NaN.
    for (const sim::KnownSinCos& k : sim::kKnownSinCos) {
        const float x = from_bits(k.x);
        EXPECT_EQ(to_bits(sim::sin(x)), k.sin) << "sin " << x;
        EXPECT_EQ(to_bits(sim::cos(x)), k.cos) << "cos " << x;
    }
    for (const sim::KnownAtan2& k : sim::kKnownAtan2) {
        const float y = from_bits(k.y), x = from_bits(k.x);
        EXPECT_EQ(to_bits(sim::atan2(y, x)), k.atan2) << "atan2 " << y << ", " << x;
    }
    EXPECT_EQ(sim::known_value_mismatches(), 0);
}

// Error in units of the float spacing at the true value, with a floor near zero.
double ulps(float got, double want) {
    // At 1.0 the spacing is 2^-23, about 1.19e-7. Below 0.5 the floor of 5e-8 takes over, so near
    // zero two units allow an absolute error of 1e-7. The 1e-30 keeps ilogb away from zero, which
    // has no exponent.
    const double spacing =
        std::max(std::ldexp(1.0, std::ilogb(std::max(std::fabs(want), 1e-30)) - 23), 1e-7 / 2);
    return std::fabs(static_cast<double>(got) - want) / spacing;
}

TEST(SimMath, SinAndCosAreWithinTwoUlpOfDouble) {
    double worst_sin = 0.0, worst_cos = 0.0;
    // Every angle the game turns to and then some, on a fine grid that is not a multiple of pi.
    for (int i = -400000; i <= 400000; ++i) {
        // The grid reaches about 124 radians either way, nearly twenty turns.
        const float x = static_cast<float>(i) * 3.1e-4f;
        worst_sin = std::max(worst_sin, ulps(sim::sin(x), std::sin(static_cast<double>(x))));
        worst_cos = std::max(worst_cos, ulps(sim::cos(x), std::cos(static_cast<double>(x))));
    }
    for (float x : {1000.f, 5000.5f, -8000.25f, 8192.f, -7777.7f}) {
        worst_sin = std::max(worst_sin, ulps(sim::sin(x), std::sin(static_cast<double>(x))));
        worst_cos = std::max(worst_cos, ulps(sim::cos(x), std::cos(static_cast<double>(x))));
    }
    EXPECT_LE(worst_sin, 2.0);
    EXPECT_LE(worst_cos, 2.0);
}

TEST(SimMath, Atan2IsWithinTwoUlpOfDouble) {
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double a = -3.14159 + 6.28318 * i / 20000.0;
        for (float r : {1e-3f, 0.7f, 1.f, 50.f, 1e5f}) {
            const float y = static_cast<float>(r * std::sin(a)), x = static_cast<float>(r * std::cos(a));
            // The reference takes the already rounded y and x, so rounding the inputs does not
            // count as error.
            worst = std::max(
                worst, ulps(sim::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))));
        }
    }
    EXPECT_LE(worst, 2.0);
}

TEST(SimMath, EdgeCasesFollowTheCLibrary) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float y, x;
    };
    for (const Case c : {Case{0.f, 0.f}, Case{-0.f, 0.f}, Case{0.f, -0.f}, Case{-0.f, -0.f}, Case{1.f, 0.f},
                         Case{-1.f, -0.f}, Case{inf, inf}, Case{-inf, -inf}, Case{1.f, inf}, Case{-1.f, -inf},
                         Case{inf, 1.f}, Case{3.f, -1e-30f}}) {
        const float want = std::atan2(c.y, c.x);
        const float got = sim::atan2(c.y, c.x);
        // The sign is checked apart because 0 and -0 compare equal: atan2(-0, 0) must stay -0.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.y << ", " << c.x;
        // Near pi floats lie about 2.4e-7 apart, so this lets the result be one step off, not two.
        EXPECT_NEAR(got, want, 4e-7f) << c.y << ", " << c.x;
    }
    EXPECT_TRUE(std::isnan(sim::atan2(nan, 1.f)));
    EXPECT_TRUE(std::isnan(sim::sin(inf)));
    EXPECT_TRUE(std::isnan(sim::cos(nan)));
    EXPECT_EQ(to_bits(sim::sin(-0.f)), to_bits(-0.f));
    EXPECT_EQ(sim::cos(0.f), 1.f);
    EXPECT_EQ(sim::sin(0.f), 0.f);
}

} // namespace
} // namespace sk
