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
// Every case runs as real processes with the page cache warm. After the runs the ratios are
// printed (for the convert cases the ratio of the medians), with the peak resident memory of the
// program against the size of its grid and of ucnconvert against one layer.
//
//   finalcon_bench [--work=DIR] [--grid=NCOL,NROW,NLAY] [--times=NTIMES] [--rounds=N]
//                  [benchmark flags]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Settings {
  std::string work = "bench-work";
  int columns = 400, rows = 400, layers = 10, times = 100;
  int rounds = 11;  // of each convert case against cp
} settings;

std::string file_name(int style, int times) {
  return settings.work + "/grid" + std::to_string(settings.columns) + "x" +
         std::to_string(settings.rows) + "x" + std::to_string(settings.layers) + "-t" +
         std::to_string(times) + "-s" + std::to_string(style) + ".ucn";
}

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

// Waits for the child; returns its peak resident memory in KiB.
long finish(pid_t pid) {
  int status;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a benchmarked command failed");
  }
  return usage.ru_maxrss;
}

void make_file(int style, int times) {
  const std::string name = file_name(style, times);
  struct stat st;
  if (stat(name.c_str(), &st) == 0) return;
  Child gen({UCNGEN_PROGRAM, "--style", std::to_string(style), std::to_string(settings.columns),
             std::to_string(settings.rows), std::to_string(settings.layers), std::to_string(times),
             name});
  finish(spawn(gen));
}

std::string answers(const std::string& input, int style) {
  const std::string name = settings.work + "/answers-" + std::to_string(style) + "-" +
                           std::to_string(std::hash<std::string>{}(input)) + ".txt";
  std::ofstream(name) << input << "\n"
                      << style << "\n"
                      << settings.work << "/out.ucn\n"
                      << settings.columns << " " << settings.rows << " " << settings.layers << "\n";
  return name;
}

void read_once(const std::string& name) {
  Child cat({"/bin/cat", name}, "", "/dev/null");
  finish(spawn(cat));
}

template <typename Run>
void timed(benchmark::State& state, Run run) {
  long peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    peak = std::max(peak, run());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (peak > 0) state.counters["peak_rss_kib"] = static_cast<double>(peak);
}

void Regular(benchmark::State& state, int style, int times) {
  make_file(style, times);
  read_once(file_name(style, times));  // warm the page cache
  const std::string a = answers(file_name(style, times), style);
  timed(state, [&] { return finish(spawn(Child({FINALCON_PROGRAM}, a, "/dev/null"))); });
}

void Fifo(benchmark::State& state) {
  make_file(2, settings.times);
  const std::string fifo = settings.work + "/input.fifo";
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  read_once(file_name(2, settings.times));
  const std::string a = answers(fifo, 2);
  timed(state, [&] {
    // The program first: its open of the FIFO waits for the writer, while a writer's open in a
    // child that has not yet started its program would hold up the spawn itself.
    pid_t program = spawn(Child({FINALCON_PROGRAM}, a, "/dev/null"));
    pid_t feeder = spawn(Child({"/bin/cat", file_name(2, settings.times)}, "", fifo));
    long peak = finish(program);
    finish(feeder);
    return peak;
  });
}

void Cat(benchmark::State& state) {
  make_file(2, settings.times);
  read_once(file_name(2, settings.times));
  timed(state, [&] {
    finish(spawn(Child({"/bin/cat", file_name(2, settings.times)}, "", "/dev/null")));
    return 0L;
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
    return 0L;
  });
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  if (pinned) {
    pin.emplace();
    if (!pin->pinned()) {
      state.SkipWithError("cannot keep the runs on processors 0 and 1");
      return;
    }
  }
  std::vector<std::string> command = {UCNCONVERT_PROGRAM, "--from", std::to_string(from)};
  command.insert(command.end(), options.begin(), options.end());
  for (const std::string& a : {in, settings.work + "/converted.ucn",
                               std::to_string(settings.columns), std::to_string(settings.rows)}) {
    command.push_back(a);
  }
  Alternated& result = alternated[name];
  result = {};
  for (auto _ : state) {
    settle();
    auto start = std::chrono::steady_clock::now();
    finish(spawn(Child({"/bin/cp", in, settings.work + "/copied.ucn"})));
    result.cp.push_back(seconds_since(start));
    settle();
    start = std::chrono::steady_clock::now();
    result.peak_kib = std::max(result.peak_kib, finish(spawn(Child(command))));
    result.convert.push_back(seconds_since(start));
    state.SetIterationTime(result.convert.back());
  }
  state.counters["cp_median_ms"] = 1000 * median(result.cp);
  state.counters["convert_median_ms"] = 1000 * median(result.convert);
  state.counters["peak_rss_kib"] = static_cast<double>(result.peak_kib);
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

bool take_option(const char* arg, const char* name, std::string& value) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  value = arg + n + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = {argv[0]};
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

  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  auto& s = collector.seconds;
  const double grid_mib = 4.0 * settings.columns * settings.rows * settings.layers / (1 << 20);
  std::printf("\nGrid %dx%dx%d, %d saved times (%.1f MiB of values per saved time)\n",
              settings.columns, settings.rows, settings.layers, t, grid_mib);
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
    if (alternated.contains(name)) continue;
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
  return 0;
}
