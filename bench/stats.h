#pragma once
// Order statistics of times a benchmark measured itself.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace sk::bench {

/// The value at fraction q of the sorted values (0 the least, 1 the most), the nearest by rank.
inline double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

} // namespace sk::bench
