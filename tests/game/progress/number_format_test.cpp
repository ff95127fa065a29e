// The two number formats of the game's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/progress/number_format.h"

namespace sk::game {
namespace {

// Runs two tables of floats through format_general() and format_no_decimals() and compares the
// exact text, with zero, negative, very large and non-finite values among them.
struct Case {
    float value;
    const char* text;
};

TEST(NumberFormat, GeneralHasUpToSevenSignificantDigitsAndPlainWholeNumbers) {
    // Digits past the seventh are rounded, then filled with zeros before the point or dropped
    // after it: 16777216 gives 16777220, and 123.456789 gives 123.4568. Negative zero loses its
    // sign.
    const Case cases[] = {
        {0.f, "0"},
        {-0.f, "0"},
        {3.f, "3"},
        {15.f, "15"},
        {100.f, "100"},
        {-42.f, "-42"},
        {4.5f, "4.5"},
        {0.1f, "0.1"},
        {1.25f, "1.25"},
        {-2.5f, "-2.5"},
        {1.2345678f, "1.234568"},
        {123.456789f, "123.4568"},
        {1234567.f, "1234567"},
        {9999999.f, "9999999"},
        {10000000.f, "10000000"},
        {12345678.f, "12345680"}, // seven digits, still no exponent
        {16777216.f, "16777220"},
        {0.001f, "0.001"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_general(c.value), c.text) << c.value;
}

TEST(NumberFormat, NoDecimalsRoundsToTheNearestWholeNumberHalvesAwayFromZero) {
    // 2.5 and 4.5 tell this rule from rounding halves to even, which would give 2 and 4. Floats
    // near 123456789 are 8 apart, so the nearest one, 123456792, is what gets printed.
    const Case cases[] = {
        {0.f, "0"},
        {4.5f, "5"}, // 1.5 x 3
        {5.5f, "6"},
        {2.5f, "3"},
        {-4.5f, "-5"},
        {-0.4f, "0"}, // not "-0"
        {2.4999f, "2"},
        {15.f, "15"},
        {7.5f, "8"},
        {2075.f, "2075"},
        {0.5f, "1"},
        {10000000.f, "10000000"},
        {123456789.f, "123456792"}, // the float's own value, every digit
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_no_decimals(c.value), c.text) << c.value;
}

} // namespace
} // namespace sk::game
