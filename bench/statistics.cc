#include "statistics.h"

#include <algorithm>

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

}  // namespace bench
