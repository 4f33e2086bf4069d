// Faults met by the real program: files in missing or closed directories, files that change
// between their open and their first transfer or between the scan and the final load, a file
// whose reported size is 0, permissions as an unprivileged user, a grid that the address space
// cannot hold, answer lines far longer than the address space. Each shows the message line, the
// exit status and what the output file holds afterwards.

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/sanitized_program.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

const std::string kOutputPrompt = "Enter name of the output file (default is RESTART.UCN): ";
const std::string kGridPrompt = "Enter number of columns, rows and layers: ";

std::string traceback(int statement) { return traceback_at(statement); }

// The exit status of a child that could not set itself up for the run (limits, identity).
constexpr int kChildSetupFailed = 125;

ProgramRun dialogue(const TempDir& dir, const std::string& input_name, int style,
                    const std::string& output_name, const std::string& grid) {
  return file_dialogue(dir.path(), input_name, style, output_name, grid);
}

HeaderFields layer_header(std::int32_t layer) {
  HeaderFields h;
  h.layer = layer;
  return h;
}

void cut(const std::string& path, off_t length) {
  if (truncate(path.c_str(), length) != 0) ADD_FAILURE() << "cannot cut " << path;
}

TEST(Faults, FileInAMissingDirectoryFailsAtItsOpen) {
  struct Case {
    std::string input_name, output_name;
    std::string report;
    std::string not_shown;  // the prompt after the failed open
  };
  const std::vector<Case> cases = {
      {"missing/in.ucn", "out.ucn",
       "No such file or directory (open, errno=2, unit=10).\r\n" + traceback(50), kOutputPrompt},
      {"in.ucn", "missing/out.ucn",
       "No such file or directory (open, errno=2, unit=11).\r\n" + traceback(57), kGridPrompt},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
    ProgramResult r = run_program(dialogue(dir, c.input_name, 1, c.output_name, "3 2 1"));
    EXPECT_EQ(r.exit_status, 12) << c.input_name;
    EXPECT_EQ(r.error, c.report);
    EXPECT_EQ(r.output.find(c.not_shown), std::string::npos) << r.output;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"});
  }
}

