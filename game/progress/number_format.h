#pragma once
// Numbers as the game's texts and log lines show them.
#include <string>

namespace sk::game {

/// General format: up to seven significant digits; a whole number prints as plain digits.
std::string format_general(float value);

} // namespace sk::game
