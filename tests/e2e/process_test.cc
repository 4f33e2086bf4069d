// The real program as a process among others: interrupts during its write-out (of one restart
// file or of one per layer), the processors it may use for its helper threads, and its own symbol
// table for the traceback line.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/default_interrupts.h"
#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/stream_records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// Whether the program has ended, without collecting its status (run_program does that).
bool has_ended(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Waits up to `seconds` for the program's end (run_program then collects it, or kills it when
// it has not ended by its own time limit).
void wait_for_end(pid_t pid, int seconds) {
  const time_t deadline = time(nullptr) + seconds;
  while (!has_ended(pid) && time(nullptr) <= deadline) usleep(1000);
}

std::uint64_t file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Whether `count` bytes at `offset` of the open file all equal `byte`.
bool all_bytes_are(int fd, std::uint64_t offset, std::size_t count, char byte) {
  std::string bytes(count, '\0');
  return pread(fd, bytes.data(), count, static_cast<off_t>(offset)) ==
             static_cast<ssize_t>(count) &&
         bytes == std::string(count, byte);
}

// A raw write-out of 256 MiB, over an older, longer output file of 'o' bytes or where there was
// none: the input holds layer 1 only, so layers 2 to 64 are written as zeros.
constexpr std::int32_t kSide = 1024;
constexpr std::int32_t kLayers = 64;
constexpr std::uint64_t kRestartBytes = kLayers * (44 + 4ull * kSide * kSide);
constexpr std::uint64_t kOldBytes = kRestartBytes + 65536;
constexpr std::size_t kTail = 4096;

// The temporary file in `dir` that the program writes the restart file into, if any.
std::string temporary_in(const TempDir& dir) {
  for (const std::string& name : dir.entries())
    if (name.starts_with(".fc-")) return dir.file(name);
  return "";
}

struct LargeWriteOut {
  TempDir dir;
  std::string output = dir.file("out.ucn");

  explicit LargeWriteOut(bool old_output = true) {
    HeaderFields h;
    h.columns = kSide;
    h.rows = kSide;
    write_file(dir.file("in.ucn"), pair(2, h, 7));
    if (!old_output) return;
    const std::string chunk(1 << 20, 'o');
    std::ofstream out(output, std::ios::binary);
    for (std::uint64_t done = 0; done < kOldBytes; done += chunk.size()) {
      out.write(chunk.data(), static_cast<std::streamsize>(
                                  std::min<std::uint64_t>(chunk.size(), kOldBytes - done)));
    }
  }

  ProgramRun run() const {
    ProgramRun r = file_dialogue(
        dir.path(), "in.ucn", 2, "out.ucn",
        std::to_string(kSide) + " " + std::to_string(kSide) + " " + std::to_string(kLayers));
    r.check_directory = false;  // the files are far too large for its copies; checked here
    r.in_child = default_interrupts;
    return r;
  }

  // Waits for the first bytes of the write-out in the temporary file, stops the program, and
  // tells whether it stopped inside the write-out: the temporary file is not yet whole.
  bool stop_in_write_out(pid_t pid) const {
    const time_t deadline = time(nullptr) + 60;
    std::string temporary;
    while (!has_ended(pid) && time(nullptr) < deadline &&
           ((temporary = temporary_in(dir)).empty() || file_size(temporary) == 0)) {
      usleep(50);
    }
    kill(pid, SIGSTOP);
    // Either the stop or the end of a program that ended first; neither is collected here.
    siginfo_t info = {};
    const bool stopped =
        waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 &&
        info.si_code == CLD_STOPPED;
    return stopped && !temporary_in(dir).empty() && file_size(temporary_in(dir)) < kRestartBytes;
  }
};

// An interrupt during the write-out ends the program at once by that signal: the temporary file
// is removed, and the output is as it was (every old byte, or still missing). A second interrupt
// changes nothing of that.
TEST(Interrupts, DuringTheWriteOutLeaveTheOutputAsItWas) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixSignals);
  struct Case {
    std::vector<int> signals;  // sent together while the program is stopped in its write-out
    bool old_output;
  };
  const std::vector<Case> cases = {
      {{SIGINT}, true},  {{SIGTERM}, true},         {{SIGHUP}, true},
      {{SIGINT}, false}, {{SIGTERM, SIGINT}, true},
  };
  for (const Case& c : cases) {
    const std::string name = "signal " + std::to_string(c.signals.front()) +
                             (c.signals.size() > 1 ? " and another" : "") +
                             (c.old_output ? "" : ", no output before");
    // The program may finish its write-out before the test has stopped it: then it tries again.
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
      LargeWriteOut w(c.old_output);
      ProgramRun run = w.run();
      run.while_running = [&](pid_t pid) {
        caught = w.stop_in_write_out(pid);
        if (caught)
          for (int s : c.signals) kill(pid, s);
        kill(pid, SIGCONT);
      };
      ProgramResult r = run_program(run);
      if (!caught) continue;
      EXPECT_EQ(r.exit_status, -1) << name;
      EXPECT_EQ(r.error, "") << name;
      EXPECT_TRUE(std::find(c.signals.begin(), c.signals.end(), r.signal) != c.signals.end())
          << name << ": " << r.signal;
      EXPECT_EQ(temporary_in(w.dir), "") << name << ": the temporary file is left";
      if (c.old_output) {
        const int fd = open(w.output.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(file_size(w.output), kOldBytes) << name;
        EXPECT_TRUE(all_bytes_are(fd, 0, kTail, 'o')) << name;
        EXPECT_TRUE(all_bytes_are(fd, kOldBytes - kTail, kTail, 'o')) << name;
        close(fd);
      } else {
        EXPECT_FALSE(file_exists(w.output)) << name;
      }
    }
    EXPECT_TRUE(caught) << name << ": the write-out ended three times before it could be stopped";
  }
}

