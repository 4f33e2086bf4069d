#include "double_cases.h"

#include <benchmark/benchmark.h>

#include <optional>

#include "in_turn.h"
#include "pinning.h"
#include "shape_cases.h"
#include "statistics.h"
#include "work_files.h"

namespace bench {
namespace {

std::vector<DoubleCase> cases;

// The output of the one-record form, and that of the layered form with the names of its layers'
// files (restart.bin -> restart.L1.bin ...), each remembered for --remove-files.
std::string one_record_output() { return work_file("out-double.bin"); }
std::string layered_output(const Shape& shape) {
  for (int k = 1; k <= shape.layers; ++k) work_file("out-layered.L" + std::to_string(k) + ".bin");
  return work_file("out-layered.bin");
}

// One iteration: a round on the double-precision file and one on the classic file, the two in
// turn (the double file first in every other iteration). The iteration's time is the double
// one-record run's. With `pinned` this process keeps itself, and so every command, on processors
// 0 and 1.
void DoubleRounds(benchmark::State& state, DoubleCase& c, bool pinned, const Builds& builds) {
  const std::string in = ready_data_file(c.shape, Layout::kDoubleStream);
  const std::string classic = ready_data_file(c.shape, c.classic_style);
  settle();
  std::optional<PinnedToTwo> pin;
  if (pinned && !pin_to_two(pin, state)) return;
  InTurn double_turn(
      Child({builds.program, "--quiet", in, one_record_output()}, "", "/dev/null"),
      Child({builds.program, "--quiet", "--layered", in, layered_output(c.shape)}, "", "/dev/null"),
      Child({"/bin/cat", in}, "", "/dev/null"));
  InTurn classic_turn(
      Child({builds.program, "--quiet", classic, work_file("out-classic.ucn")}, "", "/dev/null"),
      Child({"/bin/cat", classic}, "", "/dev/null"));
  InTurnRuns& double_runs = pinned ? c.double_two : c.double_all;
  InTurnRuns& classic_runs = pinned ? c.classic_two : c.classic_all;
  double_runs = {};
  classic_runs = {};
  bool double_first = true;
  for (auto _ : state) {
    if (double_first) double_turn.round(double_runs);
    classic_turn.round(classic_runs);
    if (!double_first) double_turn.round(double_runs);
    double_first = !double_first;
    state.SetIterationTime(double_runs.program.back());
  }
  state.counters["double_median_ms"] = 1000 * median(double_runs.program);
  state.counters["double_cat_median_ms"] = 1000 * median(double_runs.yardstick);
  state.counters["classic_median_ms"] = 1000 * median(classic_runs.program);
  state.counters["classic_cat_median_ms"] = 1000 * median(classic_runs.yardstick);
  state.counters["peak_rss_kib"] = static_cast<double>(double_runs.peak_kib);
}

}  // namespace

bool register_double_cases(const Settings& settings, const Builds& builds) {
  const std::optional<std::vector<Shape>> shapes = picked_shapes(settings.shapes);
  if (!shapes) return false;
  for (const Shape& shape : *shapes) {
    cases.push_back({shape, Style::kRecordFramed, {}, {}, {}, {}});
    if (has_raw_case(shape)) cases.push_back({shape, Style::kRaw, {}, {}, {}, {}});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DoubleCase& c = cases[i];
    const std::string name = "double_" + c.shape.name() + "_t" + std::to_string(c.shape.times) +
                             "_beside_style" + std::to_string(style_number(c.classic_style));
    for (const bool pinned : {false, true}) {
      register_rounds(
          pinned ? name + "_on_two_processors" : name, settings.pairs,
          [i, pinned, builds](benchmark::State& s) { DoubleRounds(s, cases[i], pinned, builds); });
    }
  }
  return true;
}

const std::vector<DoubleCase>& double_cases() { return cases; }

}  // namespace bench
