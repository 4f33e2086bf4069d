// Runs the program, the baseline build (when there is one) and a yardstick command in turn, one
// round at a time, each through the launcher. Each round takes the next order of the commands
// (every order in turn), so that none of them always meets the state that another leaves: with two
// commands the program goes first in every other round. Used from the benchmark's one thread.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "processes.h"
#include "results.h"
#include "work_files.h"

namespace bench {

// Registers with the benchmark library the case `name` of `rounds` iterations, each timed by the
// case itself (in milliseconds), that `run` runs.
void register_rounds(const std::string& name, int rounds,
                     std::function<void(benchmark::State&)> run);

class InTurn {
 public:
  // The program and the baseline (none where builds.baseline is "") each read the answers in the
  // file `answers` and write to /dev/null.
  InTurn(const std::string& answers, const Builds& builds, Child yardstick);
  // `program`, `other` in the baseline's place and `yardstick`: another pair of commands to
  // compare, such as the command-line form and the dialogue of one build.
  InTurn(Child program, Child other, Child yardstick);
  // `program` and `yardstick` alone, as the program without a baseline.
  InTurn(Child program, Child yardstick);

  // Runs one round and adds what each command used to `runs`.
  void round(InTurnRuns& runs);

  // Runs `runs` anew, one round for each iteration of `state`, whose time is the program's; then
  // sets the counters program_median_ms, cat_median_ms (the yardstick's), baseline_median_ms
  // (with a baseline) and peak_rss_kib (the program's).
  void rounds(benchmark::State& state, InTurnRuns& runs);

 private:
  enum Role { kProgram, kBaseline, kYardstick };
  Child program_;
  std::optional<Child> baseline_;
  Child yardstick_;
  std::vector<Role> order_;  // this round's
};

}  // namespace bench
