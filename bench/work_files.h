// The work directory and the files in it: the concentration files that ucngen generates (each
// only where the disk has room for it), the answers the program reads, and the state of the page
// cache that each run meets. Every file this run makes or uses there is remembered, so that
// --remove-files can take them away. Used from the benchmark's one thread; a step that fails
// throws std::runtime_error.
#pragma once

#include <string>

#include "shape.h"

namespace bench {

// Makes `directory` the work directory (creating it if need be); set once, before anything below.
void use_work_directory(const std::string& directory);

// The path of `leaf` in the work directory, remembered as used.
std::string work_file(const std::string& leaf);

// Makes the file of `shape` in `layout` (a classic style's, or the double-precision stream) ready
// for a case and returns its name. It is generated with ucngen unless a file of the right size is
// there from an earlier run, and begun only when the disk has room for it and 1 GB to spare.
// Then the page cache is warmed with it: the first time in a run its cached pages are dropped
// first and read back by cat, since pages cached as a program wrote them lie in the cache
// otherwise than pages that a read brought in, and how they lie changes the cost of reading the
// file in place several times over. So every run meets the file as a reader of it leaves it in
// the cache.
std::string ready_data_file(const Shape& shape, Layout layout);
// The same for the classic file of `shape` in `style`.
std::string ready_data_file(const Shape& shape, Style style);

// Writes the program's answers: the input file `input`, `style`, the output file out.ucn in the
// work directory and the grid of `shape`; returns the answers' file, for standard input.
std::string answers_file(const std::string& input, Style style, const Shape& shape);

// The builds of the program that the cases run: this build's, and the baseline's or "".
struct Builds {
  std::string program, baseline;
};

// The builds to run. Without a baseline, this build's program where it lies. With the baseline
// `baseline`, copies of both side by side in the work directory, made anew in the same way: two
// files of the same bytes run measurably apart (by up to 3% on a run of 2 ms) according to how
// each came into the page cache (written by the linker, written by cp, read back by a reader).
Builds builds_to_run(const std::string& baseline);

// Writes the work directory's dirty pages to the disk, so that a timed run does not pay for the
// writeback of the runs before it.
void settle();

// Removes every file that this run generated or used.
void remove_used_files();

}  // namespace bench
