/*
 * Nearest-rank percentile of a copy of the values, sorted in place.
 */
#include "app/bench_stats.h"

#include <algorithm>
#include <cmath>

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(share * double(values.size())));
    // Share 0.5 of 5 values gives rank 3, index 2; the rank is clamped to 1..size.
    return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}
