#pragma once
// Nearest-rank percentiles of a stream of non-negative values in fixed memory, however long the
// run: a log-linear histogram (128 buckets per power of two, each at most 0.8 % wide) that keeps
// the count and the smallest and largest value of each bucket. A percentile that falls on a
// bucket holding one distinct value is exact; otherwise it lies inside that bucket's range.
#include <array>
#include <cstdint>

namespace hm {

class PercentileHistogram {
public:
    void Clear();
    void Add(double value);

    std::uint64_t count() const { return count_; }
    double min() const { return count_ ? min_ : 0.0; }
    double max() const { return count_ ? max_ : 0.0; }
    // Nearest-rank percentile (p from 0 to 100); 0 with no values.
    double Percentile(double p) const;

    // Values between these keep their own buckets; smaller ones share the first bucket and
    // larger ones the last (for milliseconds: a microsecond and 18 minutes).
    static constexpr double kLow = 1.0 / 1024.0;
    static constexpr double kHigh = 1024.0 * 1024.0;

private:
    static constexpr int kSubBits = 7;  // 128 buckets per power of two
    static constexpr int kOctaves = 30;  // kLow .. kHigh
    static constexpr int kBuckets = kOctaves << kSubBits;
    static int bucketOf(float v);

    struct Bucket {
        std::uint64_t count = 0;
        float lo = 0, hi = 0;
    };
    std::array<Bucket, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};

}  // namespace hm
