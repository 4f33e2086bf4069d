// Runs the real program as a child process with its standard streams set up as a test asks:
// standard input from a file, a pipe, a console (pseudo-terminal) or not open at all; standard
// output and standard error to files, to the console, to a pipe without reader, to a device or not
// open at all.
//
// The console is one pseudo-terminal in raw mode, so every byte the program writes to it arrives
// unchanged and nothing is echoed; `console` in the result holds what the program wrote there.
//
// Around every run of the program under test the working directory is checked: the run may
// create or write the output file, and nothing else. Every other file in the directory keeps its
// bytes, the input file above all; a missing input file is never created, and no other entry
// appears. A breach fails the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace finalcon::testing {

enum class InputFrom { kFile, kPipe, kConsole, kClosed };
enum class OutputTo { kFile, kConsole, kClosedPipe, kDevice, kClosed };

struct ProgramRun {
  std::string directory;  // working directory of the run
  std::string input;      // the answers
  InputFrom input_from = InputFrom::kFile;
  OutputTo output_to = OutputTo::kFile;
  OutputTo error_to = OutputTo::kFile;
  std::string device = "/dev/full";  // standard output for OutputTo::kDevice
  std::string program;               // default: the program under test
  std::vector<std::string> arguments;
  // The program's whole environment, each entry any bytes but NUL, instead of the test's own.
  std::optional<std::vector<std::string>> environment;
  std::function<void()> in_child;  // runs in the child just before exec (limits, identity)
  // Runs in the test once the program has started, with its process id (to watch it, stop it or
  // send it signals); the run then waits for the program's end as usual.
  std::function<void(pid_t)> while_running;
  int timeout_seconds = 60;
  // Input from a pipe whose writer, the test, keeps it open after `input` until the program has
  // ended (or the time bound has passed), as a caller that waits for the run before it closes.
  bool keep_input_open = false;
  // The names in `directory` of the two files the run may touch; empty when it gets to no open.
  std::string input_file;
  std::string output_file;
  // Only for a test that changes the directory itself while the program runs.
  bool check_directory = true;
  // A dialogue in two parts, for input from a pipe or the console: `input` is sent first; once
  // standard output (a file or the console) shows `wait_for`, `on_wait` runs and `rest` is sent.
  std::string wait_for;
  std::function<void()> on_wait;
  std::string rest;
};

struct ProgramResult {
  int exit_status = -1;  // -1 when the child did not exit normally
  int signal = 0;        // the signal that ended it, if any
  std::string output;    // standard output (OutputTo::kFile)
  std::string error;     // standard error (OutputTo::kFile)
  std::string console;   // everything written to the console
};

ProgramResult run_program(const ProgramRun& run);

// The answers as console lines: each followed by CR LF.
std::string answer_lines(const std::vector<std::string>& answers);

// A run in `directory` whose four answers, one per line, name the two files, the style and the
// grid size ("3 2 1").
ProgramRun file_dialogue(const std::string& directory, const std::string& input_name, int style,
                         const std::string& output_name, const std::string& grid);

// Makes `run` start the program under test (the Windows program under its launcher) through the
// launcher's cmd /c, after `commands` (e.g. "chcp 850 & "), so that what they set for the
// console holds for the program. The run's directory is then not checked afterwards.
void run_in_cmd(ProgramRun& run, const std::string& commands);

// The traceback line of a report from `statement`, with its line end.
std::string traceback_at(int statement);

}  // namespace finalcon::testing