// The dialogue comes through a pipe and stops at a prompt; the test changes a file there, after
// the file's open and before its first transfer, and then sends the remaining answers.
TEST(Faults, FileChangedBetweenItsOpenAndItsFirstTransfer) {
  // The dialogue waits for a prompt on the console, which shows it at once.
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  const std::string input = pair(1, layer_header(1), 1) + pair(1, layer_header(2), 7);
  const std::string kGone = "<none>";  // the input file no longer exists
  struct Case {
    std::string name;
    std::string prompt;  // the change happens once this prompt has appeared
    std::function<void(const TempDir&)> change;
    int status;
    std::string report;
    std::string input_after;   // kGone when it was removed
    std::string output_after;  // "<dir>" when the output name is now a directory
  };
  const std::vector<Case> cases = {
      // The input is not created again at its first transfer.
      {"input removed", kOutputPrompt, [](const TempDir& d) { unlink(d.file("in.ucn").c_str()); },
       12, "No such file or directory (CreateFile, errno=2, unit=10).\r\n" + traceback(76), kGone,
       ""},
      {"input cut inside a values record", kOutputPrompt,
       [](const TempDir& d) { cut(d.file("in.ucn"), 52 + 20); }, 12,
       "An endfile record was detected in a READ statement (unit=10).\r\n" + traceback(88),
       input.substr(0, 52 + 20), ""},
      {"input cut inside the first header", kOutputPrompt,
       [](const TempDir& d) { cut(d.file("in.ucn"), 4 + 20); }, 12,
       "An endfile record was detected in a READ statement (unit=10).\r\n" + traceback(76),
       input.substr(0, 4 + 20), ""},
      {"output removed", kGridPrompt, [](const TempDir& d) { unlink(d.file("out.ucn").c_str()); },
       0, "", input, pair(1, layer_header(1), 1) + pair(1, layer_header(2), 7)},
      {"output replaced by a directory", kGridPrompt,
       [](const TempDir& d) {
         unlink(d.file("out.ucn").c_str());
         mkdir(d.file("out.ucn").c_str(), 0755);
       },
       12, "Is a directory (CreateFile, errno=21, unit=11).\r\n" + traceback(95), input, "<dir>"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in.ucn"), input);
    write_file(dir.file("out.ucn"), "old content of the output file");
    ProgramRun run;
    run.directory = dir.path();
    run.input_from = InputFrom::kPipe;
    run.output_to = OutputTo::kConsole;  // written at once, so the prompt shows while it waits
    run.check_directory = false;         // the test itself changes the directory meanwhile
    if (c.prompt == kOutputPrompt) {
      run.input = "in.ucn\n1\n";
      run.rest = "out.ucn\n3 2 2\n";
    } else {
      run.input = "in.ucn\n1\nout.ucn\n";
      run.rest = "3 2 2\n";
    }
    run.wait_for = c.prompt;
    run.on_wait = [&] { c.change(dir); };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(r.error, c.report) << c.name;
    if (c.input_after == kGone) {
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.ucn"}) << c.name;
    } else {
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn"})) << c.name;
      EXPECT_EQ(read_file(dir.file("in.ucn")), c.input_after) << c.name;
    }
    if (c.output_after == "<dir>") {
      struct stat st;
      EXPECT_TRUE(stat(dir.file("out.ucn").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.name;
    } else {
      // A run that ended before its first write leaves the removed output as the open found it.
      EXPECT_EQ(read_file(dir.file("out.ucn")),
                c.output_after.empty() ? "old content of the output file" : c.output_after)
          << c.name;
    }
  }
}

// `count` pairs of a `columns` x `rows` x 3 grid saved at times from `first_time` on, the layers
// in turn; the values' bit patterns hold no zero byte but the highest.
std::string saved_run(int style, std::int32_t columns, std::int32_t rows, int count,
                      std::int32_t first_time) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::int32_t layer = 1 + i % 3, time = first_time + i / 3;
    bytes += pair(style, saved_header(layer, time, columns, rows),
                  0x00404040u + static_cast<std::uint32_t>(layer * 0x10000 + time * 0x1000));
  }
  return bytes;
}

// The restart file of a saved_run() that ends with a whole saved time.
std::string restart_of(int style, std::int32_t columns, std::int32_t rows, int count,
                       std::int32_t first_time) {
  return saved_run(style, columns, rows, 3, first_time + count / 3 - 1);
}

// A file whose reported size is 0 but which reads: a file of /proc, here the program's own
// environment made a concentration file. Its layers are read to where the reads end, as from the
// same bytes in a regular file, also where a values record is passed by its size (layers of a
// transfer buffer or more).
TEST(Faults, FileOfReportedSizeZeroIsReadToWhereItsReadsEnd) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoProcOnWindows);
  for (int style : {1, 2}) {
    for (std::int32_t columns : {64, 100}) {  // layers of 10240 and 20000 bytes
      const std::string file = saved_run(style, columns, 40 + columns / 10, 6, 1);
      // An environment is its entries, each followed by a zero byte.
      ASSERT_EQ(file.back(), '\0');
      std::vector<std::string> entries(1);
      for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == '\0') {
          entries.emplace_back();
        } else {
          entries.back() += file[i];
        }
      }
      TempDir dir;
      const std::string grid = std::to_string(columns) + " " + std::to_string(40 + columns / 10);
      ProgramRun run = dialogue(dir, "/proc/self/environ", style, "out.ucn", grid + " 3");
      run.environment = entries;
      ProgramResult r = run_program(run);
      EXPECT_EQ(r.exit_status, 0) << "style " << style << " columns " << columns << ": " << r.error;
      EXPECT_EQ(read_file(dir.file("out.ucn")), restart_of(style, columns, 40 + columns / 10, 6, 1))
          << "style " << style << " columns " << columns;
    }
  }
}

