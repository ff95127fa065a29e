/*
 * Counts frame times in buckets whose width grows with the time. A percentile walks the counts
 * upward to the wanted rank and answers with that bucket's middle, held between the exact
 * extremes.
 */
#include "app/frame_histogram.h"

#include <algorithm>
#include <cmath>

namespace sk::app {

namespace {

const double kLogRatio = std::log(FrameHistogram::kRatio);

std::size_t bucket_count() {
    const double span = std::log(FrameHistogram::kHighestMs / FrameHistogram::kLowestMs) / kLogRatio;
    // The two extra are bucket 0 and one on top for overlong times.
    return 2 + static_cast<std::size_t>(std::ceil(span));
}

} // namespace

FrameHistogram::FrameHistogram() : counts_(bucket_count(), 0) {}

std::size_t FrameHistogram::index(double ms) const {
    if (!(ms >= kLowestMs)) // NaN too
        return 0;
    const double i = std::floor(std::log(ms / kLowestMs) / kLogRatio);
    // 1 ms gives i = 925, so bucket 926, whose middle is about 0.9987 ms.
    return std::min(counts_.size() - 1, 1 + static_cast<std::size_t>(i));
}

double FrameHistogram::middle(std::size_t bucket) const {
    if (bucket == 0)
        return min_;
    return kLowestMs * std::exp((static_cast<double>(bucket - 1) + 0.5) * kLogRatio);
}

void FrameHistogram::add(double ms) {
    if (std::isnan(ms))
        ms = 0.0;
    // Needs the count from before this frame: the first time sets both extremes.
    min_ = count_ ? std::min(min_, ms) : ms;
    max_ = count_ ? std::max(max_, ms) : ms;
    ++count_;
    ++counts_[index(ms)];
}

double FrameHistogram::percentile(double p) const {
    if (count_ == 0)
        return 0.0;
    const auto wanted =
        static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_)));
    // Without the lower bound, p = 0 would stop at bucket 0 even when it is empty.
    const std::uint64_t rank = std::clamp<std::uint64_t>(wanted, 1, count_);
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < counts_.size(); ++b) {
        seen += counts_[b];
        if (seen >= rank)
            return std::clamp(middle(b), min_, max_); // exact at either end
    }
    return max_;
}

} // namespace sk::app
