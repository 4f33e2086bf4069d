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
// Every case runs as real processes with the page cache warm. The program, ucnconvert, cat and cp
// are started through a small launcher (launch.cc) that times each from its spawn to the end of
// its wait and reports its ru_maxrss, the peak resident memory of the process itself (pages of a
// mapping count while they are resident). After the runs the ratios are
// printed (for the convert and shape cases the ratio of the medians), with the peak resident
// memory of the program against the size of its grid and of ucnconvert against one layer, and a
// table of the shape cases.
//
//   finalcon_bench [--work=DIR] [--grid=NCOL,NROW,NLAY] [--times=NTIMES] [--rounds=N]
//                  [--shapes=all|none|NCOLxNROWxNLAY,...] [--pairs=N] [--remove-files]
//                  [benchmark flags]
//
// --shapes picks the shape cases (by default all four), --pairs sets the pairs of runs of each
// (default 31). The generated files stay in the work directory for the next run unless
// --remove-files is given; a file is generated only when the disk has room for it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Settings {
  std::string work = "bench-work";
  int columns = 400, rows = 400, layers = 10, times = 100;
  int rounds = 11;  // of each convert case against cp
  int pairs = 31;   // of each shape case: runs of the program, each with a run of cat
  bool remove_files = false;
} settings;

// A grid and its number of saved times: the file that ucngen writes for them.
struct Shape {
  int columns, rows, layers, times;
  std::string name() const {
    return std::to_string(columns) + "x" + std::to_string(rows) + "x" + std::to_string(layers);
  }
  std::int64_t grid_bytes() const { return std::int64_t{4} * columns * rows * layers; }
  std::int64_t pairs() const { return std::int64_t{layers} * times; }
  // Each pair: a header record of 44 bytes and a values record, each between two length fields
  // in the record-framed style.
  std::int64_t file_bytes(int style) const {
    const std::int64_t framing = style == 1 ? 16 : 0;
    return pairs() * (44 + std::int64_t{4} * columns * rows + framing);
  }
};

// The shapes of the shape cases: layers of 1.6 kB, 6.4 kB, 40 kB and 640 kB, files of 0.4 to
// 0.65 GB with 300,000 down to 1,000 pairs.
const std::vector<Shape> kShapes = {
    {20, 20, 3, 100000}, {40, 40, 10, 10000}, {100, 100, 5, 2000}, {400, 400, 10, 100}};

Shape settings_shape(int times) {
  return {settings.columns, settings.rows, settings.layers, times};
}

std::string file_name(const Shape& shape, int style) {
  return settings.work + "/grid" + shape.name() + "-t" + std::to_string(shape.times) + "-s" +
         std::to_string(style) + ".ucn";
}

std::string file_name(int style, int times) { return file_name(settings_shape(times), style); }

// The files that this run generated or used, for --remove-files.
std::set<std::string> files_used;

struct Child {
  Child(std::vector<std::string> command, std::string input = "", std::string output = "")
      : argv(std::move(command)), in(std::move(input)), out(std::move(output)) {}
  std::vector<std::string> argv;
  std::string in, out;  // files for standard input and output ("" keeps the parent's)
  int in_fd = -1, out_fd = -1;
};