#if defined(__x86_64__)
// Traces the program, started with PTRACE_TRACEME, up to the entry of its first pread64 of `size`
// bytes; there `change` runs, and the program goes on untraced. False when the program reached its
// exit first (it is left to exit) or could not be traced.
bool change_at_first_read_of(pid_t pid, std::uint64_t size, const std::function<void()>& change) {
  siginfo_t info = {};
  // Not reaped here: the harness waits for the program's end.
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
      info.si_code != CLD_TRAPPED) {
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);  // the stop at the exec
  ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT);
  long deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, 0, deliver) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFSTOPPED(status)) {
      return false;
    }
    deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      ptrace(PTRACE_DETACH, pid, 0, 0);
      return false;
    }
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      user_regs_struct regs;
      ptrace(PTRACE_GETREGS, pid, 0, &regs);
      const bool entry = static_cast<long>(regs.rax) == -ENOSYS;
      if (entry && regs.orig_rax == SYS_pread64 && regs.rdx == size) {
        change();
        ptrace(PTRACE_DETACH, pid, 0, 0);
        return true;
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      deliver = WSTOPSIG(status);  // a signal for the program (a trap is an exec's)
    }
  }
}
#endif

// The file changes while the program stands between the scan and the final load: the real
// program is stopped right before it loads its first final array, and the model runs again (the
// file rewritten with another run's pairs) or the file is cut. The final load finds the final
// pairs changed and the file is read again from its start: the restart file is the changed
// file's, as a sequential scan of it gives, never the old headers over the new values nor an end
// of file that no sequential scan meets. On one processor, so that no helper loads an array early;
// small layers (walked in a view) and large ones (passed).
TEST(Faults, FileRewrittenBetweenTheScanAndTheFinalLoadIsReadAgain) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixTrace);
#if !defined(__x86_64__)
  GTEST_SKIP() << "the syscall's registers are read as on x86-64";
#else
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  int first_cpu = 0;
  while (!CPU_ISSET(first_cpu, &mine)) ++first_cpu;
  // The leak checker cannot run under a tracer.
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string asan_options =
      std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
  struct Change {
    const char* name;
    int pairs, first_time;  // of the file afterwards
  };
  for (const Change change : {Change{"run again", 300, 1000}, Change{"cut", 150, 1}}) {
    for (int style : {1, 2}) {
      for (std::int32_t columns : {20, 100}) {  // layers of 1600 and 40000 bytes
        const std::int32_t rows = columns;
        TempDir dir;
        write_file(dir.file("in.ucn"), saved_run(style, columns, rows, 300, 1));
        const std::string after = saved_run(style, columns, rows, change.pairs, change.first_time);
        ProgramRun run = dialogue(dir, "in.ucn", style, "out.ucn",
                                  std::to_string(columns) + " " + std::to_string(rows) + " 3");
        run.check_directory = false;  // the test rewrites the input
        run.in_child = [&] {
          cpu_set_t one;
          CPU_ZERO(&one);
          CPU_SET(first_cpu, &one);
          setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
          if (sched_setaffinity(0, sizeof one, &one) != 0 ||
              ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(kChildSetupFailed);
          }
        };
        bool changed = false;
        run.while_running = [&](pid_t pid) {
          changed = change_at_first_read_of(pid, static_cast<std::uint64_t>(columns) * rows * 4,
                                            [&] { write_file(dir.file("in.ucn"), after); });
        };
        ProgramResult r = run_program(run);
        if (r.exit_status == kChildSetupFailed) GTEST_SKIP() << "the program cannot be traced here";
        const std::string which = std::string(change.name) + ", style " + std::to_string(style) +
                                  ", columns " + std::to_string(columns);
        ASSERT_TRUE(changed) << which << ": no final array was loaded after the scan";
        EXPECT_EQ(r.exit_status, 0) << which << ": " << r.error;
        EXPECT_EQ(read_file(dir.file("out.ucn")),
                  restart_of(style, columns, rows, change.pairs, change.first_time))
            << which;
      }
    }
  }
#endif
}