// The program that PATH finds under `name`, or "".
std::string find_in_path(const std::string& name) {
  std::stringstream dirs(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string path = dir + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The options that keep the sanitizer's leak checker, which cannot run under a tracer, out of a
// traced run.
std::string untraced_leaks() {
  const char* asan = getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan ? ":" : "") + "detect_leaks=0";
}

// The process whose parent is `parent` (the program that strace started), or 0 while none is.
pid_t child_of(pid_t parent) {
  DIR* proc = opendir("/proc");
  pid_t found = 0;
  while (const dirent* e = proc && found == 0 ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent) found = static_cast<pid_t>(atoi(e->d_name));
  }
  if (proc) closedir(proc);
  return found;
}

int temporaries_in(const TempDir& dir) {
  int count = 0;
  for (const std::string& name : dir.entries()) count += name.starts_with(".fc-") ? 1 : 0;
  return count;
}

// A layered run writes one temporary file per layer and puts them in their places once all are
// closed. An interrupt while the layers are written removes every temporary file made so far and
// leaves each layer file as it was (a missing one still missing, even when the interrupt comes
// while its creation is tried); one while they take their places leaves the layers already in
// place whole and new, the later ones as they were, and no temporary file either way. The program
// runs under strace, which holds it for a while after each call of one kind, so that the
// interrupt arrives in the middle (the program holds an interrupt over a rename, and over a tried
// creation, itself).
TEST(Interrupts, DuringALayeredRunLeaveEveryLayerFileAsItWasOrWholeNew) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixSignals);
  const std::string strace = find_in_path("strace");
  if (strace.empty()) GTEST_SKIP() << "skipped: strace is not installed";
  constexpr int kLayers = 5;
  constexpr std::int32_t kColumns = 20, kRows = 10;
  std::string input;
  for (int time = 1; time <= 2; ++time) {
    for (int k = 1; k <= kLayers; ++k) {
      input += stream_pair(stream_saved(time, kColumns, kRows, k),
                           static_cast<std::uint64_t>(1000 * time + 10 * k));
    }
  }
  const auto layer_file = [](int k) { return "restart.L" + std::to_string(k) + ".bin"; };
  // The files of a run that nobody interrupts.
  std::vector<std::string> whole_new;
  {
    TempDir dir;
    write_file(dir.file("run.bin"), input);
    ProgramRun run;
    run.directory = dir.path();
    run.arguments = {"--layered", "--quiet", "run.bin", "restart.bin"};
    run.check_directory = false;
    ASSERT_EQ(run_program(run).exit_status, 0);
    for (int k = 1; k <= kLayers; ++k) whole_new.push_back(read_file(dir.file(layer_file(k))));
    ASSERT_EQ(whole_new[0].size(), 52u + 8 * kColumns * kRows);
  }

  // When the interrupt is sent: after the third layer's temporary file is made (held after each
  // write); while layer 3's missing file is tried at its open, which makes it and removes it again,
  // after two temporary files (held after each close); after the second layer's file has taken its
  // place (held after each rename).
  enum class Midway { kThirdLayerWritten, kThirdLayerTried, kSecondLayerInPlace };
  struct Case {
    std::string held;  // the call after which strace holds the program
    Midway midway;
    int signal_number;
  };
  const std::vector<Case> cases = {
      {"writev", Midway::kThirdLayerWritten, SIGINT},
      {"writev", Midway::kThirdLayerWritten, SIGHUP},
      {"close", Midway::kThirdLayerTried, SIGTERM},
      {"rename", Midway::kSecondLayerInPlace, SIGTERM},
      {"rename", Midway::kSecondLayerInPlace, SIGINT},
  };
  for (const Case& c : cases) {
    const bool renames = c.midway == Midway::kSecondLayerInPlace;
    SCOPED_TRACE("held after each " + c.held + ", signal " + std::to_string(c.signal_number));
    TempDir dir;
    write_file(dir.file("run.bin"), input);
    // Layers 1, 2 and 4 have files of an earlier run; 3 and 5 have none.
    std::vector<std::string> before;
    for (int k = 1; k <= kLayers; ++k) {
      before.push_back(k == 3 || k == 5 ? std::string(kNoFile)
                                        : "an earlier run's layer " + std::to_string(k));
      if (before.back() != kNoFile) write_file(dir.file(layer_file(k)), before.back());
    }
    ProgramRun run;
    run.directory = dir.path();
    run.program = strace;
    run.arguments = {"-f",
                     "-q",
                     "-o",
                     "/dev/null",
                     "-e",
                     "trace=" + c.held,
                     "-e",
                     "inject=" + c.held + ":delay_exit=300000",
                     "-e",
                     "signal=none",
                     "-E",
                     untraced_leaks(),
                     FINALCON_PROGRAM,
                     "--layered",
                     "--quiet",
                     "run.bin",
                     "restart.bin"};
    run.check_directory = false;
    run.in_child = default_interrupts;
    bool sent = false;
    run.while_running = [&](pid_t tracer) {
      const time_t deadline = time(nullptr) + 30;
      pid_t program = 0;
      while (!has_ended(tracer) && time(nullptr) < deadline) {
        if (program == 0) program = child_of(tracer);
        bool midway = false;
        switch (c.midway) {
          case Midway::kThirdLayerWritten:
            midway = temporaries_in(dir) >= 3;
            break;
          case Midway::kThirdLayerTried:
            midway = file_exists(dir.file(layer_file(3))) && temporaries_in(dir) >= 2;
            break;
          case Midway::kSecondLayerInPlace:
            midway = read_file_or_none(dir.file(layer_file(2))) == whole_new[1];
            break;
        }
        if (program != 0 && midway) {
          sent = kill(program, c.signal_number) == 0;
          break;
        }
        usleep(1000);
      }
    };
    const ProgramResult r = run_program(run);
    if (r.error.find("ptrace") != std::string::npos)
      GTEST_SKIP() << "strace may not trace here: " << r.error;
    ASSERT_TRUE(sent) << "the run ended before the interrupt: " << r.error;
    EXPECT_EQ(r.exit_status, -1);
    EXPECT_EQ(r.signal, c.signal_number) << r.error;
    EXPECT_EQ(temporaries_in(dir), 0) << "a temporary file is left";
    // In layer order: whole new files, then the files as they were; in the middle of each.
    int renamed = 0;
    for (int k = 1; k <= kLayers; ++k) {
      const std::string now = read_file_or_none(dir.file(layer_file(k)));
      if (now == whole_new[k - 1] && renamed == k - 1) {
        ++renamed;
      } else {
        EXPECT_EQ(now, before[k - 1]) << layer_file(k) << " is neither as it was nor whole new";
      }
    }
    if (renames) {
      EXPECT_GE(renamed, 2);
      EXPECT_LT(renamed, kLayers);
    } else {
      EXPECT_EQ(renamed, 0);
    }
  }
}

