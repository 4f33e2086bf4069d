/*
 * Starts a program with fork and exec, feeds it the answers, gathers its output and exit state,
 * and reports unwanted changes to its directory as test failures. A ProgramRun is filled in first,
 * by hand or by file_dialogue, and run_in_cmd may then rewrite its program and arguments before
 * run_program carries it out. Inside run_program the order matters: snapshot and descriptors
 * first, then the fork, then one loop that sends the rest of the input, drains the console and
 * waits for the end. Output files and the directory are read only after the child has been reaped.
 */
#include "support/program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace finalcon::testing {
namespace {

// Turns a failed setup step into a std::runtime_error, e.g. "openpty failed", so the test stops
// instead of running with half its streams in place.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed");
}

std::string read_and_remove(const std::string& path) {
  std::string bytes = read_file(path);
  unlink(path.c_str());
  return bytes;
}

// A short write resumes at `done`. An error ends the loop and drops the remaining bytes without
// telling the caller.
void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// What a directory holds: each entry's path below it, with a regular file's bytes ("<dir>" for a
// directory, "<other>" for anything else, "<unreadable>" for a file this process cannot read).
using Snapshot = std::map<std::string, std::string>;

// Keys are paths relative to `directory`, so they can be compared with the names in ProgramRun. A
// directory that cannot be opened gives an empty map, and an error during the walk ends it with
// the entries found so far.
Snapshot snapshot(const std::string& directory) {
  namespace fs = std::filesystem;
  Snapshot entries;
  std::error_code error;
  for (fs::recursive_directory_iterator
           it(directory, fs::directory_options::skip_permission_denied, error),
       end;
       it != end; it.increment(error)) {
    if (error) break;
    const std::string name = fs::relative(it->path(), directory).string();
    const fs::file_status status = it->symlink_status();
    if (fs::is_directory(status)) {
      entries[name] = "<dir>";
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream bytes;
      if (in) bytes << in.rdbuf();
      // Copying an empty file sets the fail bit on `bytes`, not on `in`, so it is recorded as an
      // empty string and not as unreadable.
      entries[name] = in ? bytes.str() : "<unreadable>";
    } else {
      entries[name] = "<other>";
    }
  }
  return entries;
}

// Compares in both directions: the first loop finds removed and changed entries, the second finds
// new ones. The output file is skipped in both. ADD_FAILURE does not stop the test, so one run can
// report several differences.
void check_directory_after(const ProgramRun& run, const Snapshot& before) {
  const Snapshot after = snapshot(run.directory);
  for (const auto& [name, bytes] : before) {
    if (name == run.output_file) continue;
    auto now = after.find(name);
    if (now == after.end()) {
      ADD_FAILURE() << "the run removed " << name;
    } else if (now->second != bytes) {
      ADD_FAILURE() << "the run changed " << (name == run.input_file ? "the input file " : "")
                    << name << ": " << bytes.size() << " bytes before, " << now->second.size()
                    << " after";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.contains(name) || name == run.output_file) continue;
    if (name == run.input_file) {
      ADD_FAILURE() << "the run created the input file " << name << " (" << bytes.size()
                    << " bytes)";
    } else {
      ADD_FAILURE() << "the run left a file that was not named: " << name;
    }
  }
}

}  // namespace

std::string answer_lines(const std::vector<std::string>& answers) {
  std::string lines;
  for (const std::string& answer : answers) lines += answer + "\r\n";
  return lines;
}

// The order of the lines is the order of the answers: names "a" and "b", style 1 and grid "3 2 1"
// give "a\n1\nb\n3 2 1\n". The two names are also stored for the directory check, which exempts
// the second.
ProgramRun file_dialogue(const std::string& directory, const std::string& input_name, int style,
                         const std::string& output_name, const std::string& grid) {
  ProgramRun run;
  run.directory = directory;
  run.input = input_name + "\n" + std::to_string(style) + "\n" + output_name + "\n" + grid + "\n";
  run.input_file = input_name;
  run.output_file = output_name;
  return run;
}

