// The run report's frame times: a fixed number of buckets however many frames, and percentiles
// that agree with the exact ones (from every time kept and sorted) to within half a percent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "app/frame_histogram.h"

namespace sk::app {
namespace {

// Nearest rank: the ceil(p * n)-th smallest value, counted from 1. For two frames, p 0.5 gives
// rank 1 and 0.9 gives rank 2; p 0 gives rank 0, which the clamp raises to 1, the smallest. `v`
// must not be empty, as the clamp's bounds would cross. It is a copy, so sorting leaves the
// caller's order alone.
double exact_percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

struct Distribution {
    const char* name;
    std::size_t frames;
    std::function<double(std::mt19937_64&)> draw;
};

TEST(FrameHistogram, PercentilesAgreeWithTheExactOnesOnEveryDistribution) {
    const Distribution cases[] = {
        {"one frame", 1, [](std::mt19937_64&) { return 16.7; }},
        {"two frames", 2, [](std::mt19937_64& r) { return r() % 2 ? 0.31 : 7.9; }},
        {"all the same", 5000, [](std::mt19937_64&) { return 0.4321; }},
        {"uniform", 200000, [](std::mt19937_64& r) { return std::uniform_real_distribution(0.5, 3.0)(r); }},
        {"exponential", 200000, [](std::mt19937_64& r) { return std::exponential_distribution(0.5)(r); }},
        {"log-normal", 200000, [](std::mt19937_64& r) { return std::lognormal_distribution(-1.0, 1.5)(r); }},
        {"mostly fast, one in a hundred a stall", 100000,
         [](std::mt19937_64& r) {
             // About 1% of the frames are stalls, so p99 falls near the jump from 1.1 to 40 ms,
             // where a rank off by one can show as a huge error.
             return r() % 100 == 0 ? std::uniform_real_distribution(40.0, 90.0)(r)
                                   : std::uniform_real_distribution(0.9, 1.1)(r);
         }},
        {"heavy tail", 100000,
         [](std::mt19937_64& r) {
             // Runs from 0.2 ms up to about 3170 ms (0.2 / 1e-6^0.7), so buckets must hold their
             // precision over four decades.
             return 0.2 / std::pow(std::uniform_real_distribution(1e-6, 1.0)(r), 0.7);
         }},
        {"microseconds", 50000,
         [](std::mt19937_64& r) { return std::uniform_real_distribution(0.001, 0.004)(r); }},
        {"half of them nothing (unmeasured)", 10000,
         [](std::mt19937_64& r) { return r() % 2 ? 0.0 : std::uniform_real_distribution(2.0, 3.0)(r); }},
        {"all nothing", 1000, [](std::mt19937_64&) { return 0.0; }},
    };
    for (const Distribution& d : cases) {
        SCOPED_TRACE(d.name);
        // Seeded anew for each case, so adding or moving a row does not change the others' draws.
        std::mt19937_64 random(42);
        FrameHistogram h;
        std::vector<double> all;
        for (std::size_t i = 0; i < d.frames; ++i) {
            const double ms = d.draw(random);
            h.add(ms);
            all.push_back(ms);
        }
        EXPECT_EQ(h.count(), d.frames);
        EXPECT_EQ(h.max(), *std::max_element(all.begin(), all.end())) << "the longest frame exactly";
        for (const double p : {0.0, 0.01, 0.25, 0.5, 0.9, 0.99, 0.999, 1.0}) {
            const double exact = exact_percentile(all, p);
            // The error allowed is relative: 16.7 ms may be off by 0.0835. The 1e-12 matters where
            // the exact value is 0.
            EXPECT_NEAR(h.percentile(p), exact, exact * 0.005 + 1e-12) << "p" << p * 100;
        }
    }
}

TEST(FrameHistogram, KeepsItsSizeHoweverManyFrames) {
    FrameHistogram h;
    const std::size_t buckets = h.buckets();
    // At 8 bytes a count, this allows fewer than 4096 buckets.
    EXPECT_LT(buckets * sizeof(std::uint64_t), 32u * 1024u) << "a few kilobytes, not 8 bytes a frame";
    for (int i = 0; i < 5'184'000; ++i) // a day of 1/60 s frames
        h.add(1.0 + (i % 1000) * 0.01);
    EXPECT_EQ(h.buckets(), buckets);
    EXPECT_EQ(h.count(), 5'184'000u);
    // The times cycle through 1.00 to 10.99, each 5184 times, so the median rank 2,592,000 ends
    // the 500th value, 1 + 499 * 0.01.
    EXPECT_NEAR(h.percentile(0.5), 5.99, 5.99 * 0.005);
    EXPECT_EQ(h.max(), 1.0 + 999 * 0.01);
}

TEST(FrameHistogram, NothingAddedIsZero) {
    const FrameHistogram h;
    EXPECT_EQ(h.percentile(0.5), 0.0);
    EXPECT_EQ(h.max(), 0.0);
}

} // namespace
} // namespace sk::app
