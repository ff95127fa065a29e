/*
 * Turns a run's points into coins and shows the sum; DeadforCoins sets it and DoubledEarnings adds
 * to it, so DeadforCoins must run first.
 */
#include "game/progress/EarnedCoins.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/progress/Point.h"
#include "game/progress/number_format.h"

namespace sk::game {

float EarnedCoins::RunCredit(float points) {
    const float product = points * 1.5f;
    return std::floor(product);
}

float EarnedCoins::AdvertCredit(float points) {
    return points * 2.f;
}

void EarnedCoins::on_created() {
    text = object().get<ui::Text>();
}

void EarnedCoins::DeadforCoins() {
    Shown = RunCredit(PointScript->point);
    show();
}

void EarnedCoins::DoubledEarnings() {
    // For 7 points the line goes from 10, floor(10.5), to 24 once 14 is added.
    Shown += AdvertCredit(PointScript->point);
    show();
}

void EarnedCoins::show() {
    text->set_text("Coins: " + format_no_decimals(Shown));
}

} // namespace sk::game
