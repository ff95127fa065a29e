#include "game/progress/number_format.h"

#include <cstdio>

namespace sk::game {

std::string format_general(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

} // namespace sk::game
