// The figures the report draws from the runs: medians, the fastest run, the ratios of the runs of
// one round, and the spread of such ratios. Plain functions of lists of numbers.
#pragma once

#include <vector>

namespace bench {

// The median of `list`; 0 for an empty list.
double median(std::vector<double> list);

// The least of `list`, the fastest of a list of times; 0 for an empty list.
double fastest(const std::vector<double>& list);

// The ratio of each round: a[i] / b[i], for the rounds that both lists hold.
std::vector<double> per_round(const std::vector<double>& a, const std::vector<double>& b);

// A list of ratios summed up: its median; the interval that holds the median of the rounds'
// distribution with 95% confidence (from the order of the ratios alone, so any distribution
// serves), which a list of fewer than 6 cannot give; and its least and greatest ratio.
struct Spread {
  double median = 0;
  bool has_interval = false;
  double interval_low = 0, interval_high = 0;
  double least = 0, greatest = 0;
};
Spread spread(std::vector<double> ratios);

}  // namespace bench
