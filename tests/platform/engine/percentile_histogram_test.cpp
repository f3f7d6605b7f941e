// Percentiles in fixed memory: exact where a bucket holds one distinct value, and within a
// bucket's width (0.8 %) of the exact nearest-rank value for any spread of frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "platform/engine/PercentileHistogram.h"

namespace hm {
namespace {

// Checks a percentile estimator against hand-picked answers and against a sorted copy of the same
// samples. The sorted copy supplies the nearest-rank value, and estimates for three random spreads
// must come within 0.8 percent of it. Small cases pin the results that must be exact, and a last
// test empties the histogram and fills it again.
double exactPercentile(std::vector<float> v, double p) {
    std::sort(v.begin(), v.end());
    // Ranks count from 1: 200000 samples at p 50 give rank 100000, index 99999. The lower bound
    // makes p 0 pick the smallest sample. v must not be empty, or the upper bound 0 would lie
    // below the lower bound 1.
    const double rank = std::clamp(std::ceil(p / 100.0 * static_cast<double>(v.size())), 1.0, double(v.size()));
    return v[static_cast<std::size_t>(rank) - 1];
}

TEST(PercentileHistogram, FewOrRepeatedValuesAreExact) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double p, want;
    };
    // Wants written with an f are the float nearest the sample; 16.7f widened to double is not
    // 16.7, so the comparison would fail without it. With -3 and 2, p 50 is rank ceil(0.5 * 2) =
    // 1, the lower value, expected as 0.
    const Case cases[] = {
        {"none", {}, 50, 0.0},
        {"one", {16.7}, 99, 16.7f},
        {"p0 is the smallest", {5, 3, 9}, 0, 3.0},
        {"p100 is the largest", {5, 3, 9}, 100, 9.0},
        {"below the range", {0.0, 1e-6, 4.0}, 50, 1e-6f},
        {"above the range", {1.0, 5e6, 6e6}, 50, 5e6f},
        {"a repeated value across ranks", std::vector<double>(1000, 8.25), 37, 8.25},
        {"negatives read as zero", {-3.0, 2.0}, 50, 0.0},
        {"NaN is left out", {NAN, 2.0, NAN}, 50, 2.0},
    };
    for (const Case& c : cases) {
        PercentileHistogram h;
        for (double v : c.values) h.Add(v);
        EXPECT_DOUBLE_EQ(h.Percentile(c.p), c.want) << c.name;
    }
}

TEST(PercentileHistogram, StaysWithinABucketOfTheExactValue) {
    std::mt19937 rng(7);
    struct Spread {
        const char* name;
        std::function<double()> draw;
    };
    std::lognormal_distribution<double> frames(std::log(16.0), 0.3);
    std::uniform_real_distribution<double> wide(0.002, 5000.0);
    std::exponential_distribution<double> tail(0.5);
    const Spread spreads[] = {
        {"frame times around 16 ms", [&] { return frames(rng); }},
        {"anything from 2 us to 5 s", [&] { return wide(rng); }},
        {"mostly fast with a long tail", [&] { return 0.05 + tail(rng) * tail(rng); }},
    };
    for (const Spread& s : spreads) {
        PercentileHistogram h;
        std::vector<float> all;
        for (int i = 0; i < 200000; ++i) {
            const double v = s.draw();
            h.Add(v);
            all.push_back(static_cast<float>(v));
        }
        ASSERT_EQ(h.count(), all.size());
        for (double p : {1.0, 50.0, 90.0, 99.0, 99.9}) {
            const double want = exactPercentile(all, p);
            // The tolerance grows with the value: around 16 ms it is 0.128 ms.
            EXPECT_NEAR(h.Percentile(p), want, want * 0.008) << s.name << ", p" << p;
        }
        EXPECT_DOUBLE_EQ(h.Percentile(100), *std::max_element(all.begin(), all.end())) << s.name;
    }
}

TEST(PercentileHistogram, ClearForgetsEverything) {
    PercentileHistogram h;
    for (int i = 1; i <= 100; ++i) h.Add(i);
    // Whole numbers near 50 lie about 2 percent apart, wider than a 0.8 percent bucket, so rank 50
    // comes out exactly.
    EXPECT_DOUBLE_EQ(h.Percentile(50), 50.0);
    h.Clear();
    EXPECT_EQ(h.count(), 0u);
    EXPECT_DOUBLE_EQ(h.Percentile(50), 0.0);
    // Had any of 1 to 100 been left behind, the median would not be 3.
    h.Add(3.0);
    EXPECT_DOUBLE_EQ(h.Percentile(50), 3.0);
}

}  // namespace
}  // namespace hm