pid_t spawn(const Child& c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (c.in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, c.in_fd, 0);
  if (!c.in.empty()) posix_spawn_file_actions_addopen(&actions, 0, c.in.c_str(), O_RDONLY, 0);
  if (c.out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, c.out_fd, 1);
  if (!c.out.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + c.argv[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the child and checks that it succeeded.
void finish(pid_t pid) {
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a benchmarked command failed");
  }
}

// Generates the file of `shape` in `style` unless a file of the right size is there from an
// earlier run. A file is begun only when the disk has room for it and 1 GB to spare.
void make_file(const Shape& shape, int style) {
  const std::string name = file_name(shape, style);
  files_used.insert(name);
  struct stat st;
  if (stat(name.c_str(), &st) == 0 && st.st_size == shape.file_bytes(style)) return;
  struct statvfs disk;
  const std::int64_t needed = shape.file_bytes(style) + (std::int64_t{1} << 30);
  if (statvfs(settings.work.c_str(), &disk) != 0 ||
      static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize) <
          needed) {
    throw std::runtime_error("not enough room in " + settings.work + " for " + name);
  }
  Child gen({UCNGEN_PROGRAM, "--style", std::to_string(style), std::to_string(shape.columns),
             std::to_string(shape.rows), std::to_string(shape.layers), std::to_string(shape.times),
             name});
  finish(spawn(gen));
}

void make_file(int style, int times) { make_file(settings_shape(times), style); }

std::string answers(const std::string& input, int style, const Shape& shape) {
  const std::string name = settings.work + "/answers-" + std::to_string(style) + "-" +
                           std::to_string(std::hash<std::string>{}(input)) + ".txt";
  const std::string out = settings.work + "/out.ucn";
  files_used.insert(name);
  files_used.insert(out);
  std::ofstream(name) << input << "\n"
                      << style << "\n"
                      << out << "\n"
                      << shape.columns << " " << shape.rows << " " << shape.layers << "\n";
  return name;
}

std::string answers(const std::string& input, int style) {
  return answers(input, style, settings_shape(settings.times));
}

// The files whose pages this run has put in the page cache by reading them.
std::set<std::string> files_read;

// Warms the page cache with the file. The first time in a run its cached pages are dropped first
// and read back by cat: pages cached as a program wrote them lie in the cache otherwise than pages
// that a read brought in, and how they lie changes the cost of reading the file in place several
// times over. So every run meets the file as a reader of it leaves it in the cache.
void read_once(const std::string& name) {
  if (files_read.insert(name).second) {
    const int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0 || fdatasync(fd) != 0 || posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
      throw std::runtime_error("cannot drop the cached pages of " + name);
    }
    close(fd);
  }
  Child cat({"/bin/cat", name}, "", "/dev/null");
  finish(spawn(cat));
}

// What a command started through the launcher used: the time from its spawn to the end of its
// wait, its processor time and its peak resident memory.
struct Used {
  double seconds = 0, user = 0, system = 0;
  long peak_kib = 0;
};

// The launcher's report of the last command it ran.
std::string report_name() { return settings.work + "/launch-report.txt"; }

// Starts `c` through the launcher (bench/launch.cc): the peak resident memory of a process that
// this process started itself would be at least this process's own.
pid_t spawn_launched(const Child& c) {
  Child launch = c;
  launch.argv = {LAUNCH_PROGRAM, report_name()};
  launch.argv.insert(launch.argv.end(), c.argv.begin(), c.argv.end());
  files_used.insert(report_name());
  return spawn(launch);
}

Used finish_launched(pid_t pid) {
  finish(pid);
  std::ifstream report(report_name());
  long long ns = 0, user_us = 0, system_us = 0;
  Used used;
  if (!(report >> ns >> used.peak_kib >> user_us >> system_us)) {
    throw std::runtime_error("the launcher left no report");
  }
  used.seconds = 1e-9 * static_cast<double>(ns);
  used.user = 1e-6 * static_cast<double>(user_us);
  used.system = 1e-6 * static_cast<double>(system_us);
  return used;
}

Used launched(const Child& c) { return finish_launched(spawn_launched(c)); }

// Each iteration's time is the launcher's where `run` reports one, else that of the whole
// iteration as this process sees it.
template <typename Run>
void timed(benchmark::State& state, Run run) {
  long peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const Used used = run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = std::max(peak, used.peak_kib);
    state.SetIterationTime(used.seconds > 0 ? used.seconds : seconds);
  }
  if (peak > 0) state.counters["peak_rss_kib"] = static_cast<double>(peak);
}

void Regular(benchmark::State& state, int style, int times) {
  make_file(style, times);
  read_once(file_name(style, times));  // warm the page cache
  const std::string a = answers(file_name(style, times), style);
  timed(state, [&] { return launched(Child({FINALCON_PROGRAM}, a, "/dev/null")); });
}

void Fifo(benchmark::State& state) {
  make_file(2, settings.times);
  const std::string fifo = settings.work + "/input.fifo";
  files_used.insert(fifo);
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  read_once(file_name(2, settings.times));
  const std::string a = answers(fifo, 2);
  timed(state, [&] {
    // The program first: its open of the FIFO waits for the writer, while a writer's open in a
    // child that has not yet started its program would hold up the spawn itself.
    pid_t program = spawn_launched(Child({FINALCON_PROGRAM}, a, "/dev/null"));
    pid_t feeder = spawn(Child({"/bin/cat", file_name(2, settings.times)}, "", fifo));
    Used used = finish_launched(program);
    finish(feeder);
    used.seconds = 0;  // the time is that of both
    return used;
  });
}