// With the launcher "/usr/bin/wine", commands "chcp 850 & " and the program /b/f.exe, the run
// becomes /usr/bin/wine with the arguments cmd, /c and "chcp 850 & Z:\b\f.exe", followed by the
// run's own arguments. Setting run.program is what turns off the directory check in run_program.
void run_in_cmd(ProgramRun& run, const std::string& commands) {
  std::vector<std::string> words;
  std::istringstream launcher(FINALCON_LAUNCHER);
  for (std::string word; std::getline(launcher, word, '|');) words.push_back(word);
  check(!words.empty(), "a launcher for cmd");
  // Wine's drive Z: is the root of the file system.
  std::string program = std::string("Z:") + FINALCON_PROGRAM;
  std::replace(program.begin(), program.end(), '/', '\\');
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  // The launcher quotes a word with a quote in it again, which cmd would not undo: the path goes
  // unquoted.
  check(program.find(' ') == std::string::npos, "a program path without blanks for cmd");
  // `commands` and the path form a single argument, so `commands` must bring its own separator at
  // the end. The run's old arguments are appended here, before the assignment below replaces them.
  arguments.insert(arguments.end(), {"cmd", "/c", commands + program});
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  run.program = words.front();
  run.arguments = std::move(arguments);
}

std::string traceback_at(int statement) {
  return " Error occurs at or near line " + std::to_string(statement) + " of main    \r\n";
}

