#pragma once
// What the benchmarks print about a set of times.
#include <vector>

// Nearest rank: the smallest value with at least `share` of the values at or
// below it (0 for none).
double Percentile(std::vector<double> values, double share);
