#include "game/progress/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sk::game {

namespace {
// What a float that is not a number prints as, or null.
const char* special(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.f ? "Infinity" : "-Infinity";
    return nullptr;
}

std::string plain_whole(double whole) {
    // No "-0" for a value that rounds to zero from below.
    if (whole == 0.0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}
} // namespace

std::string format_general(float value) {
    if (const char* s = special(value))
        return s;
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    // %g turns to an exponent at ten million; every float that large is whole, so print it as the
    // digits of its seven-digit rounding instead.
    if (std::strchr(text, 'e') && std::fabs(value) >= 1e7f)
        return plain_whole(std::strtod(text, nullptr));
    if (value == 0.f)
        return "0";
    return text;
}

std::string format_no_decimals(float value) {
    if (const char* s = special(value))
        return s;
    return plain_whole(std::round(static_cast<double>(value)));
}

} // namespace sk::game