// Redirected standard output is passed on when its 8192-byte buffer fills: a failure there is
// reported with the statement of the message whose bytes filled it, here while the style question
// is asked again and again; the run ends before any file is opened.
TEST(Faults, StandardOutputFailingWhenItsBufferFillsMidRun) {
  std::string answers = "in.ucn\n";
  for (int i = 0; i < 100; ++i) answers += "7\n";
  answers += "1\nout.ucn\n1 1 1\n";

  // Where the buffer fills, from the whole output of the same dialogue.
  TempDir reference_dir;
  ProgramRun reference = dialogue(reference_dir, "in.ucn", 1, "out.ucn", "1 1 1");
  reference.input = answers;
  const std::string shown = run_program(reference).output;
  ASSERT_GT(shown.size(), 8192u);
  // Each message's bytes begin with the line end that the message before left pending.
  const std::size_t style_at = shown.rfind("Specify style", 8191) - 2;
  const std::size_t invalid_at = shown.rfind("Invalid file style", 8191) - 2;
  const int statement = style_at > invalid_at ? 30 : 36;

  struct Case {
    OutputTo out;
    std::string text;
  };
  for (const Case& c :
       {Case{OutputTo::kDevice, kDiskFull.inside + ", errno=" + std::to_string(kDiskFull.code)},
        Case{OutputTo::kClosedPipe,
             kClosedPipe.inside + ", errno=" + std::to_string(kClosedPipe.code)}}) {
    TempDir dir;
    ProgramRun run = dialogue(dir, "in.ucn", 1, "out.ucn", "1 1 1");
    run.input = answers;
    run.output_to = c.out;
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 12) << c.text;
    EXPECT_EQ(r.error, "An I/O error was detected in flush (" + c.text + ", unit= 6).\r\n" +
                           traceback(statement));
    EXPECT_TRUE(dir.entries().empty()) << c.text;
  }
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Limits the size of the files the child writes; the program must turn a write past it into a
// failure of its own (the limit's signal would otherwise end it).
void limit_file_size(rlim_t bytes) {
  const rlimit limit = {bytes, bytes};
  // The limit's signal keeps its default action, whatever the test runner left: ending the
  // program is its action unless the program itself ignores it.
  if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    _exit(kChildSetupFailed);
  }
}

// A file size limit makes the output's temporary file refuse its bytes past a point, as a full
// disk would: the flush that reaches it fails, and the end of the failed run removes the temporary
// file, so that an existing output keeps every byte and its permission bits, and a missing one is
// not made. Met while the values are written (statement 96), or at the end of the run for a
// write-out that stayed in the buffer (no traceback line). The captured standard error is a file
// too, so every limit leaves room for the report. The program starts with the signal that the
// limit raises (SIGXFSZ) at its default action, which would kill it: it must ignore the signal
// itself to see the failed write.
TEST(Faults, OutputRefusedPartWayIsLeftAsItWas) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixLimit);
  struct Case {
    int style;
    std::int32_t columns;
    rlim_t limit;
    std::string report;
  };
  const std::string too_large = "File too large (WriteFile, errno=27, unit=11).\r\n";
  const std::vector<Case> cases = {
      {1, 3000, 20000, too_large + traceback(96)},
      {2, 3000, 30001, too_large + traceback(96)},
      {1, 3, 200, too_large},
      {2, 3, 150, too_large},
      {2, 170000, 1000 * 1024, too_large + traceback(96)},  // `ulimit -f 1000`, a 4 MB write-out
  };
  for (const Case& c : cases) {
    // One pair per layer in ascending order, all with the same carried fields: the write-out is
    // exactly the input.
    std::string input;
    for (int layer = 1; layer <= 3; ++layer) {
      HeaderFields h = layer_header(layer);
      h.columns = c.columns;
      input += pair(c.style, h, static_cast<std::uint32_t>(layer * 10000));
    }
    ASSERT_GT(input.size(), c.limit);
    for (bool existed : {true, false}) {
      TempDir dir;
      write_file(dir.file("in.ucn"), input);
      const std::string old_output(input.size() + 1000, 'o');
      if (existed) {
        write_file(dir.file("out.ucn"), old_output);
        chmod(dir.file("out.ucn").c_str(), 0640);
      }
      ProgramRun run =
          dialogue(dir, "in.ucn", c.style, "out.ucn", std::to_string(c.columns) + " 2 3");
      run.output_to = OutputTo::kConsole;  // not a file, so the limit leaves it alone
      run.in_child = [&c] { limit_file_size(c.limit); };
      ProgramResult r = run_program(run);
      EXPECT_EQ(r.signal, 0) << c.limit;
      EXPECT_EQ(r.exit_status, 12) << c.limit;
      EXPECT_EQ(r.error, c.report) << c.limit;
      EXPECT_TRUE(read_file_or_none(dir.file("out.ucn")) == (existed ? old_output : kNoFile))
          << c.limit << (existed ? ", existing output" : ", no output before");
      if (existed) {
        EXPECT_EQ(mode_of(dir.file("out.ucn")), 0640u) << c.limit;
      }
      EXPECT_EQ(dir.entries().size(), existed ? 2u : 1u) << c.limit << ": a file left";
    }
  }
}

