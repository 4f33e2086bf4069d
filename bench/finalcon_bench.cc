// Times the program on a large concentration file against the cost of merely reading that file:
//   regular   the program reading a regular file (both styles, and the file with twice the saved
//             times), writing a regular output file;
//   fifo      the program reading the raw file through a FIFO that cat fills;
//   cat       cat FILE > /dev/null, the cost of reading the file once;
//   cat|cat   cat FILE | cat > /dev/null, the cost of moving it through a pipe.
// and ucnconvert against cp, the cost of copying the file:
//   convert   ucnconvert from one style to the other, and --last, each run in turn with
//             cp FILE COPY, so that both meet the same state of the machine (page cache, the
//             writeback of earlier runs); once more with both pinned to processors 0 and 1.
// and the program on files of four grid shapes, layers of 1.6 kB to 640 kB, against cat:
//   shape     the program and cat FILE > /dev/null in turn, pair after pair, on one file of each
//             shape (record-framed; the smallest shape raw as well); then the same with this
//             process, and so both the program and cat, pinned to processors 0 and 1.
// and the program on double-precision stream files (52-byte headers, 64-bit values, the newer
// model generation's) of the same four shapes, beside the classic files of those shapes:
//   double    each round, on the double file, finalcon --quiet IN OUT, the same with --layered
//             (one file per layer) and cat FILE > /dev/null in turn, and on the classic file of the
//             shape (record-framed; the smallest shape raw as well) finalcon --quiet IN OUT and
//             cat FILE in turn; the ratio of each file's program to its cat, and of the two
//             ratios; then the same pinned to processors 0 and 1.
// Every case runs as real processes with the page cache warm. The program, ucnconvert, cat and cp
// are started through a small launcher (launch.cc) that times each from its spawn to the end of
// its wait and reports its ru_maxrss, the peak resident memory of the process itself (pages of a
// mapping count while they are resident). After the runs the ratios are
// printed (for the convert and shape cases the ratio of the medians), with the peak resident
// memory of the program against the size of its grid and of ucnconvert against one layer, and a
// table of the shape cases.
//
//   finalcon_bench [--work=DIR] [--grid=NCOL,NROW,NLAY] [--times=NTIMES] [--rounds=N]
//                  [--shapes=all|none|NCOLxNROWxNLAY,...] [--pairs=N] [--baseline=PATH]
//                  [--remove-files] [benchmark flags]
//
// --shapes picks the shape cases and the double-precision cases (by default all four shapes),
// --pairs sets the rounds of each (default 31). The generated files stay in the work directory
// for the next run unless --remove-files is given; a file is generated only when the disk has room
// for it.
//
// --baseline=PATH names a second Release build of the program (e.g. the main branch's
// build/finalcon). The shape cases and the regular cases then run the program, the baseline and
// cat FILE in turn in every round (every order of the three in turn), and the report adds for each
// of those cases the ratio new/baseline: the median of the rounds' ratios, the 95% confidence
// interval of that median and the least and greatest ratio, so that a change can be shown to be
// within noise of the old build. Both builds run from copies made side by side in the work
// directory, read the same answers and write the same output file. The regular cases' own times
// then come from those rounds too.
//
// The jobs lie in files of their own: options (the command line), work_files (generating and
// preparing the files), processes and in_turn (starting and timing the commands), pinning, the
// case families (file_cases, convert_cases, shape_cases, double_cases), statistics and report;
// record_format.h takes all that the benchmark needs of the record bytes from the program's format
// (src/format).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "convert_cases.h"
#include "double_cases.h"
#include "file_cases.h"
#include "options.h"
#include "processes.h"
#include "report.h"
#include "shape_cases.h"
#include "work_files.h"

int main(int argc, char** argv) {
  using namespace bench;
  std::optional<CommandLine> line = read_command_line(argc, argv);
  if (!line) return 2;
  const Settings& settings = line->settings;
  use_work_directory(settings.work);
  use_launch_report(work_file("launch-report.txt"));
  const Builds builds = builds_to_run(settings.baseline);
  register_file_cases(settings, builds);
  register_convert_cases(settings);
  if (!register_shape_cases(settings, builds) || !register_double_cases(settings, builds)) {
    std::fprintf(stderr, "finalcon_bench: --shapes takes all, none or shapes among:");
    for (const Shape& shape : known_shapes()) std::fprintf(stderr, " %s", shape.name().c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }

  int n = static_cast<int>(line->rest.size());
  benchmark::Initialize(&n, line->rest.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  print_file_report(collector, settings.grid(settings.times), convert_runs(), regular_in_turn(),
                    settings.baseline);
  print_shape_report(shape_cases(), settings.baseline);
  print_double_report(double_cases());
  if (settings.remove_files) remove_used_files();
  return 0;
}
