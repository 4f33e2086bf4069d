#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace bench {

double median(std::vector<double> list) {
  if (list.empty()) return 0;
  std::sort(list.begin(), list.end());
  const std::size_t n = list.size();
  return n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2;
}

double fastest(const std::vector<double>& list) {
  return list.empty() ? 0 : *std::min_element(list.begin(), list.end());
}

std::vector<double> per_round(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
  return ratios;
}

Spread spread(std::vector<double> ratios) {
  Spread s;
  if (ratios.empty()) return s;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  s.median = median(ratios);
  s.least = ratios.front();
  s.greatest = ratios.back();
  // The median lies below the k-th smallest ratio (counting from 1) with the probability that
  // fewer than k of n ratios fall below it, a binomial (n, 1/2) sum. The interval runs from the
  // k-th smallest to the k-th greatest for the largest k whose sum stays within 2.5%.
  const double nd = static_cast<double>(n);
  double below = 0;  // the probability that fewer than k ratios lie below the median
  std::size_t k = 0;
  while (k < n) {
    const double kd = static_cast<double>(k);
    const double term = std::exp(std::lgamma(nd + 1) - std::lgamma(kd + 1) -
                                 std::lgamma(nd - kd + 1) - nd * std::log(2.0));
    if (below + term > 0.025) break;
    below += term;
    ++k;
  }
  if (k >= 1 && k <= n / 2) {
    s.has_interval = true;
    s.interval_low = ratios[k - 1];
    s.interval_high = ratios[n - k];
  }
  return s;
}

}  // namespace bench