// Opens a FIFO's end once the program has opened the other, or gives up when the program ends.
int open_when_the_program_does(const std::string& fifo, int flags, pid_t pid) {
  const time_t deadline = time(nullptr) + 30;
  for (;;) {
    const int fd = open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || has_ended(pid) || time(nullptr) > deadline) return fd;
    usleep(500);
  }
}

// Before the write-out, and while it writes to a pipe that nobody reads, an interrupt is not held:
// it ends the program at once by that signal, and the output file keeps its old content.
TEST(Interrupts, NotHeldBeforeTheWriteOutNorForAnOutputThatIsNoRegularFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixSignals);
  {
    // The program has opened the input FIFO for its first header read: the scan waits for bytes.
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("in.ucn").c_str(), 0644), 0);
    write_file(dir.file("out.ucn"), "old content");
    ProgramRun run = file_dialogue(dir.path(), "in.ucn", 2, "out.ucn", "3 2 1");
    run.in_child = default_interrupts;
    run.timeout_seconds = 10;
    run.while_running = [&](pid_t pid) {
      const int fd = open_when_the_program_does(dir.file("in.ucn"), O_WRONLY, pid);
      EXPECT_GE(fd, 0) << "the program never opened its input";
      kill(pid, SIGINT);
      wait_for_end(pid, 10);
      if (fd >= 0) close(fd);
    };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.signal, SIGINT);
    EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
  }
  {
    // The write-out fills the pipe and waits for a reader to take its bytes.
    TempDir dir;
    HeaderFields h;
    h.columns = kSide;
    h.rows = kSide;
    write_file(dir.file("in.ucn"), pair(2, h, 7));
    ASSERT_EQ(mkfifo(dir.file("out.ucn").c_str(), 0644), 0);
    ProgramRun run = file_dialogue(dir.path(), "in.ucn", 2, "out.ucn",
                                   std::to_string(kSide) + " " + std::to_string(kSide) + " 4");
    run.in_child = default_interrupts;
    run.timeout_seconds = 10;  // a held interrupt would leave it waiting until then
    run.while_running = [&](pid_t pid) {
      const int fd = open(dir.file("out.ucn").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      pollfd p = {fd, POLLIN, 0};
      EXPECT_EQ(poll(&p, 1, 30000), 1) << "the write-out never began";
      usleep(20000);  // the program fills the pipe and waits
      kill(pid, SIGINT);
      wait_for_end(pid, 10);
      close(fd);
    };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.signal, SIGINT);
  }
}

