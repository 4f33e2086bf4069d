// The benchmark's settings and its command line (see finalcon_bench.cc for the options).
// Plain data, read once by main before any case is registered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shape.h"

namespace bench {

struct Settings {
  std::string work = "bench-work";  // the directory of the generated files
  int columns = 400, rows = 400, layers = 10, times = 100;
  int rounds = 11;             // of each convert case against cp
  int pairs = 31;              // of each shape case: runs of the program, each with a run of cat
  std::string shapes = "all";  // the shape cases: all, none or names of shapes, comma-separated
  std::string baseline;        // a second build of the program to run in turn with it, or ""
  bool remove_files = false;

  // The grid of the regular, FIFO, cat and convert cases, with `saved_times` saved times.
  Shape grid(int saved_times) const { return {columns, rows, layers, saved_times}; }
};

// What the command line asks: the settings and the arguments left for the benchmark library
// (argv[0] first; the pointers are argv's).
struct CommandLine {
  Settings settings;
  std::vector<char*> rest;
};

// Reads the benchmark's own options out of the command line. On an option that names no usable
// value (a --baseline that is not a program this process may run) it writes why to standard
// error and returns nothing.
std::optional<CommandLine> read_command_line(int argc, char** argv);

}  // namespace bench
