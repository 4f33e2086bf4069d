/*
 * Turns the finished runs into the printed report. Times and peaks of the cases on the settings'
 * grid come partly from the collector, which picks them up as the benchmark library reports each
 * case, and partly from the lists of rounds that the cases kept; the shape and double-precision
 * tables use those lists alone. The printing must therefore come after the benchmarks have run. A
 * case that was filtered out or skipped leaves no entry or empty lists, so sections and lines test
 * for that before they take a median or print a heading.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>

#include "statistics.h"

namespace bench {
namespace {

// The most resident memory the program may have beyond its grid.
constexpr double kMostMiBBeyondGrid = 4.0;

// The most the program may take against cat on a shape, with all processors and with two (0
// where the shape has none): the smallest two shapes at 1/4 of cat and 1/2 on two processors,
// the largest at 1/20 and 1/10.
struct ShapeTargets {
  double against_cat, against_cat_on_two;
};

// The small test counts cells of the whole grid, the large one cells of a single layer. So
// 40x40x10, with 16000 cells, gets 0.25 and 0.5, and 400x400x10, with 160000 cells in a layer,
// gets 0.05 and 0.1. A shape between the two gets zeros, which the target lines take as no target.
ShapeTargets shape_targets(const Shape& shape) {
  const bool small = shape.columns * shape.rows * shape.layers <= 40 * 40 * 10;
  const bool large = shape.columns * shape.rows >= 400 * 400;
  return {small ? 0.25 : large ? 0.05 : 0, small ? 0.5 : large ? 0.1 : 0};
}

double mib(std::int64_t bytes) { return bytes / 1048576.0; }

const char* style_word(Style style) { return style == Style::kRecordFramed ? "framed" : "raw"; }

// "1/20.3" below one, "2.90" above.
std::string ratio_text(double r) {
  char text[32];
  // Zero stays out of the inverted form, which would divide by it: a half that did not run has
  // ratio 0 and shows as 0.00.
  if (r > 0 && r < 1) {
    std::snprintf(text, sizeof text, "1/%.1f", 1 / r);
  } else {
    std::snprintf(text, sizeof text, "%.2f", r);
  }
  return text;
}

std::string verdict(double r, double most) {
  if (most <= 0 || r <= 0) return "";
  return (r <= most ? " (met: <= " : " (missed: > ") + ratio_text(most) + ")";
}

// The median processor time of the program's runs, all its threads.
double processor_ms(const InTurnRuns& p) {
  // User and system time are added within each round before the median is taken, so the result
  // need not equal the sum of the two separate medians in the details. The three lists must be
  // equally long, as InTurn::round leaves them.
  std::vector<double> processor;
  for (std::size_t i = 0; i < p.program.size(); ++i) {
    processor.push_back(p.program_user[i] + p.program_system[i]);
  }
  return 1000 * median(processor);
}

// The heading of the table against the baseline build.
void print_baseline_heading(const std::string& baseline, const char* cases) {
  // The column widths here must stay in step with the format in print_against_baseline, which
  // fills the rows.
  std::printf(
      "\nAgainst the baseline %s: %s, each round the program, the baseline and cat FILE in turn; "
      "new/baseline: the median of the rounds' ratios, the 95%% confidence interval of that "
      "median, the least and greatest ratio\n",
      baseline.c_str(), cases);
  std::printf("  %-31s %10s %10s %9s %12s %16s %16s %6s %9s %9s\n", "case", "program", "baseline",
              "cat", "new/baseline", "interval", "range", "rounds", "peak RSS", "baseline");
}

// One case's line against the baseline build.
void print_against_baseline(const std::string& label, const InTurnRuns& runs) {
  // The ratio is taken within each round and only then reduced to a median, so that a slow spell
  // of the machine hits both sides of a ratio. It can differ from the quotient of the two medians
  // printed on the same line.
  const Spread s = spread(per_round(runs.program, runs.baseline));
  // Stays in the interval column when there are too few rounds. From order statistics, the range
  // of 6 values covers the median with probability 1 - 2/64, about 96.9%, while 5 values reach
  // only 93.75%.
  char interval[32] = "(below 6 rounds)";
  if (s.has_interval) {
    std::snprintf(interval, sizeof interval, "%.3f to %.3f", s.interval_low, s.interval_high);
  }
  std::printf(
      "  %-31s %7.2f ms %7.2f ms %6.1f ms %12.3f %16s %7.3f to %.3f %6zu %5.2f MiB %5.2f MiB\n",
      label.c_str(), 1000 * median(runs.program), 1000 * median(runs.baseline),
      1000 * median(runs.yardstick), s.median, interval, s.least, s.greatest, runs.program.size(),
      runs.peak_kib / 1024.0, runs.baseline_peak_kib / 1024.0);
}

}  // namespace

// The base class is called first to keep the usual console output. Entries are stored by name and
// the last one wins: with repetitions the library reports the aggregates after the single runs, so
// the mean is what remains.
void Collector::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    if (r.run_type != Run::RT_Iteration && r.aggregate_name != "mean") continue;
    // The bare registered name, without the suffixes the library adds for iterations or manual
    // time; the lookups by names such as "cat" depend on that.
    const std::string name = r.run_name.function_name;
    // This is the time per iteration in the unit of the case. The report only divides one such
    // value by another, so the unit cancels as long as all cases share it.
    seconds[name] = r.GetAdjustedRealTime();  // all in milliseconds
    auto it = r.counters.find("peak_rss_kib");
    if (it != r.counters.end()) peak_kib[name] = it->second;
  }
}

void print_file_report(const Collector& collector, const Shape& grid,
                       const std::map<std::string, ConvertRuns>& converts,
                       const std::map<std::string, InTurnRuns>& regular_in_turn,
                       const std::string& baseline) {
  const auto& s = collector.seconds;
  const double grid_mib = mib(grid.grid_bytes());
  // The heading describes the settings' grid, which the shape and double-precision cases do not
  // use, so a run of those alone prints none.
  const bool other_cases = std::any_of(s.begin(), s.end(), [](const auto& entry) {
    return !entry.first.starts_with("shape_") && !entry.first.starts_with("double_");
  });
  if (other_cases) {
    std::printf("\nGrid %dx%dx%d, %d saved times (%.1f MiB of values per saved time)\n",
                grid.columns, grid.rows, grid.layers, grid.times, grid_mib);
  }
  // Prints nothing unless both cases ran, since a benchmark filter may leave either out. With
  // `inverse` the quotient is turned round: 5 ms for `a` against 100 ms for `b` prints 1/20.0,
  // where the plain form would print 0.05.
  auto ratio = [&](const char* text, const char* a, const char* b, bool inverse) {
    if (!s.count(a) || !s.count(b)) return;
    if (inverse) {
      std::printf("%s 1/%.1f\n", text, s.at(b) / s.at(a));
    } else {
      std::printf("%s %.2f\n", text, s.at(a) / s.at(b));
    }
  };
  ratio("regular file, style 1 / cat FILE:       ", "regular_style1", "cat", true);
  ratio("regular file, style 2 / cat FILE:       ", "regular_style2", "cat", true);
  // A value near 2 means that the time grows in proportion to the number of saved times.
  ratio("twice the saved times / once (style 1): ", "regular_style1_twice_the_times",
        "regular_style1", false);
  ratio("FIFO, style 2 / cat FILE | cat:         ", "fifo_style2", "cat_pipe", false);
  // The cases passed over here are measured against something else: the convert cases against one
  // layer further down, the shape and double-precision cases against their own grids in their own
  // tables.
  for (const auto& [name, kib] : collector.peak_kib) {
    if (converts.contains(name) || name.starts_with("shape_") || name.starts_with("double_")) {
      continue;
    }
    std::printf("peak resident memory, %-28s %.1f MiB = grid + %.1f MiB\n", (name + ":").c_str(),
                kib / 1024, kib / 1024 - grid_mib);
  }
  const double layer_mib = mib(layer_bytes(grid.columns, grid.rows));
  for (const auto& [name, r] : converts) {
    if (r.convert.empty()) continue;
    // This is the quotient of two medians, not the median of each round's quotient as in the
    // baseline table: 300 ms against 200 ms gives 1.50 x cp.
    const double convert = median(r.convert), cp = median(r.cp);
    std::printf("%-38s %7.1f ms, cp FILE COPY %7.1f ms: %.2f x cp (medians of %zu)\n",
                (name + ":").c_str(), 1000 * convert, 1000 * cp, convert / cp, r.convert.size());
    std::printf(
        "  fastest %.1f ms against %.1f ms; peak resident memory %.1f MiB = layer + %.1f "
        "MiB\n",
        1000 * fastest(r.convert), 1000 * fastest(r.cp), r.peak_kib / 1024.0,
        r.peak_kib / 1024.0 - layer_mib);
  }
  // Filled only by cases that ran in turn with a baseline build, so without one the table is left
  // out.
  if (!regular_in_turn.empty()) {
    print_baseline_heading(baseline, "regular files");
    for (const auto& [name, runs] : regular_in_turn) print_against_baseline(name, runs);
  }
}

namespace {

// The label of one half of a case in the details and against the baseline.
std::string case_label(const ShapeCase& c, bool two) {
  // The padding makes labels line up inside the 31-character case column; a name longer than its
  // field widens the label instead of being cut.
  char text[48];
  std::snprintf(text, sizeof text, "%-9s %-6s %-6s", c.shape.name().c_str(), style_word(c.style),
                two ? "2-proc" : "all");
  return text;
}

// The command-line form beside the dialogue, on the shapes that ran it.
void print_command_line_report(const std::vector<ShapeCase>& cases) {
  // In command_line the program's place holds the command-line form and the baseline's place the
  // dialogue. That lets print_against_baseline serve unchanged, its new/baseline column reading as
  // cmd/dialogue under the heading below.
  const bool any = std::any_of(cases.begin(), cases.end(),
                               [](const ShapeCase& c) { return !c.command_line.program.empty(); });
  if (!any) return;
  std::printf(
      "\nThe command line beside the dialogue: each round finalcon --quiet IN OUT, finalcon < "
      "answers and cat FILE in turn; cmd/dialogue: the median of the rounds' ratios, the 95%% "
      "confidence interval of that median, the least and greatest ratio\n");
  std::printf("  %-31s %10s %10s %9s %12s %16s %16s %6s %9s %9s\n", "case", "command", "dialogue",
              "cat", "cmd/dialogue", "interval", "range", "rounds", "peak RSS", "dialogue");
  for (const ShapeCase& c : cases) {
    if (!c.command_line.program.empty())
      print_against_baseline(case_label(c, false), c.command_line);
  }
}

}  // namespace

// The command-line table has its own test for runs and comes before the early return, so it can
// appear even when no shape ran against cat alone.
void print_shape_report(const std::vector<ShapeCase>& cases, const std::string& baseline) {
  print_command_line_report(cases);
  bool any = false;
  for (const ShapeCase& c : cases) any = any || !c.all.program.empty() || !c.two.program.empty();
  if (!any) return;
  std::printf(
      "\nShapes: the program and cat FILE > /dev/null in turn, medians of the pairs; 2-proc: both "
      "pinned to processors 0 and 1\n");
  std::printf("%-22s %7s %8s %5s %9s %8s %7s %9s %8s %7s %9s\n", "shape", "size", "pairs", "runs",
              "program", "cat", "ratio", "2-proc", "2-p cat", "2-p rat", "RSS-grid");
  auto ms = [](const std::vector<double>& v) { return v.empty() ? 0.0 : 1000 * median(v); };
  // A half that did not run gives 0 rather than a median of nothing; ratio_text shows that as
  // 0.00.
  auto against_cat = [](const InTurnRuns& p) {
    return p.program.empty() ? 0.0 : median(p.program) / median(p.yardstick);
  };
  for (const ShapeCase& c : cases) {
    if (c.all.program.empty() && c.two.program.empty()) continue;
    const std::string name =
        c.shape.name() + " x" + std::to_string(c.shape.times) + " " + style_word(c.style);
    // One memory figure serves both halves, so the larger peak is taken.
    const long peak = std::max(c.all.peak_kib, c.two.peak_kib);
    // File sizes are in units of 1000000 bytes, as MB, while memory is in MiB of 1048576 bytes.
    // The runs column shows the longer of the two halves.
    std::printf("%-22s %4.0f MB %8lld %5zu %6.2f ms %5.1f ms %7s %6.2f ms %5.1f ms %7s %5.2f MiB\n",
                name.c_str(), c.shape.file_bytes(c.style) / 1e6,
                static_cast<long long>(c.shape.pairs()),
                std::max(c.all.program.size(), c.two.program.size()), ms(c.all.program),
                ms(c.all.yardstick), ratio_text(against_cat(c.all)).c_str(), ms(c.two.program),
                ms(c.two.yardstick), ratio_text(against_cat(c.two)).c_str(),
                peak / 1024.0 - mib(c.shape.grid_bytes()));
  }
  std::printf(
      "\nDetails (medians; the program's processor time, all its threads, split into user and "
      "system by the kernel's tick samples; fastest runs):\n");
  const auto label = case_label;
  for (const ShapeCase& c : cases) {
    for (const bool two : {false, true}) {
      const InTurnRuns& p = two ? c.two : c.all;
      if (p.program.empty()) continue;
      // The ratio here is the median of the pairs' ratios, unlike the table above. For program
      // times 1, 2, 9 and cat times 10, 40, 30 the pairs give 0.1, 0.05, 0.3 and so 0.1, whereas
      // the medians give 2/30, about 0.067. Processor time adds up all threads, so it can exceed
      // the elapsed time.
      std::printf(
          "  %s processor %6.2f ms (user %5.2f, system %5.2f), ratio of each pair %7s, "
          "fastest %.2f ms against %.1f ms, peak RSS %.2f MiB (grid %.2f MiB)\n",
          label(c, two).c_str(), processor_ms(p), 1000 * median(p.program_user),
          1000 * median(p.program_system),
          ratio_text(median(per_round(p.program, p.yardstick))).c_str(), 1000 * fastest(p.program),
          1000 * fastest(p.yardstick), p.peak_kib / 1024.0, mib(c.shape.grid_bytes()));
    }
  }
  std::printf("\nTargets:\n");
  for (const ShapeCase& c : cases) {
    const std::string name = c.shape.name() + " " + style_word(c.style);
    const ShapeTargets most = shape_targets(c.shape);
    if (!c.all.program.empty() && most.against_cat > 0) {
      const double r = against_cat(c.all);
      std::printf("  %-18s all processors %7s%s\n", name.c_str(), ratio_text(r).c_str(),
                  verdict(r, most.against_cat).c_str());
    }
    if (!c.two.program.empty() && most.against_cat_on_two > 0) {
      const double r = against_cat(c.two);
      std::printf("  %-18s two processors %7s%s\n", name.c_str(), ratio_text(r).c_str(),
                  verdict(r, most.against_cat_on_two).c_str());
    }
    const long peak = std::max(c.all.peak_kib, c.two.peak_kib);
    if (peak > 0) {
      // A peak of 10240 KiB on a grid of 6.1 MiB is 3.9 MiB beyond it and meets the limit of 4.
      // The limit is printed without decimals, so a fractional one would show rounded.
      const double beyond = peak / 1024.0 - mib(c.shape.grid_bytes());
      std::printf("  %-18s peak RSS grid + %.2f MiB (%s: <= grid + %.0f MiB)\n", name.c_str(),
                  beyond, beyond <= kMostMiBBeyondGrid ? "met" : "missed", kMostMiBBeyondGrid);
    }
  }
  const bool any_baseline = std::any_of(cases.begin(), cases.end(), [](const ShapeCase& c) {
    return !c.all.baseline.empty() || !c.two.baseline.empty();
  });
  if (any_baseline) {
    print_baseline_heading(baseline, "shapes");
    for (const ShapeCase& c : cases) {
      for (const bool two : {false, true}) {
        const InTurnRuns& p = two ? c.two : c.all;
        if (!p.baseline.empty()) print_against_baseline(label(c, two), p);
      }
    }
  }
}

namespace {

// "1/18.6" and its interval "(1/17.9 to 1/19.4)", or the spread's median alone below 6 rounds.
std::string spread_text(const Spread& s, bool as_ratio) {
  // Ratios close to 1 need the plain form: 0.96 would print as 1/1.0 in the inverted one and hide
  // the difference.
  auto text = [as_ratio](double r) {
    if (as_ratio) return ratio_text(r);
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", r);
    return std::string(number);
  };
  if (!s.has_interval) return text(s.median) + " (below 6 rounds)";
  // The low bound comes first, so in the inverted form the larger denominator leads: 0.05 to
  // 0.0625 prints as 1/20.0 to 1/16.0.
  return text(s.median) + " (" + text(s.interval_low) + " to " + text(s.interval_high) + ")";
}

// One file's line of a double-precision case: its program's (or, with `other`, the layered form's)
// time, the program's processor time (the layered form's is not kept), cat's time, the ratio of
// each round's two with its interval, and the peak memory beyond a grid of `grid_bytes`.
void print_file_line(const char* label, const char* file, double megabytes, const InTurnRuns& p,
                     bool other, std::int64_t grid_bytes) {
  // DoubleRounds hands the layered command to InTurn in the baseline's place, so its times and
  // peak lie in the baseline fields; both forms are set against the same runs of cat.
  const std::vector<double>& program = other ? p.baseline : p.program;
  const long peak = other ? p.baseline_peak_kib : p.peak_kib;
  char processor[32] = "";
  if (!other) std::snprintf(processor, sizeof processor, "%.2f ms", processor_ms(p));
  std::printf("  %-22s %-15s %5.0f MB %7.2f ms %11s %6.1f ms %-28s %6zu %5.2f MiB\n", label, file,
              megabytes, 1000 * median(program), processor, 1000 * median(p.yardstick),
              spread_text(spread(per_round(program, p.yardstick)), true).c_str(), program.size(),
              peak / 1024.0 - mib(grid_bytes));
}

}  // namespace

void print_double_report(const std::vector<DoubleCase>& cases) {
  const bool any = std::any_of(cases.begin(), cases.end(), [](const DoubleCase& c) {
    return !c.double_all.program.empty() || !c.double_two.program.empty();
  });
  if (!any) return;
  std::printf(
      "\nDouble-precision stream files beside the classic files of the same grid: each round, on "
      "the double file finalcon --quiet IN OUT, the same with --layered and cat FILE in turn, and "
      "on the classic file finalcon --quiet IN OUT and cat FILE in turn; against cat: the median "
      "of the rounds' ratios program/cat and its 95%% confidence interval; 2-proc: every command "
      "pinned to processors 0 and 1\n");
  std::printf("  %-22s %-15s %8s %10s %11s %9s %-28s %6s %9s\n", "case", "file", "size", "program",
              "processor", "cat", "against cat (interval)", "rounds", "RSS-grid");
  for (const DoubleCase& c : cases) {
    for (const bool two : {false, true}) {
      // Each iteration of a double case runs one round on either file, so both lists have the same
      // length and equal indexes come from the same iteration. The ratios between the files below
      // need that, and testing the double list is enough for both.
      const InTurnRuns& d = two ? c.double_two : c.double_all;
      const InTurnRuns& k = two ? c.classic_two : c.classic_all;
      if (d.program.empty()) continue;
      const std::string label =
          c.shape.name() + " x" + std::to_string(c.shape.times) + (two ? " 2-proc" : " all");
      // The double file is charged with a grid of its own layout, whose values are 64 bits wide;
      // the classic line further down uses the classic grid.
      const std::int64_t double_grid = c.shape.grid_bytes(Layout::kDoubleStream);
      const double double_mb = c.shape.file_bytes(Layout::kDoubleStream) / 1e6;
      print_file_line(label.c_str(), "double", double_mb, d, false, double_grid);
      print_file_line("", "double layered", double_mb, d, true, double_grid);
      const std::string classic = std::string("classic ") + style_word(c.classic_style);
      print_file_line("", classic.c_str(), c.shape.file_bytes(c.classic_style) / 1e6, k, false,
                      c.shape.grid_bytes());
      // Each round's double ratio to cat over its classic one: above 1 where the program takes a
      // greater share of cat's time on the double file than on the classic one.
      const Spread s =
          spread(per_round(per_round(d.program, d.yardstick), per_round(k.program, k.yardstick)));
      // With an interval, all of it must lie above 1 before the file counts as worse: 0.98 to 1.10
      // around a median of 1.04 is still within. Below 6 rounds the median decides alone.
      const bool worse = s.has_interval ? s.interval_low > 1 : s.median > 1;
      std::printf("  %-22s double/classic, of the ratios to cat: %s: %s\n", "",
                  spread_text(s, false).c_str(),
                  worse ? "worse than the classic file's" : "within the classic file's");
      // And of the program's own times: what the double file's greater bytes cost it.
      std::printf("  %-22s double/classic, of the program's times: %s\n", "",
                  spread_text(spread(per_round(d.program, k.program)), false).c_str());
    }
  }
}

}  // namespace bench
