// Starting the benchmarked commands as real processes, without a shell, and what each used.
// Used from the benchmark's one thread; a command that cannot be started, or that ends with
// anything but status 0, throws std::runtime_error.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// A command and its standard input and output.
struct Child {
  Child(std::vector<std::string> command, std::string input = "", std::string output = "")
      : argv(std::move(command)), in(std::move(input)), out(std::move(output)) {}
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string in, out;            // files for standard input and output ("" keeps the parent's)
  int in_fd = -1, out_fd = -1;    // or descriptors to put there (-1: none)
};

// Starts `c` with posix_spawn.
pid_t spawn(const Child& c);

// Waits for the child and checks that it succeeded.
void finish(pid_t pid);

// What a command started through the launcher used: the time from its spawn to the end of its
// wait, its processor time (seconds) and its peak resident memory.
struct Used {
  double seconds = 0, user = 0, system = 0;
  long peak_kib = 0;
};

// The file in which the launcher reports each command it ran; set once before the first launch.
void use_launch_report(const std::string& path);

// Starts `c` through the launcher (bench/launch.cc): the peak resident memory of a process that
// this process started itself would be at least this process's own. Only one launched command
// runs at a time: each one's report replaces the last.
pid_t spawn_launched(const Child& c);
Used finish_launched(pid_t pid);

// Both: runs `c` through the launcher and returns what it used.
Used launched(const Child& c);

}  // namespace bench
