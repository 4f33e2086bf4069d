/*
 * Times commands side by side: each round launches every command in order_ once, one after
 * another, and appends what it measured to the caller's lists. The constructors fix the set of
 * commands, and order_ names the baseline only where baseline_ is set, which is why round() may
 * dereference it unchecked. A completed round adds one entry per command, so in lists that started
 * empty the same index means the same round, and ratios taken round by round rely on that.
 */
#include "in_turn.h"

#include <algorithm>

#include "statistics.h"

namespace bench {

void register_rounds(const std::string& name, int rounds,
                     std::function<void(benchmark::State&)> run) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(run))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(rounds);
}

InTurn::InTurn(const std::string& answers, const Builds& builds, Child yardstick)
    : program_({builds.program}, answers, "/dev/null"), yardstick_(std::move(yardstick)) {
  if (!builds.baseline.empty()) {
    baseline_.emplace(std::vector<std::string>{builds.baseline}, answers, "/dev/null");
  }
  order_ = baseline_ ? std::vector<Role>{kProgram, kBaseline, kYardstick}
                     : std::vector<Role>{kProgram, kYardstick};
}

InTurn::InTurn(Child program, Child other, Child yardstick)
    : program_(std::move(program)), baseline_(std::move(other)), yardstick_(std::move(yardstick)) {
  order_ = {kProgram, kBaseline, kYardstick};
}

InTurn::InTurn(Child program, Child yardstick)
    : program_(std::move(program)), yardstick_(std::move(yardstick)) {
  order_ = {kProgram, kYardstick};
}

// The order kept in order_ carries over between calls: three commands repeat an order after six
// rounds, two commands after two.
void InTurn::round(InTurnRuns& runs) {
  for (const Role role : order_) {
    if (role == kProgram) {
      const Used used = launched(program_);
      runs.program.push_back(used.seconds);
      runs.program_user.push_back(used.user);
      runs.program_system.push_back(used.system);
      runs.peak_kib = std::max(runs.peak_kib, used.peak_kib);
    } else if (role == kBaseline) {
      const Used used = launched(*baseline_);
      runs.baseline.push_back(used.seconds);
      runs.baseline_peak_kib = std::max(runs.baseline_peak_kib, used.peak_kib);
    } else {
      runs.yardstick.push_back(launched(yardstick_).seconds);
    }
  }
  // Past the last order this comes back to the first.
  std::next_permutation(order_.begin(), order_.end());
}

void InTurn::rounds(benchmark::State& state, InTurnRuns& runs) {
  // Emptied first, so that a second run of the case does not mix its rounds and peaks with earlier
  // ones.
  runs = {};
  for (auto _ : state) {
    round(runs);
    state.SetIterationTime(runs.program.back());
  }
  if (baseline_) state.counters["baseline_median_ms"] = 1000 * median(runs.baseline);
  state.counters["cat_median_ms"] = 1000 * median(runs.yardstick);
  state.counters["program_median_ms"] = 1000 * median(runs.program);
  state.counters["peak_rss_kib"] = static_cast<double>(runs.peak_kib);
}

}  // namespace bench