// Records larger than the buffer are written straight from the grid, yet the write that meets the
// limit is the one that a buffer filled and passed on in turn would make: here the end-of-run
// flush of the last 3704 bytes (no traceback line), or the flush that the second layer's header
// fills (statement 95). Both inputs hold layer 1 only; layer 2 would be written as zeros. The
// failed run makes no output.
TEST(Faults, LimitMetWhereTheBufferMeetsIt) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixLimit);
  struct Case {
    std::int32_t columns, rows;
    rlim_t limit;
    std::string report;
  };
  const std::string too_large = "File too large (WriteFile, errno=27, unit=11).\r\n";
  const Case cases[] = {
      {50, 50, 16384, too_large},
      {4080, 1, 16000, too_large + traceback(95)},
  };
  for (const Case& c : cases) {
    HeaderFields only = layer_header(1);
    only.columns = c.columns;
    only.rows = c.rows;
    const std::string input = pair(2, only, 7);
    TempDir dir;
    write_file(dir.file("in.ucn"), input);
    ProgramRun run = dialogue(dir, "in.ucn", 2, "out.ucn",
                              std::to_string(c.columns) + " " + std::to_string(c.rows) + " 2");
    run.output_to = OutputTo::kConsole;  // not a file, so the limit leaves it alone
    run.in_child = [&c] { limit_file_size(c.limit); };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 12) << c.limit;
    EXPECT_EQ(r.error, c.report) << c.limit;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"}) << c.limit;
  }
}

// The record-framed style takes no device but the null device: a device as output is refused at
// the first write and a device as input is an empty scan.
TEST(Faults, DevicesInTheRecordFramedStyle) {
  TempDir dir;
  write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
  ProgramResult as_output = run_program(dialogue(dir, "in.ucn", 1, "/dev/full", "3 2 1"));
  EXPECT_EQ(as_output.exit_status, 8);
  EXPECT_EQ(as_output.error,
            "An unformatted I/O statement cannot be executed for a terminal device (unit=11).\r\n" +
                traceback(95));
  write_file(dir.file("out.ucn"), "old restart file");
  ProgramResult as_input = run_program(dialogue(dir, "/dev/zero", 1, "out.ucn", "3 2 2"));
  EXPECT_EQ(as_input.exit_status, 8);
  EXPECT_EQ(as_input.error,
            "An unformatted I/O statement cannot be executed for a terminal device (unit=10).\r\n" +
                traceback(76));
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old restart file");
  ProgramResult to_null = run_program(dialogue(dir, "in.ucn", 1, kNullDevice, "3 2 1"));
  EXPECT_EQ(to_null.exit_status, 0);
  EXPECT_EQ(to_null.error, "");
}

// The tests run as root, for whom no permission bit is a barrier; the program then runs as the
// unprivileged user 65534. A test that already runs unprivileged keeps its own identity.
constexpr uid_t kUnprivileged = 65534;
constexpr int kCannotExecute = 127;  // run_program's exit status when the exec fails

void drop_privileges() {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0) {
    _exit(kChildSetupFailed);
  }
}

// Runs the program unprivileged in a directory that user may write.
ProgramResult run_unprivileged(const TempDir& dir, ProgramRun run) {
  chmod(dir.path().c_str(), 0777);
  run.in_child = drop_privileges;
  return run_program(run);
}