// Helper threads: strace lists every thread the program starts (a clone with CLONE_THREAD), so
// a run on one processor shows whether any helper started at all, which sampling the process's
// threads could miss. The program's own sanitizer runtime, if any, starts no thread without one.
int threads_started(const std::string& trace) {
  std::istringstream lines(read_file(trace));
  int threads = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("CLONE_THREAD") != std::string::npos) ++threads;
  }
  return threads;
}

TEST(Processors, NoHelperThreadStartsOnOneProcessor) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kPosixThreadTrace);
  const std::string strace = find_in_path("strace");
  if (strace.empty()) GTEST_SKIP() << "skipped: strace is not installed";
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  std::vector<int> usable;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &mine)) usable.push_back(cpu);
  }

  // 400 pairs of 20000-byte layers, evenly spaced: a scan that starts helpers where it may (on
  // smaller layers it walks the pairs in place, with no helper at all).
  TempDir dir;
  std::string input;
  for (int time = 1; time <= 200; ++time) {
    for (int layer = 1; layer <= 2; ++layer)
      input += pair(2, saved_header(layer, time, 100, 50), static_cast<std::uint32_t>(time));
  }
  write_file(dir.file("in.ucn"), input);

  for (std::size_t processors : {1, 2}) {
    if (usable.size() < processors) continue;
    TempDir traces;
    ProgramRun run = file_dialogue(dir.path(), "in.ucn", 2, "out.ucn", "100 50 2");
    run.program = strace;
    run.arguments = {"-f",
                     "-q",
                     "-e",
                     "trace=clone,clone3",
                     "-e",
                     "signal=none",
                     "-E",
                     untraced_leaks(),
                     "-o",
                     traces.file("trace"),
                     FINALCON_PROGRAM};
    run.in_child = [&] {
      cpu_set_t only;
      CPU_ZERO(&only);
      for (std::size_t i = 0; i < processors; ++i) CPU_SET(usable[i], &only);
      if (sched_setaffinity(0, sizeof only, &only) != 0) _exit(125);
    };
    ProgramResult r = run_program(run);
    if (r.error.find("Operation not permitted") != std::string::npos &&
        r.error.find("ptrace") != std::string::npos)
      GTEST_SKIP() << "strace may not trace here: " << r.error;
    ASSERT_EQ(r.exit_status, 0) << r.error;
    const std::string trace = read_file(traces.file("trace"));
    ASSERT_NE(trace.find("+++ exited with 0 +++"), std::string::npos) << trace << r.error;
    if (processors == 1) {
      EXPECT_EQ(threads_started(traces.file("trace")), 0) << trace;
    } else {
      EXPECT_GT(threads_started(traces.file("trace")), 0) << "the scan started no helper" << trace;
    }
  }
}

