// What the benchmark prints after the runs, below the benchmark library's own table: the ratios
// of the file cases, the peak resident memory of the program against its grid and of ucnconvert
// against one layer, the convert cases against cp, the table of the shape cases with their details
// and targets, and, with a baseline build, the ratio of the program to the baseline in each case
// that ran both; the double-precision cases beside the classic ones. Only the cases that ran are
// reported (a --benchmark_filter may leave some out). Used from the benchmark's one thread.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "results.h"
#include "shape.h"

namespace bench {

// Prints the library's table and keeps each benchmark's mean time per iteration (milliseconds)
// and its peak_rss_kib counter, by benchmark name.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> peak_kib;
  void ReportRuns(const std::vector<Run>& runs) override;
};

// The lines of the file and convert cases on `grid`: the ratios, the peak memory, the convert
// cases, and the regular cases' rounds against the baseline build `baseline`.
void print_file_report(const Collector& collector, const Shape& grid,
                       const std::map<std::string, ConvertRuns>& converts,
                       const std::map<std::string, InTurnRuns>& regular_in_turn,
                       const std::string& baseline);

// The table of the double-precision cases that ran: each file's program and cat, their ratio with
// its interval, for the double file with --layered too, and the ratio of the two files' ratios and
// of the two files' program times.
void print_double_report(const std::vector<DoubleCase>& cases);

// The table of the shape cases that ran, the details behind it, the runs against the baseline
// build `baseline` (if any), and the targets.
void print_shape_report(const std::vector<ShapeCase>& cases, const std::string& baseline);

}  // namespace bench