// Why an unprivileged run did not get to the program, if it did not.
std::optional<std::string> not_run(const ProgramResult& r) {
  if (r.exit_status == kChildSetupFailed)
    return "cannot switch to the unprivileged user " + std::to_string(kUnprivileged);
  if (r.exit_status == kCannotExecute)
    return "the unprivileged user " + std::to_string(kUnprivileged) +
           " cannot execute the program: a directory on its path is closed to others";
  return std::nullopt;
}

// An input the user may not read ends the run at the first header read; the existing restart
// file keeps every byte. A file without any permission cannot even be opened; a file the user
// may write but not read opens for writing only and fails the read's permission check.
TEST(Faults, UnreadableInputEndsTheRunAndKeepsTheOldOutput) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoOtherUserUnderWine);
  struct Case {
    mode_t mode;
    std::string report;
  };
  const Case cases[] = {
      {0000, "Permission denied (CreateFile, errno=13, unit=10).\r\n" + traceback(76)},
      {0222, "Permission denied (unit=10).\r\n" + traceback(76)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
    chmod(dir.file("in.ucn").c_str(), c.mode);
    write_file(dir.file("out.ucn"), "old restart file");
    chmod(dir.file("out.ucn").c_str(), 0666);
    ProgramResult r = run_unprivileged(dir, dialogue(dir, "in.ucn", 1, "out.ucn", "3 2 2"));
    if (auto why = not_run(r)) GTEST_SKIP() << *why;
    EXPECT_EQ(r.exit_status, 12) << c.mode;
    EXPECT_EQ(r.error, c.report) << c.mode;
    EXPECT_EQ(read_file(dir.file("out.ucn")), "old restart file") << c.mode;
  }
}

TEST(Faults, OutputThatTheUnprivilegedUserMayNotWrite) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoOtherUserUnderWine);
  struct Case {
    std::string name;
    std::string output_name;
    std::string report;
    bool needs_root;  // to give the output file to another user than the program's
  };
  // out.ucn is root's, mode 0644: it opens for reading only and refuses the first write. A missing
  // file in a directory closed to the user cannot be created at the open.
  const std::vector<Case> cases = {
      {"another user's file", "out.ucn", "Permission denied (unit=11).\r\n" + traceback(95), true},
      {"closed directory", "closed/out.ucn",
       "Permission denied (open, errno=13, unit=11).\r\n" + traceback(57), false},
  };
  std::string skipped;
  for (const Case& c : cases) {
    if (c.needs_root && geteuid() != 0) {
      skipped += " " + c.name;
      continue;
    }
    TempDir dir;
    write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
    chmod(dir.file("in.ucn").c_str(), 0644);
    write_file(dir.file("out.ucn"), "old content");
    chmod(dir.file("out.ucn").c_str(), 0644);
    mkdir(dir.file("closed").c_str(), 0555);
    ProgramResult r = run_unprivileged(dir, dialogue(dir, "in.ucn", 1, c.output_name, "3 2 1"));
    if (auto why = not_run(r)) GTEST_SKIP() << *why;
    EXPECT_EQ(r.exit_status, 12) << c.name;
    EXPECT_EQ(r.error, c.report) << c.name;
    EXPECT_EQ(read_file(dir.file("out.ucn")), "old content") << c.name;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"closed", "in.ucn", "out.ucn"})) << c.name;
  }
  if (!skipped.empty()) GTEST_SKIP() << "needs root to give a file to another user:" << skipped;
}

TEST(Faults, GridBeyondTheAddressSpaceLimitIsTheMemoryShortage) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixLimit);
#ifdef FINALCON_SANITIZED_PROGRAM
  GTEST_SKIP() << "a sanitized program reserves terabytes of shadow address space at its start "
                  "and cannot run under a 64 MiB address-space limit";
#else
  TempDir dir;
  write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
  write_file(dir.file("out.ucn"), "old content");
  // 100,000,000 values pass the grid's size limit but need 400 MB.
  ProgramRun run = dialogue(dir, "in.ucn", 1, "out.ucn", "10000 10000 1");
  run.in_child = [] {
    const rlimit limit = {64u << 20, 64u << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(kChildSetupFailed);
  };
  ProgramResult r = run_program(run);
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.output.ends_with(kGridPrompt + "\r\nSTOP.  NOT ENOUGH MEMORY\r\n")) << r.output;
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
#endif
}

