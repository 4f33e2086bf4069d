// The scan's helper threads hold every signal sent to the process from outside, so that an
// interrupt reaches the thread that owns the units; a fault's signal still reaches the helper.

#include "scan/helper_threads.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "scan/read_ahead.h"
#include "support/forwarding_disk.h"
#include "support/temp_dir.h"
#endif

namespace finalcon {
namespace {

#ifndef _WIN32
using namespace finalcon::testing;

constexpr int kFromOutside[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE};
constexpr int kFaults[] = {SIGBUS, SIGSEGV, SIGFPE, SIGILL};

TEST(HelperThreads, AHelperHoldsTheSignalsFromOutsideAndNotThoseOfAFault) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  sigset_t helpers = {};
  std::thread helper =
      start_helper_thread([&helpers] { pthread_sigmask(SIG_BLOCK, nullptr, &helpers); });
  helper.join();
  for (int s : kFromOutside) EXPECT_EQ(sigismember(&helpers, s), 1) << "signal " << s;
  for (int s : kFaults) EXPECT_EQ(sigismember(&helpers, s), 0) << "signal " << s;
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int s = 1; s < 32; ++s) {
    EXPECT_EQ(sigismember(&after, s), sigismember(&before, s)) << "the starter's signal " << s;
  }
}

// The blocked signals of every thread of this process, by thread id, from /proc/self/task.
std::map<std::string, std::uint64_t> blocked_signals_of_threads() {
  std::map<std::string, std::uint64_t> blocked;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* e = tasks ? readdir(tasks) : nullptr) {
    if (e->d_name[0] == '.') continue;
    std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("SigBlk:"))
        blocked[e->d_name] = std::stoull(line.substr(7), nullptr, 16);
    }
  }
  if (tasks) closedir(tasks);
  return blocked;
}

TEST(HelperThreads, TheReadAheadsHelpersHoldTheInterrupts) {
  TempDir dir;
  // More windows than the ring holds: the helpers wait for the scan, alive, once it is full.
  constexpr std::int64_t kLength = std::int64_t{1} << 26;
  write_file(dir.file("in.ucn"), "x");
  ASSERT_EQ(truncate(dir.file("in.ucn").c_str(), kLength), 0);
  Disk& disk = process_disk();
  const auto handle = static_cast<Handle>(disk.open(dir.file("in.ucn"), Access::kReadOnly).value);
  const std::unique_ptr<PositionedReader> reader = disk.parallel_reader(handle);
  // A thread started and ended first: a thread that a runtime starts with the first one (the
  // thread sanitizer's) is there before the threads are counted.
  std::thread([] {}).join();
  const auto before = blocked_signals_of_threads();
  std::map<std::string, std::uint64_t> helpers;
  {
    ReadAhead ahead(*reader, kLength, {64, 2, 0, 1});
    unsigned char window[64];
    PlatformResult got;
    ahead.take(5, window, got);  // the first two fills give the spacing, and the helpers start
    ahead.take(1005, window, got);
    // A new thread holds every signal until it has set the mask it starts with: looked at again
    // for a while until neither holds the fault's.
    const auto fault_held = [](std::uint64_t mask) {
      return (mask & (std::uint64_t{1} << (SIGBUS - 1))) != 0;
    };
    for (int tries = 0; tries < 200; ++tries) {
      helpers.clear();
      bool settled = true;
      for (const auto& [id, mask] : blocked_signals_of_threads()) {
        if (before.contains(id)) continue;
        helpers[id] = mask;
        settled = settled && !fault_held(mask);
      }
      if (settled && helpers.size() == 2) break;
      usleep(10000);
    }
  }
  disk.close(handle);
  ASSERT_EQ(helpers.size(), 2u);
  for (const auto& [id, mask] : helpers) {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      EXPECT_NE(mask & (std::uint64_t{1} << (s - 1)), 0u) << "thread " << id << ", signal " << s;
    }
    EXPECT_EQ(mask & (std::uint64_t{1} << (SIGBUS - 1)), 0u) << "thread " << id;
  }
}
#endif

}  // namespace
}  // namespace finalcon
