// Times the program on a large concentration file against the cost of merely reading that file:
//   regular   the program reading a regular file (both styles, and the file with twice the saved
//             times), writing a regular output file;
//   fifo      the program reading the raw file through a FIFO that cat fills;
//   cat       cat FILE > /dev/null, the cost of reading the file once;
//   cat|cat   cat FILE | cat > /dev/null, the cost of moving it through a pipe.
// Every case runs as real processes with the page cache warm. After the runs the ratios are
// printed, with the program's peak resident memory against the size of its grid.
//
//   finalcon_bench [--work=DIR] [--grid=NCOL,NROW,NLAY] [--times=NTIMES] [benchmark flags]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Settings {
  std::string work = "bench-work";
  int columns = 400, rows = 400, layers = 10, times = 100;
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

  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  auto& s = collector.seconds;
  const double grid_mib = 4.0 * settings.columns * settings.rows * settings.layers / (1 << 20);
  std::printf("\nGrid %dx%dx%d, %d saved times (%.1f MiB of values per saved time)\n",
              settings.columns, settings.rows, settings.layers, t, grid_mib);
  auto ratio = [&](const char* a, const char* b) {
    return s.count(a) && s.count(b) ? s[a] / s[b] : 0.0;
  };
  std::printf("regular file, style 1 / cat FILE:        1/%.1f\n",
              1.0 / ratio("regular_style1", "cat"));
  std::printf("regular file, style 2 / cat FILE:        1/%.1f\n",
              1.0 / ratio("regular_style2", "cat"));
  std::printf("twice the saved times / once (style 1):  %.2f\n",
              ratio("regular_style1_twice_the_times", "regular_style1"));
  std::printf("FIFO, style 2 / cat FILE | cat:          %.2f\n", ratio("fifo_style2", "cat_pipe"));
  for (const auto& [name, kib] : collector.peak_kib) {
    std::printf("peak resident memory, %-28s %.1f MiB = grid + %.1f MiB\n", (name + ":").c_str(),
                kib / 1024, kib / 1024 - grid_mib);
  }
  return 0;
}
