#include "convert_cases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "pinning.h"
#include "processes.h"
#include "statistics.h"
#include "work_files.h"

namespace bench {
namespace {

std::map<std::string, ConvertRuns> runs_by_case;

// ucnconvert on the file of style `from` with `options`, each run after a cp of the same file,
// both from a settled disk (each round writes the file's size twice). Both write into files that
// the previous round left, so both replace a file of that size.
void Convert(benchmark::State& state, const std::string& name, const Shape& grid, Style from,
             const std::vector<std::string>& options, bool pinned) {
  const std::string in = ready_data_file(grid, from);
  std::optional<PinnedToTwo> pin;
  if (pinned && !pin_to_two(pin, state)) return;
  std::vector<std::string> command = {UCNCONVERT_PROGRAM, "--from",
                                      std::to_string(style_number(from))};
  command.insert(command.end(), options.begin(), options.end());
  const std::string converted = work_file("converted.ucn"), copied = work_file("copied.ucn");
  for (const std::string& a :
       {in, converted, std::to_string(grid.columns), std::to_string(grid.rows)}) {
    command.push_back(a);
  }
  ConvertRuns& result = runs_by_case[name];
  result = {};
  for (auto _ : state) {
    settle();
    result.cp.push_back(launched(Child({"/bin/cp", in, copied})).seconds);
    settle();
    const Used used = launched(Child(command));
    result.peak_kib = std::max(result.peak_kib, used.peak_kib);
    result.convert.push_back(used.seconds);
    state.SetIterationTime(result.convert.back());
  }
  state.counters["cp_median_ms"] = 1000 * median(result.cp);
  state.counters["convert_median_ms"] = 1000 * median(result.convert);
  state.counters["peak_rss_kib"] = static_cast<double>(result.peak_kib);
}

}  // namespace

void register_convert_cases(const Settings& settings) {
  const Shape grid = settings.grid(settings.times);
  auto convert = [&](const std::string& name, Style from, std::vector<std::string> options,
                     bool pinned) {
    benchmark::RegisterBenchmark(
        name.c_str(), [=](benchmark::State& s) { Convert(s, name, grid, from, options, pinned); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(settings.rounds);
  };
  convert("convert_style1_to_2", Style::kRecordFramed, {}, false);
  convert("convert_style2_to_1", Style::kRaw, {}, false);
  convert("convert_style1_to_2_on_two_processors", Style::kRecordFramed, {}, true);
  convert("convert_last_style1", Style::kRecordFramed, {"--to", "1", "--last"}, false);
}

const std::map<std::string, ConvertRuns>& convert_runs() { return runs_by_case; }

}  // namespace bench
