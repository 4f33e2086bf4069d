// Runs the program and a yardstick command in turn, one round at a time, each through the
// launcher. Each round takes the next order of the commands (every order in turn), so that neither
// always meets the state that the other leaves: the program goes first in every other round. Used
// from the benchmark's one thread.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "processes.h"
#include "results.h"

namespace bench {

class InTurn {
 public:
  // The program reads the answers in the file `answers` and writes to /dev/null.
  InTurn(const std::string& answers, Child yardstick);

  // Runs one round and adds what each command used to `runs`.
  void round(InTurnRuns& runs);

  // Runs `runs` anew, one round for each iteration of `state`, whose time is the program's; then
  // sets the counters program_median_ms, cat_median_ms (the yardstick's) and peak_rss_kib (the
  // program's).
  void rounds(benchmark::State& state, InTurnRuns& runs);

 private:
  enum Role { kProgram, kYardstick };
  Child program_;
  Child yardstick_;
  std::vector<Role> order_;  // this round's
};

}  // namespace bench
