// What the platform says, as the tests expect it, in one place for both platforms: the error
// codes that tests inject or meet, the texts that failure lines show for them, and the name of
// the null device. On Windows the codes are the system's (GetLastError) and the texts its
// messages; on POSIX both are errno's. The C runtime's errno (the "open" and "close" at the
// creation of a missing file, or of a missing input) is the same on both.
//
// The texts are those of the program under test: this build's own, or, in the end-to-end tests
// against the Windows program (FINALCON_PROGRAM_ON_WINDOWS), those that Wine gives it.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace finalcon::testing {

struct PlatformError {
  int code;
  std::string text;    // as a failure line begins with it
  std::string inside;  // as it stands inside a line: in lower case
};

#if defined(_WIN32) || defined(FINALCON_PROGRAM_ON_WINDOWS)
inline constexpr bool kProgramOnWindows = true;
inline const PlatformError kIoError = {31, "General failure", "general failure"};
inline const PlatformError kAccessDenied = {5, "Access denied", "access denied"};
inline const PlatformError kDiskFull = {112, "Disk full", "disk full"};
// Standard output to a pipe without a reader (Wine's code; Windows itself gives 232).
inline const PlatformError kClosedPipe = {233, "Pipe not connected", "pipe not connected"};
// Opening a directory as a file.
inline const PlatformError kOpenDirectory = kAccessDenied;
// Opening a file that does not exist, without creating it.
inline const PlatformError kNoSuchFile = {2, "File not found", "file not found"};
inline const std::string kNullDevice = "NUL";
#else
inline constexpr bool kProgramOnWindows = false;
inline const PlatformError kIoError = {5, "Input/output error", "input/output error"};
inline const PlatformError kAccessDenied = {13, "Permission denied", "permission denied"};
inline const PlatformError kDiskFull = {28, "No space left on device", "no space left on device"};
inline const PlatformError kClosedPipe = {32, "Broken pipe", "broken pipe"};
inline const PlatformError kOpenDirectory = {21, "Is a directory", "is a directory"};
inline const PlatformError kNoSuchFile = {2, "No such file or directory",
                                          "no such file or directory"};
inline const std::string kNullDevice = "/dev/null";
#endif

// The C runtime's error numbers, alike on both platforms.
inline const PlatformError kRuntimeIoError = {5, "Input/output error", "input/output error"};
inline const PlatformError kRuntimeNoSuchFile = {2, "No such file or directory",
                                                 "no such file or directory"};

// Why a test of the real program does not run against the Windows program under Wine.
inline constexpr const char* kNoConsoleUnderWine =
    "a Wine console re-renders what the program writes to a pseudo-terminal (escape sequences, a "
    "leading CR dropped), so the console's bytes cannot be checked under Wine";
inline constexpr const char* kPosixLimit =
    "resource limits (setrlimit) are POSIX limits of the process; the Windows program has none";
inline constexpr const char* kNoOtherUserUnderWine =
    "Wine runs only as the owner of its prefix (on Windows a file's permission is its read-only "
    "attribute, which other tests show; the symbol table of finalcon.exe gives the traceback line "
    "of every other end-to-end test)";
inline constexpr const char* kNoFifoOnWindows = "a FIFO is a POSIX file kind that Windows lacks";
inline constexpr const char* kPosixSignals =
    "interrupts are POSIX signals sent to the program's process; the Windows program gets console "
    "control events instead, which cannot be sent to it under Wine from here";
inline constexpr const char* kClosedDescriptorsUnderWine =
    "Wine gives a program started with a descriptor closed a handle of its own for that stream "
    "(a closed descriptor 0 becomes Wine's connection to its server, 1 and 2 handles whose writes "
    "fail), not a missing one; app/windows_standard_handles_test.cc starts finalcon.exe and the "
    "tools without standard handles instead";
inline constexpr const char* kNoProcOnWindows =
    "the files of /proc, whose reported size is 0 although they read, are Linux's";
inline constexpr const char* kPosixTrace =
    "the program is stopped at one of its system calls by tracing its process (ptrace), which "
    "does not reach the Windows program inside Wine's own process";
inline constexpr const char* kPosixThreadTrace =
    "the helper threads are counted by tracing the program's process with strace, which sees "
    "Wine's own threads as well";

}  // namespace finalcon::testing

// Skips the rest of a test of the real program when that program is the Windows one.
#define FINALCON_SKIP_FOR_WINDOWS_PROGRAM(why) \
  if (::finalcon::testing::kProgramOnWindows) GTEST_SKIP() << (why)
