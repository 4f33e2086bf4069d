/*
 * Starts commands with posix_spawn, waits for them and reads back what the launcher measured.
 * launched() is spawn_launched() followed by finish_launched(); a caller that needs a second
 * process running meanwhile uses the two halves itself. The path in launch_report is shared by
 * both halves and must be set before the first launch.
 */
#include "processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace bench {
namespace {

std::string launch_report;

}  // namespace

pid_t spawn(const Child& c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added, so a file given along with a descriptor for
  // the same stream takes its place.
  if (c.in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, c.in_fd, 0);
  if (!c.in.empty()) posix_spawn_file_actions_addopen(&actions, 0, c.in.c_str(), O_RDONLY, 0);
  if (c.out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, c.out_fd, 1);
  if (!c.out.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  // These point into c's strings, which outlive the call; the null pointer ends the list.
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // Takes argv[0] as a path, without a search of PATH, and returns the error number itself.
  const int fault = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (fault != 0) throw std::runtime_error("cannot start " + c.argv[0]);
  return pid;
}

void finish(pid_t pid) {
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a benchmarked command failed");
  }
}

void use_launch_report(const std::string& path) { launch_report = path; }

pid_t spawn_launched(const Child& c) {
  Child launch = c;
  launch.argv = {LAUNCH_PROGRAM, launch_report};
  // The launcher gets its report path, then the whole command: LAUNCH_PROGRAM, report, "/bin/cat",
  // file. The redirections copied from `c` apply to the launcher, and the command inherits them.
  launch.argv.insert(launch.argv.end(), c.argv.begin(), c.argv.end());
  return spawn(launch);
}

Used finish_launched(pid_t pid) {
  // Waits first, because the launcher writes its report just before it exits.
  finish(pid);
  std::ifstream report(launch_report);
  long long ns = 0, user_us = 0, system_us = 0;
  Used used;
  if (!(report >> ns >> used.peak_kib >> user_us >> system_us)) {
    throw std::runtime_error("the launcher left no report");
  }
  used.seconds = 1e-9 * static_cast<double>(ns);
  used.user = 1e-6 * static_cast<double>(user_us);
  used.system = 1e-6 * static_cast<double>(system_us);
  return used;
}

Used launched(const Child& c) { return finish_launched(spawn_launched(c)); }

}  // namespace bench
