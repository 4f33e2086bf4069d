// The command-line form of a run, `finalcon [OPTIONS] IN OUT`: the extraction of the dialogue
// (driver.h: run_extraction: the same scans, checks and write-out, the same warnings and the same
// output's open and ending) without the dialogue. Nothing is read from standard input and nothing
// of the dialogue is written; the layout, the style, the grid and the layer count not given are
// told from IN, and a layout given (--layout classic|double) is checked against a regular IN's
// start. An IN that is no regular file (a pipe, a FIFO) is read as it comes when all that its
// start would tell is given: --style 2 or --layout double, --grid and --layers.
// Every failure is one line on standard error in the command line's words (report/messages.h),
// with the exit status of the same failure in the dialogue; after a restart file was written, one
// line on standard output says what it holds (unless --quiet).
//
// A double-precision stream IN (told by format/file_shape.h's rule), or a classic one with
// --for mf6, gives the double-precision initial-concentration form instead: one record in OUT, or
// with --layered one file per layer (extract/restart_files.h), each written into a temporary file
// and all of them closed before the first is put in its place; the line on standard output is
// then followed by the block of the model's input that reads them.
#pragma once

#include <string>
#include <vector>

#include "app/interrupts.h"
#include "console/streams.h"
#include "files/disk.h"

namespace finalcon {

// Runs the command line `arguments` (those after the program's name, at least one) and returns
// the exit status: 0, 4 after a restart file with warnings, 8 or 12 as the dialogue's failures, 2
// for wrong arguments (with the usage).
int run_command_line(const std::vector<std::string>& arguments, Streams& streams, Disk& disk,
                     Interrupts* interrupts = nullptr);

}  // namespace finalcon
