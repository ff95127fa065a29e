#pragma once
// A seedable generator: the runtime's shared one (a seed and an input script replay a run) and its
// cosmetic one are each of this kind.
#include <cstdint>
#include <random>

namespace sk {

class Random final {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed) { engine_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

    /// A whole number uniformly from lo up to but not including hi; lo when hi <= lo.
    int range(int lo, int hi);
    /// A float uniformly within the closed interval [lo, hi].
    float range(float lo, float hi);

private:
    std::mt19937 engine_;
};

} // namespace sk
