// The Windows program and tools started without some of their standard handles (CreateProcess
// with null or invalid ones): each gives a missing handle the NUL device before it opens a file,
// so that no message lands in a file it opened (support/missing_streams.h).

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/missing_streams.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::MissingStreamsRun;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A program of this build, found from this test program (FINALCON_BUILD_FROM_TESTS is the build
// directory relative to it).
std::filesystem::path built(const std::string& name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Joined to this test program's own directory, so the result does not depend on the current
  // directory; lexically_normal() folds `..` parts without consulting the disk.
  return (std::filesystem::path(std::wstring(self, length)).parent_path() /
          FINALCON_BUILD_FROM_TESTS / name)
      .lexically_normal();
}

// A handle that the started program inherits.
HANDLE inherited(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE marks the handle as inheritable; without it the started program could not use the handle,
  // even though CreateProcessW is told to pass handles on.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::wstring name = std::filesystem::path(path).make_preferred().wstring();
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Which standard handles a run starts without, and what a missing one is given as.
struct Missing {
  // With all three flags false `handle` goes unused, so a default Missing describes a run with
  // every handle in place.
  bool input = false, output = false, error = false;
  HANDLE handle = nullptr;
};

// What a run leaves behind besides its files: the exit status and the bytes captured from standard
// output and standard error.
struct Ended {
  DWORD status = 0;
  std::string output, error;
  bool operator==(const Ended&) const = default;
};

// Starts `program` with `arguments` in `dir`, `answers` on standard input.
Ended start(const std::filesystem::path& program, const std::wstring& arguments, const TempDir& dir,
            const std::string& answers, const Missing& missing) {
  // The captured streams live apart from `dir`, so that a listing of `dir` shows only the files
  // the program worked on.
  TempDir streams;
  write_file(streams.file("answers"), answers);
  HANDLE in = inherited(streams.file("answers"), GENERIC_READ, OPEN_EXISTING);
  // Both capture files are created even when their handle is withheld, so reading them afterwards
  // gives an empty text for a missing stream.
  HANDLE out = inherited(streams.file("output"), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inherited(streams.file("error"), GENERIC_WRITE, CREATE_ALWAYS);
  EXPECT_TRUE(in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
              err != INVALID_HANDLE_VALUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // Without this flag the three handle fields below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = missing.input ? missing.handle : in;
  startup.hStdOutput = missing.output ? missing.handle : out;
  startup.hStdError = missing.error ? missing.handle : err;
  const std::wstring path = program.wstring();
  // CreateProcessW may write into the command line, hence a string of its own. The quotes keep a
  // path with spaces together as one argument, and `arguments` brings its own leading space.
  std::wstring command = L"\"" + path + L"\"" + arguments;
  const std::wstring directory = std::filesystem::path(dir.path()).make_preferred().wstring();
  PROCESS_INFORMATION started = {};
  Ended ended;
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     directory.c_str(), &startup, &started)) {
    // A run that outlasts a minute is recorded as a failure instead of blocking the tests forever.
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(started.hProcess, &ended.status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << program.string() << ": " << GetLastError();
  }
  // These handles do not share delete access, so the files could not be removed while they are
  // open; they are closed on the failed start too.
  for (HANDLE h : {in, out, err}) CloseHandle(h);
  ended.output = read_file(streams.file("output"));
  ended.error = read_file(streams.file("error"));
  return ended;
}

// The two values differ, so a program that tests for just one of them would miss the other; both
// tests go through the two.
const HANDLE kMissingHandles[] = {nullptr, INVALID_HANDLE_VALUE};

std::string handle_name(HANDLE missing) {
  return missing == nullptr ? ", null handles" : ", invalid handles";
}

// Each listed run is repeated for both kinds of missing handle in a fresh directory. Comparing the
// input and output files afterwards shows whether a stray message landed in either.
TEST(WindowsStandardHandles, MissingHandlesGetTheNulDeviceAndNoMessageReachesAFile) {
  for (HANDLE missing : kMissingHandles) {
    for (const MissingStreamsRun& c : testing::missing_streams_runs()) {
      const std::string which = c.name + handle_name(missing);
      TempDir dir;
      write_file(dir.file("in.ucn"), c.input_file);
      write_file(dir.file("out.ucn"), testing::kOutputFileBefore);
      const Ended r = start(built("finalcon.exe"), L"", dir, testing::kMissingStreamsAnswers,
                            {c.no_input, c.no_output, c.no_error, missing});
      EXPECT_EQ(read_file(dir.file("in.ucn")), c.input_file) << which;
      EXPECT_EQ(read_file(dir.file("out.ucn")), c.output_file) << which;
      EXPECT_EQ(r.status, static_cast<DWORD>(c.status)) << which;
      EXPECT_EQ(r.output, c.no_output ? "" : c.output) << which;
      EXPECT_EQ(r.error, c.no_error ? "" : c.error) << which;
    }
  }
}

// The tools end as with every handle there: the same status and files, and on the handles still
// there the same bytes.
TEST(WindowsStandardHandles, ToolsWithoutHandlesChangeNothingButWhatTheMissingOnesWouldShow) {
  using testing::framed;
  using testing::header_payload;
  using testing::pair;
  using testing::saved_header;
  const std::string input =
      pair(1, saved_header(1, 1, 3, 2), 10) + pair(1, saved_header(1, 2, 3, 2), 20);
  // The two whole pairs are followed by a framed header without the rest of its pair, so the input
  // breaks off inside the third; the cases named `reports` use it.
  const std::string cut = input + framed(header_payload(saved_header(1, 3, 3, 2)));
  struct Tool {
    const char* name;
    const char* program;
    const wchar_t* arguments;
    std::string input;
  };
  const Tool tools[] = {
      {"ucndump lists", "tools/ucndump.exe", L" in.ucn 3 2", input},
      {"ucndump reports", "tools/ucndump.exe", L" in.ucn 3 2", cut},
      {"ucnconvert converts", "tools/ucnconvert.exe", L" in.ucn out.ucn 3 2", input},
      {"ucnconvert reports", "tools/ucnconvert.exe", L" in.ucn out.ucn 3 2", cut},
  };
  using Files = std::map<std::string, std::string>;
  // Collects every file left in the directory by name, so that comparing two maps also reveals a
  // file that was added or removed. An out.ucn exists beforehand even for ucndump, which is not
  // given its name, so a write to it would show.
  auto run = [](const Tool& tool, const Missing& missing, Files& after) {
    TempDir dir;
    write_file(dir.file("in.ucn"), tool.input);
    write_file(dir.file("out.ucn"), testing::kOutputFileBefore);
    const Ended ended = start(built(tool.program), tool.arguments, dir, "", missing);
    for (const std::string& name : dir.entries()) after[name] = read_file(dir.file(name));
    return ended;
  };
  for (const Tool& tool : tools) {
    // The expected results come from the same tool run with all its handles, not from fixed texts.
    Files all_there;
    const Ended reference = run(tool, {}, all_there);
    for (HANDLE missing : kMissingHandles) {
      // Bits 1, 2 and 4 stand for input, output and error, so 1 to 7 covers every combination with
      // something missing: 5 withholds input and error and keeps output.
      for (int bits = 1; bits < 8; ++bits) {
        const Missing m = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, missing};
        const std::string which =
            std::string(tool.name) + ", missing:" + (m.input ? " input" : "") +
            (m.output ? " output" : "") + (m.error ? " error" : "") + handle_name(missing);
        // A new map for each run, since `run` only adds or overwrites entries and a file left from
        // an earlier run would hide its absence.
        Files after;
        const Ended r = run(tool, m, after);
        EXPECT_EQ(after, all_there) << which;
        EXPECT_EQ(r.status, reference.status) << which;
        EXPECT_EQ(r.output, m.output ? "" : reference.output) << which;
        EXPECT_EQ(r.error, m.error ? "" : reference.error) << which;
      }
    }
  }
}

}  // namespace
}  // namespace finalcon