// The traceback line names the routine that the executable's symbol table gives main's address.
// A copy without symbols, and a copy that the program cannot read (execute-only, for a user who
// is not root, for whom every file is readable), write the message line alone.
TEST(TracebackLine, OnlyWhenTheProgramCanReadItsOwnSymbolTable) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoOtherUserUnderWine);
  namespace fs = std::filesystem;
  TempDir programs;
  chmod(programs.path().c_str(), 0755);
  const std::string copy = programs.file("finalcon");
  const std::string stripped = programs.file("finalcon-stripped");
  const std::string unreadable = programs.file("finalcon-unreadable");
  fs::copy_file(FINALCON_PROGRAM, copy);
  fs::copy_file(FINALCON_PROGRAM, unreadable);
  chmod(unreadable.c_str(), 0111);
  ASSERT_EQ(std::system(("objcopy --strip-all '" + copy + "' '" + stripped + "'").c_str()), 0);

  struct Case {
    std::string program;
    bool traceback;
  };
  const std::string message = "An endfile record was detected in a READ statement (unit= 5).\r\n";
  for (const Case& c : {Case{copy, true}, Case{stripped, false}, Case{unreadable, false}}) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    ProgramRun run;
    run.directory = dir.path();
    run.program = c.program;
    run.in_child = [] {
      if (geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(125);
    };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 12) << c.program;
    EXPECT_EQ(r.error, message + (c.traceback ? traceback_at(27) : "")) << c.program;
  }
}

}  // namespace
}  // namespace finalcon
