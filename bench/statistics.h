// The figures the report draws from the runs: medians, the fastest run and the ratios of the runs
// of one round. Plain functions of lists of numbers.
#pragma once

#include <vector>

namespace bench {

// The median of `list`; 0 for an empty list.
double median(std::vector<double> list);

// The least of `list`, the fastest of a list of times; 0 for an empty list.
double fastest(const std::vector<double>& list);

// The ratio of each round: a[i] / b[i], for the rounds that both lists hold.
std::vector<double> per_round(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace bench
