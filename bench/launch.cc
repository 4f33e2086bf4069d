// finalcon_bench_launch: starts one command for the benchmark and reports what it used.
//
//   finalcon_bench_launch REPORT PROGRAM [ARG...]
//
// Starts PROGRAM with posix_spawn, with this process's standard streams, processors and
// environment, waits for it and writes one line to REPORT:
//   <nanoseconds from the spawn to the end of the wait> <ru_maxrss KiB> <user us> <system us>
// It exits with 0 when PROGRAM exited with 0, else with 1.
//
// Why a process in between: Linux counts into a process's peak resident memory the peak of the
// memory it leaves at its exec, and a process that posix_spawn starts leaves its parent's memory
// (it shares it until the exec). Started by the benchmark itself, a small program would show the
// benchmark's peak. This process is small and linked statically, so the peak that its child shows
// is the child's own wherever the child grows beyond this process's few hundred KiB.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: finalcon_bench_launch REPORT PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  int status;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  std::FILE* report = std::fopen(argv[1], "w");
  if (!report ||
      std::fprintf(report, "%lld %ld %lld %lld\n", ns, usage.ru_maxrss,
                   usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec,
                   usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec) < 0 ||
      std::fclose(report) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