void Cat(benchmark::State& state) {
  make_file(2, settings.times);
  read_once(file_name(2, settings.times));
  timed(state, [&] {
    Used used = launched(Child({"/bin/cat", file_name(2, settings.times)}, "", "/dev/null"));
    used.peak_kib = 0;
    return used;
  });
}

void CatPipe(benchmark::State& state) {
  make_file(2, settings.times);
  read_once(file_name(2, settings.times));
  timed(state, [&] {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    Child first({"/bin/cat", file_name(2, settings.times)});
    first.out_fd = p[1];
    Child second({"/bin/cat"}, "", "/dev/null");
    second.in_fd = p[0];
    pid_t a = spawn(first), b = spawn(second);
    close(p[0]);
    close(p[1]);
    finish(a);
    finish(b);
    return Used{};
  });
}

double median(std::vector<double> list) {
  if (list.empty()) return 0;
  std::sort(list.begin(), list.end());
  const std::size_t n = list.size();
  return n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2;
}

// The times of one convert case and of the cp runs between them, in seconds.
struct Alternated {
  std::vector<double> convert, cp;
  long peak_kib = 0;
};
std::map<std::string, Alternated> alternated;

// Keeps this process, and so the processes it starts, on processors 0 and 1 while it lives.
class PinnedToTwo {
 public:
  PinnedToTwo() {
    if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    pinned_ = sched_setaffinity(0, sizeof two, &two) == 0;
  }
  ~PinnedToTwo() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

// Pins this process to processors 0 and 1 for as long as `pin` lives; a benchmark that cannot be
// pinned is skipped with an error.
bool pin_to_two(std::optional<PinnedToTwo>& pin, benchmark::State& state) {
  pin.emplace();
  if (pin->pinned()) return true;
  state.SkipWithError("cannot keep the runs on processors 0 and 1");
  return false;
}

// Writes the work directory's dirty pages to the disk, so that a timed run does not pay for the
// writeback of the runs before it (each round writes the file's size twice).
void settle() {
  const int fd = open(settings.work.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || syncfs(fd) != 0) throw std::runtime_error("syncfs of the work directory failed");
  close(fd);
}

// ucnconvert on the file of style `from` with `options`, each run after a cp of the same file,
// both from a settled disk. Both write into files that the previous round left, so both replace a
// file of that size.
void Convert(benchmark::State& state, const std::string& name, int from,
             const std::vector<std::string>& options, bool pinned) {
  make_file(from, settings.times);
  const std::string in = file_name(from, settings.times);
  read_once(in);
  std::optional<PinnedToTwo> pin;
  if (pinned && !pin_to_two(pin, state)) return;
  std::vector<std::string> command = {UCNCONVERT_PROGRAM, "--from", std::to_string(from)};
  command.insert(command.end(), options.begin(), options.end());
  for (const std::string& a : {in, settings.work + "/converted.ucn",
                               std::to_string(settings.columns), std::to_string(settings.rows)}) {
    command.push_back(a);
  }
  files_used.insert(settings.work + "/converted.ucn");
  files_used.insert(settings.work + "/copied.ucn");
  Alternated& result = alternated[name];
  result = {};
  for (auto _ : state) {
    settle();
    result.cp.push_back(launched(Child({"/bin/cp", in, settings.work + "/copied.ucn"})).seconds);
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

// The runs of a shape case, one entry per pair, in seconds.
struct PairedRuns {
  std::vector<double> program, cat;
  std::vector<double> program_user, program_system;  // the program's processor time
  long peak_kib = 0;                                 // the program's
};

// A shape case and its targets: the most the program may take against cat with all processors
// and with two (0 where the shape has none).
struct ShapeCase {
  Shape shape;
  int style;
  double most_against_cat, most_against_cat_on_two;
  PairedRuns all, two;
};
std::vector<ShapeCase> shape_cases;

// The most resident memory the program may have beyond its grid.
constexpr double kMostMiBBeyondGrid = 4.0;

// One pair per iteration: the program on the file of the case, and cat FILE > /dev/null, in turn;
// every other pair cat goes first, so that neither always meets the state the other leaves. With
// `pinned` this process keeps itself, and so both the program and cat, on processors 0 and 1: a
// machine of two processors, on which cat would have those two as well.
void ShapePairs(benchmark::State& state, ShapeCase& c, bool pinned) {
  make_file(c.shape, c.style);
  const std::string in = file_name(c.shape, c.style);
  read_once(in);
  // The convert cases before leave their last file to be written back: the pairs start after it.
  settle();
  std::optional<PinnedToTwo> pin;
  if (pinned && !pin_to_two(pin, state)) return;
  const std::string a = answers(in, c.style, c.shape);
  PairedRuns& runs = pinned ? c.two : c.all;
  runs = {};
  auto program = [&] {
    const Used used = launched(Child({FINALCON_PROGRAM}, a, "/dev/null"));
    runs.program.push_back(used.seconds);
    runs.program_user.push_back(used.user);
    runs.program_system.push_back(used.system);
    runs.peak_kib = std::max(runs.peak_kib, used.peak_kib);
  };
  auto cat = [&] {
    runs.cat.push_back(launched(Child({"/bin/cat", in}, "", "/dev/null")).seconds);
  };
  bool program_first = true;
  for (auto _ : state) {
    if (program_first) {
      program();
      cat();
    } else {
      cat();
      program();
    }
    program_first = !program_first;
    state.SetIterationTime(runs.program.back());
  }
  state.counters["cat_median_ms"] = 1000 * median(runs.cat);
  state.counters["program_median_ms"] = 1000 * median(runs.program);
  state.counters["peak_rss_kib"] = static_cast<double>(runs.peak_kib);
}

// "1/20.3" below one, "2.90" above.
std::string ratio_text(double r) {
  char text[32];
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

// The table of the shape cases that ran, then the details behind it and the targets.
void print_shape_table() {
  bool any = false;
  for (const ShapeCase& c : shape_cases)
    any = any || !c.all.program.empty() || !c.two.program.empty();
  if (!any) return;
  std::printf(
      "\nShapes: the program and cat FILE > /dev/null in turn, medians of the pairs; 2-proc: both "
      "pinned to processors 0 and 1\n");
  std::printf("%-22s %7s %8s %5s %9s %8s %7s %9s %8s %7s %9s\n", "shape", "size", "pairs", "runs",
              "program", "cat", "ratio", "2-proc", "2-p cat", "2-p rat", "RSS-grid");
  for (const ShapeCase& c : shape_cases) {
    if (c.all.program.empty() && c.two.program.empty()) continue;
    const std::string name =
        c.shape.name() + " x" + std::to_string(c.shape.times) + (c.style == 1 ? " framed" : " raw");
    auto ms = [](const std::vector<double>& v) { return v.empty() ? 0.0 : 1000 * median(v); };
    auto r = [](const PairedRuns& p) {
      return p.program.empty() ? 0.0 : median(p.program) / median(p.cat);
    };
    const long peak = std::max(c.all.peak_kib, c.two.peak_kib);
    std::printf("%-22s %4.0f MB %8lld %5zu %6.2f ms %5.1f ms %7s %6.2f ms %5.1f ms %7s %5.2f MiB\n",
                name.c_str(), c.shape.file_bytes(c.style) / 1e6,
                static_cast<long long>(c.shape.pairs()),
                std::max(c.all.program.size(), c.two.program.size()), ms(c.all.program),
                ms(c.all.cat), ratio_text(r(c.all)).c_str(), ms(c.two.program), ms(c.two.cat),
                ratio_text(r(c.two)).c_str(), peak / 1024.0 - c.shape.grid_bytes() / 1048576.0);
  }
  std::printf(
      "\nDetails (medians; the program's processor time, all its threads, split into user and "
      "system by the kernel's tick samples; fastest runs):\n");
  for (const ShapeCase& c : shape_cases) {
    for (const bool two : {false, true}) {
      const PairedRuns& p = two ? c.two : c.all;
      if (p.program.empty()) continue;
      std::vector<double> per_pair, processor;
      for (std::size_t i = 0; i < p.program.size(); ++i) {
        per_pair.push_back(p.program[i] / p.cat[i]);
        processor.push_back(p.program_user[i] + p.program_system[i]);
      }
      std::printf(
          "  %-9s %-6s %-6s processor %6.2f ms (user %5.2f, system %5.2f), ratio of each pair %7s, "
          "fastest %.2f ms against %.1f ms, peak RSS %.2f MiB (grid %.2f MiB)\n",
          c.shape.name().c_str(), c.style == 1 ? "framed" : "raw", two ? "2-proc" : "all",
          1000 * median(processor), 1000 * median(p.program_user), 1000 * median(p.program_system),
          ratio_text(median(per_pair)).c_str(),
          1000 * *std::min_element(p.program.begin(), p.program.end()),
          1000 * *std::min_element(p.cat.begin(), p.cat.end()), p.peak_kib / 1024.0,
          c.shape.grid_bytes() / 1048576.0);
    }
  }
  std::printf("\nTargets:\n");
  for (const ShapeCase& c : shape_cases) {
    const std::string name = c.shape.name() + (c.style == 1 ? " framed" : " raw");
    if (!c.all.program.empty() && c.most_against_cat > 0) {
      const double r = median(c.all.program) / median(c.all.cat);
      std::printf("  %-18s all processors %7s%s\n", name.c_str(), ratio_text(r).c_str(),
                  verdict(r, c.most_against_cat).c_str());
    }
    if (!c.two.program.empty() && c.most_against_cat_on_two > 0) {
      const double r = median(c.two.program) / median(c.two.cat);
      std::printf("  %-18s two processors %7s%s\n", name.c_str(), ratio_text(r).c_str(),
                  verdict(r, c.most_against_cat_on_two).c_str());
    }
    const long peak = std::max(c.all.peak_kib, c.two.peak_kib);
    if (peak > 0) {
      const double beyond = peak / 1024.0 - c.shape.grid_bytes() / 1048576.0;
      std::printf("  %-18s peak RSS grid + %.2f MiB (%s: <= grid + %.0f MiB)\n", name.c_str(),
                  beyond, beyond <= kMostMiBBeyondGrid ? "met" : "missed", kMostMiBBeyondGrid);
    }
  }
}

// Collects each benchmark's mean time per iteration for the ratios.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> peak_kib;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != "mean") continue;
      const std::string name = r.run_name.function_name;
      seconds[name] = r.GetAdjustedRealTime();  // all in milliseconds
      auto it = r.counters.find("peak_rss_kib");
      if (it != r.counters.end()) peak_kib[name] = it->second;
    }
  }
};

// Registers the shape cases of the comma-separated `list`: all, none, or names of kShapes.
// Returns false for a name it does not know.
bool register_shapes(const std::string& list) {
  std::set<std::string> picked;
  std::stringstream names(list);
  for (std::string name; std::getline(names, name, ',');) picked.insert(name);
  const bool all = picked.erase("all") > 0;
  const bool none = picked.erase("none") > 0;
  for (const Shape& shape : kShapes) {
    if (!(all && !none) && !picked.erase(shape.name())) continue;
    // The targets: the smallest two shapes at 1/4 of cat and 1/2 on two processors, the
    // largest at 1/20 and 1/10.
    const bool small = shape.columns * shape.rows * shape.layers <= 40 * 40 * 10;
    const bool large = shape.columns * shape.rows >= 400 * 400;
    const double most = small ? 0.25 : large ? 0.05 : 0;
    const double most_on_two = small ? 0.5 : large ? 0.1 : 0;
    shape_cases.push_back({shape, 1, most, most_on_two, {}, {}});
    if (shape.columns * shape.rows * shape.layers < 40 * 40 * 10) {
      shape_cases.push_back({shape, 2, most, most_on_two, {}, {}});  // the raw style too
    }
  }
  if (!picked.empty()) return false;
  for (std::size_t i = 0; i < shape_cases.size(); ++i) {
    const ShapeCase& c = shape_cases[i];
    const std::string name = "shape_" + c.shape.name() + "_t" + std::to_string(c.shape.times) +
                             "_style" + std::to_string(c.style);
    for (const bool pinned : {false, true}) {
      benchmark::RegisterBenchmark(
          (pinned ? name + "_on_two_processors" : name).c_str(),
          [i, pinned](benchmark::State& s) { ShapePairs(s, shape_cases[i], pinned); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(settings.pairs);
    }
  }
  return true;
}

bool take_option(const char* arg, const char* name, std::string& value) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  value = arg + n + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = {argv[0]};
  std::string shapes = "all";
  for (int i = 1; i < argc; ++i) {
    std::string v;
    if (take_option(argv[i], "--work", v)) {
      settings.work = v;
    } else if (take_option(argv[i], "--grid", v)) {
      std::sscanf(v.c_str(), "%d,%d,%d", &settings.columns, &settings.rows, &settings.layers);
    } else if (take_option(argv[i], "--times", v)) {
      settings.times = std::stoi(v);
    } else if (take_option(argv[i], "--rounds", v)) {
      settings.rounds = std::stoi(v);
    } else if (take_option(argv[i], "--shapes", v)) {
      shapes = v;
    } else if (take_option(argv[i], "--pairs", v)) {
      settings.pairs = std::stoi(v);
    } else if (std::strcmp(argv[i], "--remove-files") == 0) {
      settings.remove_files = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  mkdir(settings.work.c_str(), 0755);
  const int t = settings.times;
  auto reg = [](const char* name, auto fn) {
    benchmark::RegisterBenchmark(name, fn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  };
  reg("regular_style1", [t](benchmark::State& s) { Regular(s, 1, t); });
  reg("regular_style1_twice_the_times", [t](benchmark::State& s) { Regular(s, 1, 2 * t); });
  reg("regular_style2", [t](benchmark::State& s) { Regular(s, 2, t); });
  reg("cat", Cat);
  reg("fifo_style2", Fifo);
  reg("cat_pipe", CatPipe);
  auto convert = [](const char* name, int from, std::vector<std::string> options, bool pinned) {
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& s) { Convert(s, name, from, options, pinned); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(settings.rounds);
  };
  convert("convert_style1_to_2", 1, {}, false);
  convert("convert_style2_to_1", 2, {}, false);
  convert("convert_style1_to_2_on_two_processors", 1, {}, true);
  convert("convert_last_style1", 1, {"--to", "1", "--last"}, false);
  if (!register_shapes(shapes)) {
    std::fprintf(stderr, "finalcon_bench: --shapes takes all, none or shapes among:");
    for (const Shape& shape : kShapes) std::fprintf(stderr, " %s", shape.name().c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }

  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  auto& s = collector.seconds;
  const double grid_mib = 4.0 * settings.columns * settings.rows * settings.layers / (1 << 20);
  const bool other_cases = std::any_of(
      s.begin(), s.end(), [](const auto& entry) { return !entry.first.starts_with("shape_"); });
  if (other_cases) {
    std::printf("\nGrid %dx%dx%d, %d saved times (%.1f MiB of values per saved time)\n",
                settings.columns, settings.rows, settings.layers, t, grid_mib);
  }
  // A ratio line only for the cases that ran (a --benchmark_filter may leave some out).
  auto ratio = [&](const char* text, const char* a, const char* b, bool inverse) {
    if (!s.count(a) || !s.count(b)) return;
    if (inverse) {
      std::printf("%s 1/%.1f\n", text, s[b] / s[a]);
    } else {
      std::printf("%s %.2f\n", text, s[a] / s[b]);
    }
  };
  ratio("regular file, style 1 / cat FILE:       ", "regular_style1", "cat", true);
  ratio("regular file, style 2 / cat FILE:       ", "regular_style2", "cat", true);
  ratio("twice the saved times / once (style 1): ", "regular_style1_twice_the_times",
        "regular_style1", false);
  ratio("FIFO, style 2 / cat FILE | cat:         ", "fifo_style2", "cat_pipe", false);
  for (const auto& [name, kib] : collector.peak_kib) {
    if (alternated.contains(name) || name.starts_with("shape_")) continue;
    std::printf("peak resident memory, %-28s %.1f MiB = grid + %.1f MiB\n", (name + ":").c_str(),
                kib / 1024, kib / 1024 - grid_mib);
  }
  const double layer_mib = 4.0 * settings.columns * settings.rows / (1 << 20);
  for (const auto& [name, r] : alternated) {
    if (r.convert.empty()) continue;
    const double convert = median(r.convert), cp = median(r.cp);
    std::printf("%-38s %7.1f ms, cp FILE COPY %7.1f ms: %.2f x cp (medians of %zu)\n",
                (name + ":").c_str(), 1000 * convert, 1000 * cp, convert / cp, r.convert.size());
    std::printf(
        "  fastest %.1f ms against %.1f ms; peak resident memory %.1f MiB = layer + %.1f "
        "MiB\n",
        1000 * *std::min_element(r.convert.begin(), r.convert.end()),
        1000 * *std::min_element(r.cp.begin(), r.cp.end()), r.peak_kib / 1024.0,
        r.peak_kib / 1024.0 - layer_mib);
  }
  print_shape_table();
  if (settings.remove_files) {
    for (const std::string& name : files_used) unlink(name.c_str());
  }
  return 0;
}
