#pragma once
// Numbers as the game's texts and log lines show them.
#include <string>

namespace sk::game {

/// General format: up to seven significant digits; a whole number prints as plain digits (no
/// decimal point and no exponent, also from ten million up).
std::string format_general(float value);
/// No-decimals format: the nearest whole number, halves away from zero, as plain digits.
std::string format_no_decimals(float value);

} // namespace sk::game