// An answer line of any length is passed over in bounded memory: a name line keeps its first 80
// characters and reads the rest only as far as it is blank, a free-form line what a value or a
// report needs. Under an address-space limit far below the line's length each run ends as the
// same answers with the line cut short do, or with the report of the line.
TEST(Faults, AnswerLinesLongerThanTheAddressSpaceAreReadThrough) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixLimit);
  struct Case {
    const char* what;
    std::string answers;        // with a long line
    std::string short_answers;  // the same with the line cut short, or none
    std::string input_file;
    std::size_t limit;  // address space in bytes
  };
  const std::string name_line(300u << 20, 'a');
  const std::string blanks(32u << 20, ' ');
  const std::string kept_name(80, 'a');  // names the input file
  const std::vector<Case> cases = {
      {"a name line of 300 MB", name_line + "\n2\nout.ucn\n1 1 1\n", "", kept_name, 150u << 20},
      {"a name of 80 characters and 300 MB of blanks",
       kept_name + std::string(300u << 20, ' ') + "\n2\nout.ucn\n1 1 1\n",
       kept_name + "\n2\nout.ucn\n1 1 1\n", kept_name, 150u << 20},
      {"a style answer after 32 MB of blanks",
       "in.ucn\n" + blanks + "2 " + blanks + "\nout.ucn\n1 1 1\n", "in.ucn\n2\nout.ucn\n1 1 1\n",
       "in.ucn", 16u << 20},
      {"a grid answer and 32 MB after it", "in.ucn\n2\nout.ucn\n1,1,1" + blanks + "x\n",
       "in.ucn\n2\nout.ucn\n1,1,1\n", "in.ucn", 16u << 20},
      {"an invalid character after 32 MB of blanks", "in.ucn\n" + blanks + "x\n", "", "in.ucn",
       16u << 20},
  };
  const std::string input = pair(2, saved_header(1, 1, 1, 1), 7);  // one layer of a 1 x 1 grid
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file(c.input_file), input);
    ProgramRun run;
    run.directory = dir.path();
    run.input = c.answers;
    run.input_file = c.input_file;
    run.output_file = "out.ucn";
#ifndef FINALCON_SANITIZED_PROGRAM  // its shadow memory needs terabytes of address space
    run.in_child = [&c] {
      const rlimit limit = {c.limit, c.limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(kChildSetupFailed);
    };
#endif
    const ProgramResult r = run_program(run);
    if (c.what == std::string("a name line of 300 MB")) {
      EXPECT_EQ(r.exit_status, 8);
      EXPECT_EQ(r.error,
                "A file name longer than 80 characters was given; give a shorter name relative "
                "to the model's folder, or both names on the command line: finalcon IN OUT "
                "(unit= 5).\r\n" +
                    traceback(27));
      EXPECT_EQ(dir.entries(), std::vector<std::string>{c.input_file});
      continue;
    }
    if (c.short_answers.empty()) {
      EXPECT_EQ(r.exit_status, 4);
      const std::string position = std::to_string(blanks.size());
      EXPECT_EQ(r.error,
                "Invalid decimal character x was detected (unit= 5).\r\n"
                "(the relative position causing an error in a record = " +
                    position + " )\r\n" + std::string(1024, ' ') + "\r\n" + std::string(1024, ' ') +
                    "?\r\n" + traceback(34));
      EXPECT_EQ(dir.entries(), std::vector<std::string>{c.input_file});
      continue;
    }
    TempDir short_dir;
    write_file(short_dir.file(c.input_file), input);
    run.directory = short_dir.path();
    run.input = c.short_answers;
    run.in_child = nullptr;
    const ProgramResult expected = run_program(run);
    ASSERT_EQ(expected.exit_status, 0) << expected.error;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, expected.output);
    EXPECT_EQ(r.error, expected.error);
    EXPECT_EQ(dir.entries(), short_dir.entries());
    EXPECT_EQ(read_file(dir.file("out.ucn")), read_file(short_dir.file("out.ucn")));
  }
}

}  // namespace
}  // namespace finalcon
