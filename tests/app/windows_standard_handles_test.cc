// The Windows program started without some of its standard handles (CreateProcess with null or
// invalid ones): it gives each the NUL device before it opens a file, so that no message lands in
// the input file or the output file (support/missing_streams.h).

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/missing_streams.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::MissingStreamsRun;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// finalcon.exe, found from this test program (FINALCON_PROGRAM_FROM_TESTS is relative to it).
std::filesystem::path program() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(std::wstring(self, length)).parent_path() /
          FINALCON_PROGRAM_FROM_TESTS)
      .lexically_normal();
}

// A handle that the started program inherits.
HANDLE inherited(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::wstring name = std::filesystem::path(path).make_preferred().wstring();
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Ended {
  DWORD status = 0;
  std::string output, error;
};

// Starts the program in `dir` with the answers on standard input; a stream the run has missing
// gets `missing` as its handle.
Ended start(const TempDir& dir, const MissingStreamsRun& run, HANDLE missing) {
  TempDir streams;
  write_file(streams.file("answers"), testing::kMissingStreamsAnswers);
  HANDLE in = inherited(streams.file("answers"), GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inherited(streams.file("output"), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inherited(streams.file("error"), GENERIC_WRITE, CREATE_ALWAYS);
  EXPECT_TRUE(in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
              err != INVALID_HANDLE_VALUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = run.no_input ? missing : in;
  startup.hStdOutput = run.no_output ? missing : out;
  startup.hStdError = run.no_error ? missing : err;
  const std::wstring path = program().wstring();
  std::wstring command = L"\"" + path + L"\"";
  const std::wstring directory = std::filesystem::path(dir.path()).make_preferred().wstring();
  PROCESS_INFORMATION started = {};
  Ended ended;
  if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     directory.c_str(), &startup, &started)) {
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(started.hProcess, &ended.status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << program().string() << ": " << GetLastError();
  }
  for (HANDLE h : {in, out, err}) CloseHandle(h);
  ended.output = read_file(streams.file("output"));
  ended.error = read_file(streams.file("error"));
  return ended;
}

TEST(WindowsStandardHandles, MissingHandlesGetTheNulDeviceAndNoMessageReachesAFile) {
  for (HANDLE missing : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    for (const MissingStreamsRun& c : testing::missing_streams_runs()) {
      const std::string which =
          c.name + (missing == nullptr ? ", null handles" : ", invalid handles");
      TempDir dir;
      write_file(dir.file("in.ucn"), c.input_file);
      write_file(dir.file("out.ucn"), testing::kOutputFileBefore);
      const Ended r = start(dir, c, missing);
      EXPECT_EQ(read_file(dir.file("in.ucn")), c.input_file) << which;
      EXPECT_EQ(read_file(dir.file("out.ucn")), c.output_file) << which;
      EXPECT_EQ(r.status, static_cast<DWORD>(c.status)) << which;
      EXPECT_EQ(r.output, c.no_output ? "" : c.output) << which;
      EXPECT_EQ(r.error, c.no_error ? "" : c.error) << which;
    }
  }
}

}  // namespace
}  // namespace finalcon
