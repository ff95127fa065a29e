/*
 * Keeps one table row per quality level and answers from the row of the current level. Smoothing
 * is stored apart from the level, so it can lag behind after a cheap change.
 */
#include "engine/platform/quality_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace sk {

// Rows must stay in level order, since a level finds its row at index level - 1.
const std::array<QualityLevel, 3> QualitySettings::table_{{
    {1, "Low", 0.35f, false, false},
    {2, "Medium", 0.7f, true, true},
    {3, "High", 1.f, true, true},
}};

QualitySettings::QualitySettings() : smoothing_(table_[kMedium - 1].smoothing) {}

void QualitySettings::set_quality_level(int level, bool apply_expensive_changes) {
    if (level < kLow || level > kHigh) {
        const int clamped = std::clamp(level, kLow, kHigh);
        log::warning("Quality level " + std::to_string(level) + " is out of range; using " +
                     std::to_string(clamped));
        level = clamped;
    }
    level_ = level;
    if (apply_expensive_changes)
        smoothing_ = current().smoothing;
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const auto& q : table_)
        out.emplace_back(q.name);
    return out;
}

const QualityLevel& QualitySettings::describe(int level) {
    return table_[static_cast<std::size_t>(std::clamp(level, kLow, kHigh) - 1)];
}

int QualitySettings::scaled_count(int count) const {
    if (count <= 0)
        return 0;
    // At Low, a burst of 20 gives 7, while a burst of 1 rounds to 0 and is lifted to 1.
    return std::max(1, static_cast<int>(std::lround(count * particle_factor())));
}

} // namespace sk
