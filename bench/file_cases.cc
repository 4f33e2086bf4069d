/*
 * Registers cases that run real commands on a generated file and give the library their times by
 * hand. Most cases go through timed(), which takes the launcher's time or, where that is 0, the
 * time of the whole iteration. Regular switches to InTurn when there is a baseline build and
 * leaves its rounds in in_turn_runs, which the report reads after the runs. The registered
 * functions run long after registration has returned, so they hold copies of their shapes and
 * builds.
 */
#include "file_cases.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "in_turn.h"
#include "processes.h"
#include "work_files.h"

namespace bench {
namespace {

// By case name. The library may call a case several times while it looks for an iteration count;
// InTurn::rounds clears the entry at its start, so the last call's rounds are those that stay.
std::map<std::string, InTurnRuns> in_turn_runs;

// Each iteration's time is the launcher's where `run` reports one, else that of the whole
// iteration as this process sees it.
template <typename Run>
void timed(benchmark::State& state, Run run) {
  // Stays 0 where the runs report no memory; the counter is then left out, and with it the case's
  // memory line in the report.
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

void Regular(benchmark::State& state, const std::string& name, const Shape& shape, Style style,
             const Builds& builds) {
  const std::string in = ready_data_file(shape, style);  // the page cache warm
  const std::string a = answers_file(in, style, shape);
  if (builds.baseline.empty()) {
    timed(state, [&] { return launched(Child({builds.program}, a, "/dev/null")); });
  } else {
    InTurn(a, builds, Child({"/bin/cat", in}, "", "/dev/null")).rounds(state, in_turn_runs[name]);
  }
}

void Fifo(benchmark::State& state, const Shape& shape) {
  const std::string in = ready_data_file(shape, Style::kRaw);
  const std::string fifo = work_file("input.fifo");
  // A FIFO left by an earlier run would make mkfifo fail; when there is none, the failure of
  // unlink does not matter.
  unlink(fifo.c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  const std::string a = answers_file(fifo, Style::kRaw, shape);
  timed(state, [&] {
    // The program first: its open of the FIFO waits for the writer, while a writer's open in a
    // child that has not yet started its program would hold up the spawn itself.
    pid_t program = spawn_launched(Child({FINALCON_PROGRAM}, a, "/dev/null"));
    // Started without the launcher: the report file holds one command's figures, and those wanted
    // here are the program's.
    pid_t feeder = spawn(Child({"/bin/cat", in}, "", fifo));
    Used used = finish_launched(program);
    finish(feeder);
    used.seconds = 0;  // the time is that of both
    return used;
  });
}

void Cat(benchmark::State& state, const Shape& shape) {
  const std::string in = ready_data_file(shape, Style::kRaw);
  timed(state, [&] {
    Used used = launched(Child({"/bin/cat", in}, "", "/dev/null"));
    // Drops cat's memory from the counters, since the report sets each peak it finds there against
    // the grid.
    used.peak_kib = 0;
    return used;
  });
}

void CatPipe(benchmark::State& state, const Shape& shape) {
  const std::string in = ready_data_file(shape, Style::kRaw);
  timed(state, [&] {
    int p[2];
    // Close-on-exec keeps the pipe's own descriptors out of both cats; the copies put on 0 and 1
    // do not carry the flag. Otherwise the second cat would hold a write end of the pipe it reads
    // and never see its end.
    if (pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    Child first({"/bin/cat", in});
    first.out_fd = p[1];
    Child second({"/bin/cat"}, "", "/dev/null");
    second.in_fd = p[0];
    pid_t a = spawn(first), b = spawn(second);
    // This process must let go of the write end before it waits, or the second cat would never
    // reach end of file and finish(b) would hang.
    close(p[0]);
    close(p[1]);
    finish(a);
    finish(b);
    // An empty Used makes timed() take the whole iteration's time and set no memory counter.
    return Used{};
  });
}

}  // namespace

void register_file_cases(const Settings& settings, const Builds& builds) {
  const Shape once = settings.grid(settings.times), twice = settings.grid(2 * settings.times);
  auto reg = [](const std::string& name, auto fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  };
  auto regular = [&](const std::string& name, const Shape& shape, Style style) {
    // Copies everything, the builds too: the references that the outer lambda holds end with this
    // function.
    reg(name, [=](benchmark::State& s) { Regular(s, name, shape, style, builds); });
  };
  regular("regular_style1", once, Style::kRecordFramed);
  regular("regular_style1_twice_the_times", twice, Style::kRecordFramed);
  regular("regular_style2", once, Style::kRaw);
  reg("cat", [=](benchmark::State& s) { Cat(s, once); });
  reg("fifo_style2", [=](benchmark::State& s) { Fifo(s, once); });
  reg("cat_pipe", [=](benchmark::State& s) { CatPipe(s, once); });
}

const std::map<std::string, InTurnRuns>& regular_in_turn() { return in_turn_runs; }

}  // namespace bench
