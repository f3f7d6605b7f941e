#include "platform/engine/PercentileHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace hm {

namespace {
// The float exponent field of kLow: bucket 0 starts there.
constexpr std::uint32_t kLowExponent = 127 - 10;
static_assert(PercentileHistogram::kLow == 1.0 / (1 << 10));
}  // namespace

void PercentileHistogram::Clear() { *this = PercentileHistogram{}; }

int PercentileHistogram::bucketOf(float v) {
    if (!(v > static_cast<float>(kLow))) return 0;  // NaN too
    if (v >= static_cast<float>(kHigh)) return kBuckets - 1;
    // Exponent and the top mantissa bits of a positive float: a log-linear bucket number.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v) >> (23 - kSubBits);
    const int i = static_cast<int>(bits - (kLowExponent << kSubBits));
    return std::clamp(i, 0, kBuckets - 1);
}

void PercentileHistogram::Add(double value) {
    if (std::isnan(value)) return;
    value = std::max(value, 0.0);
    const float f = static_cast<float>(value);
    Bucket& b = buckets_[static_cast<std::size_t>(bucketOf(f))];
    if (b.count == 0) {
        b.lo = b.hi = f;
    } else {
        b.lo = std::min(b.lo, f);
        b.hi = std::max(b.hi, f);
    }
    ++b.count;
    // Kept at the buckets' precision, so every percentile reads back the same stored value.
    min_ = count_ ? std::min(min_, static_cast<double>(f)) : f;
    max_ = count_ ? std::max(max_, static_cast<double>(f)) : f;
    ++count_;
}

double PercentileHistogram::Percentile(double p) const {
    if (count_ == 0) return 0.0;
    const double n = static_cast<double>(count_);
    const double rank = std::clamp(std::ceil(p / 100.0 * n), 1.0, n);
    if (rank <= 1.0) return min_;
    if (rank >= n) return max_;
    const auto want = static_cast<std::uint64_t>(rank);
    std::uint64_t below = 0;
    for (const Bucket& b : buckets_) {
        if (below + b.count < want) {
            below += b.count;
            continue;
        }
        // The want-th value is the j-th of this bucket's: spread evenly over its range.
        const std::uint64_t j = want - below;
        if (b.count == 1 || b.lo == b.hi || j == 1) return b.lo;
        if (j == b.count) return b.hi;
        const double t = static_cast<double>(j - 1) / static_cast<double>(b.count - 1);
        return b.lo + (static_cast<double>(b.hi) - b.lo) * t;
    }
    return max_;
}

}  // namespace hm
