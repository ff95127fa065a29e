#pragma once
// Frame times of a run in a fixed number of buckets, however long the run: percentiles to within
// half a percent (two significant figures and then some), the largest exactly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sk::app {

class FrameHistogram final {
  public:
    /// Buckets grow by this factor: a bucket's middle is within half a percent of all it holds.
    static constexpr double kRatio = 1.01;
    /// Below this a time counts as nothing (0.1 us); above the highest, in the last bucket.
    static constexpr double kLowestMs = 1e-4;
    static constexpr double kHighestMs = 1e6;

    FrameHistogram();

    void add(double ms);
    std::uint64_t count() const { return count_; }
    /// The nearest-rank percentile (p in [0, 1]): the smallest time with at least p of the frames
    /// at or below it, to within the bucket's half percent; 0 with no frames.
    double percentile(double p) const;
    /// The longest frame, exact; 0 with no frames.
    double max() const { return count_ ? max_ : 0.0; }
    std::size_t buckets() const { return counts_.size(); }

  private:
    std::size_t index(double ms) const;
    double middle(std::size_t bucket) const;

    std::vector<std::uint64_t> counts_; ///< bucket 0: below kLowestMs
    std::uint64_t count_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
};

} // namespace sk::app