// Setup errors throw. A program that cannot be started shows up as an exit status instead: 126
// when the directory cannot be entered, 127 when exec fails.
ProgramResult run_program(const ProgramRun& run) {
  TempDir scratch;  // the captured streams live outside the run's directory
  const std::string in_path = scratch.file("stdin");
  const std::string out_path = scratch.file("stdout");
  const std::string err_path = scratch.file("stderr");
  write_file(in_path, run.input);
  const bool check_afterwards =
      run.check_directory && !run.directory.empty() && run.program.empty();
  // Must be taken before the fork, or the program's own changes could already be in it.
  const Snapshot before = check_afterwards ? snapshot(run.directory) : Snapshot{};
  const bool staged = !run.wait_for.empty();

  const bool use_console = run.input_from == InputFrom::kConsole ||
                           run.output_to == OutputTo::kConsole ||
                           run.error_to == OutputTo::kConsole;
  int master = -1, slave = -1;
  if (use_console) {
    check(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
    termios raw;
    check(tcgetattr(slave, &raw) == 0, "tcgetattr");
    // Raw mode also turns off output processing, which could otherwise turn a "\n" from the
    // program into "\r\n". It is set before the fork so that it holds from the first byte.
    cfmakeraw(&raw);
    check(tcsetattr(slave, TCSANOW, &raw) == 0, "tcsetattr");
  }
  int input_pipe[2] = {-1, -1};
  if (run.input_from == InputFrom::kPipe) check(pipe(input_pipe) == 0, "pipe");
  int closed_pipe[2] = {-1, -1};
  if (run.output_to == OutputTo::kClosedPipe || run.error_to == OutputTo::kClosedPipe) {
    check(pipe(closed_pipe) == 0, "pipe");
    close(closed_pipe[0]);  // no reader from the start: every write meets a closed pipe
    closed_pipe[0] = -1;
  }

  // The program under test may need a launcher in front of it (e.g. Wine for finalcon.exe): its
  // words, separated by "|".
  std::vector<std::string> command;
  if (run.program.empty()) {
    std::istringstream launcher(FINALCON_LAUNCHER);
    for (std::string word; std::getline(launcher, word, '|');) command.push_back(word);
    command.push_back(FINALCON_PROGRAM);
  } else {
    command.push_back(run.program);
  }
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    if (use_console) {
      // Only a session leader without a controlling terminal can take one, so setsid has to come
      // before TIOCSCTTY.
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
    }
    auto place = [&](int fd, int target) {
      if (fd != target) dup2(fd, target);
    };
    switch (run.input_from) {
      case InputFrom::kFile:
        place(open(in_path.c_str(), O_RDONLY), 0);
        break;
      case InputFrom::kPipe:
        place(input_pipe[0], 0);
        break;
      case InputFrom::kConsole:
        place(slave, 0);
        break;
      case InputFrom::kClosed:
        break;
    }
    auto place_output = [&](OutputTo to, const std::string& path, int target) {
      switch (to) {
        case OutputTo::kFile:
          place(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), target);
          break;
        case OutputTo::kConsole:
          place(slave, target);
          break;
        case OutputTo::kClosedPipe:
          place(closed_pipe[1], target);
          break;
        case OutputTo::kDevice:
          place(open(run.device.c_str(), O_WRONLY), target);
          break;
        case OutputTo::kClosed:
          break;
      }
    };
    place_output(run.output_to, out_path, 1);
    place_output(run.error_to, err_path, 2);
    // The streams to be closed are closed last: an open above may have got one of their numbers.
    if (run.input_from == InputFrom::kClosed) close(0);
    if (run.output_to == OutputTo::kClosed) close(1);
    if (run.error_to == OutputTo::kClosed) close(2);
    // Drops the originals behind the duplicated streams and the child's copies of the test's own
    // ends. A leftover write end of the input pipe would keep the program from ever seeing end of
    // input.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    if (run.in_child) run.in_child();
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // No value means the test's environment is inherited; an empty list means the program gets no
    // variables at all. Neither exec call searches PATH, so the first word must be a path, and a
    // relative one is resolved after the chdir above.
    if (run.environment) {
      std::vector<char*> envp;
      for (const std::string& entry : *run.environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
      }
      envp.push_back(nullptr);
      execve(argv[0], argv.data(), envp.data());
    } else {
      execv(argv[0], argv.data());
    }
    // Reached only when exec failed. _exit leaves out the exit handlers and stdio buffers that the
    // child copied from the test process.
    _exit(127);
  }

  if (closed_pipe[1] >= 0) close(closed_pipe[1]);
  if (input_pipe[0] >= 0) {
    close(input_pipe[0]);
    // Written after the fork because input larger than the pipe's capacity only fits while the
    // program is reading.
    write_all(input_pipe[1], run.input);
    // Closing the write end is what gives the program end of input. A staged run keeps it open for
    // `rest`.
    if (!staged && !run.keep_input_open) close(input_pipe[1]);
  }

  ProgramResult result;
  if (use_console) {
    close(slave);
    if (run.input_from == InputFrom::kConsole) write_all(master, run.input);
  }
  if (run.while_running) run.while_running(pid);
  // Sends the rest of a dialogue in two parts once standard output shows what it waits for.
  bool waiting = staged;
  auto send_rest_when_due = [&] {
    if (!waiting) return;
    const std::string shown =
        run.output_to == OutputTo::kFile ? read_file(out_path) : result.console;
    if (shown.find(run.wait_for) == std::string::npos) return;
    // Cleared before anything is sent, so `on_wait` and `rest` happen at most once.
    waiting = false;
    if (run.on_wait) run.on_wait();
    if (run.input_from == InputFrom::kPipe) {
      write_all(input_pipe[1], run.rest);
      close(input_pipe[1]);
    } else if (run.input_from == InputFrom::kConsole) {
      write_all(master, run.rest);
    }
  };

  const time_t deadline = time(nullptr) + run.timeout_seconds;
  int status = 0;
  bool exited = false;
  for (;;) {
    send_rest_when_due();
    // Once the child is reaped its process id is no longer valid to wait for, so waitpid is not
    // called again.
    if (!exited) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) exited = true;
    }
    if (use_console) {
      pollfd p = {master, POLLIN, 0};
      // After the exit the poll does not wait. The loop goes on reading until no console data is
      // left, so the program's last output is not lost.
      int ready = poll(&p, 1, exited ? 0 : 10);
      if (ready > 0) {
        char chunk[4096];
        ssize_t n = read(master, chunk, sizeof chunk);
        if (n > 0) {
          result.console.append(chunk, static_cast<std::size_t>(n));
          continue;
        }
      }
      if (exited) break;
    } else if (exited) {
      break;
    } else {
      usleep(2000);
    }
    // Whole seconds are compared with ">", so a limit of 60 ends the run between 60 and 61 seconds
    // after the start. A killed program is reported through `signal`, with exit_status left at -1.
    if (time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      exited = true;
      break;
    }
  }
  if (master >= 0) close(master);
  // The write end is still open in just two cases: the awaited text never came, or an unstaged run
  // asked to keep it open. Otherwise it is closed already, and closing it again could hit a reused
  // descriptor number.
  if ((waiting || (!staged && run.keep_input_open)) && run.input_from == InputFrom::kPipe) {
    close(input_pipe[1]);
  }
  if (waiting) ADD_FAILURE() << "standard output never showed: " << run.wait_for;

  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (run.output_to == OutputTo::kFile) result.output = read_and_remove(out_path);
  if (run.error_to == OutputTo::kFile) result.error = read_and_remove(err_path);
  if (check_afterwards) check_directory_after(run, before);
  return result;
}

}  // namespace finalcon::testing
