#include "engine/core/random.h"

namespace sk {

int Random::range(int lo, int hi) {
    if (hi <= lo)
        return lo;
    // 64 bits of draw keep the modulo bias far below anything a game can notice.
    std::uint64_t draw = (static_cast<std::uint64_t>(engine_()) << 32) | engine_();
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

float Random::range(float lo, float hi) {
    // Dividing by the largest draw lets both ends be reached.
    double u = static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

} // namespace sk
