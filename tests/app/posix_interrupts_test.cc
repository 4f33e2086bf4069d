// The process's interrupts on POSIX, in a child process that the interrupt ends: it removes every
// temporary file that exists when it arrives, whichever unit made it, and none that has taken its
// output's place.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/interrupts.h"
#include "files/layer_records.h"
#include "files/unit.h"
#include "report/units.h"
#include "support/default_interrupts.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// 40 outputs, more than the handler's first table holds; output i is renamed into its place when
// i % 4 == 0, removed after a failure when i % 4 == 1, and still a temporary file otherwise. Two
// later outputs take the slots that finished ones gave back.
constexpr int kOutputs = 40;
constexpr int kLater = 2;
std::string output_name(int i) { return "L" + std::to_string(i) + ".bin"; }
std::string later_name(int j) { return "later" + std::to_string(j) + ".bin"; }
std::string new_bytes(int i) { return "new bytes of output " + std::to_string(i); }
std::string old_bytes(int i) { return "old bytes of output " + std::to_string(i); }

// The child's part: its exit status says which step failed; the interrupt should end it first.
void write_outputs_and_interrupt(const TempDir& dir, int signal_number) {
  default_interrupts();
  const EndingReport fail = [](const Failure&) { _exit(20); };
  std::vector<std::unique_ptr<Unit>> units;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    units.push_back(
        std::make_unique<Unit>(process_disk(), unit::kOutputFile, &process_interrupts()));
    Unit& unit = *units.back();
    unit.open_path(dir.file(name), Style::kRaw, 57);
    if (!write_values_bytes(unit, bytes.data(), bytes.size()).ok()) _exit(10);
    if (!unit.close_transfer(fail)) _exit(11);
  };
  for (int i = 0; i < kOutputs; ++i) write(output_name(i), new_bytes(i));
  for (int i = 0; i < kOutputs; ++i) {
    if (i % 4 == 0) units[i]->finish(fail, RunEnd::kNormal);
    if (i % 4 == 1) units[i]->finish(fail, RunEnd::kFailed);
  }
  for (int j = 0; j < kLater; ++j) write(later_name(j), new_bytes(kOutputs + j));
  kill(getpid(), signal_number);
  sleep(10);
}

TEST(PosixInterrupts, AnInterruptRemovesEveryUnitsTemporaryFileAndNoneInItsPlace) {
  for (int signal_number : kInterrupts) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    TempDir dir;
    for (int i = 0; i < kOutputs; i += 2) write_file(dir.file(output_name(i)), old_bytes(i));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        write_outputs_and_interrupt(dir, signal_number);
      } catch (...) {
        _exit(30);
      }
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    for (const std::string& name : dir.entries()) {
      EXPECT_FALSE(name.starts_with(".fc-")) << name << " is left";
    }
    for (int i = 0; i < kOutputs; ++i) {
      const std::string was = i % 2 == 0 ? old_bytes(i) : std::string(kNoFile);
      EXPECT_EQ(read_file_or_none(dir.file(output_name(i))), i % 4 == 0 ? new_bytes(i) : was)
          << output_name(i);
    }
    for (int j = 0; j < kLater; ++j) EXPECT_FALSE(file_exists(dir.file(later_name(j))));
  }
}

}  // namespace
}  // namespace finalcon
