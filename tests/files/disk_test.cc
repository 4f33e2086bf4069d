// The process's disk seam on the platform of the build (POSIX calls, or Win32 calls under Wine):
// what the file layer relies on from it, and the Windows build's name conversion and texts.

#include "files/disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace finalcon {
namespace {

using namespace finalcon::testing;

std::string read_at(PositionedReader& reader, std::size_t size, std::int64_t offset, int& error) {
  std::string bytes(size, '\0');
  PlatformResult got = reader.read_at(bytes.data(), size, offset);
  error = got.error;
  bytes.resize(static_cast<std::size_t>(got.value));
  return bytes;
}

std::string read_at(Disk& disk, Handle handle, std::size_t size, std::int64_t offset, int& error) {
  std::string bytes(size, '\0');
  PlatformResult got = disk.read_at(handle, bytes.data(), size, offset);
  error = got.error;
  bytes.resize(static_cast<std::size_t>(got.value));
  return bytes;
}

TEST(ProcessDisk, PositionedReadsInsideAtAndPastTheEnd) {
  TempDir dir;
  write_file(dir.file("f"), "abcdef");
  Disk& disk = process_disk();
  PlatformResult opened = disk.open(dir.file("f"), Access::kReadOnly);
  ASSERT_EQ(opened.error, 0);
  int error = -1;
  EXPECT_EQ(read_at(disk, opened.value, 3, 2, error), "cde");
  EXPECT_EQ(error, 0);
  // A read that starts at or past the end is the end of the file, not a failure.
  for (std::int64_t offset : {6, 100}) {
    EXPECT_EQ(read_at(disk, opened.value, 3, offset, error), "") << offset;
    EXPECT_EQ(error, 0) << offset;
  }
  std::unique_ptr<PositionedReader> reader = disk.parallel_reader(opened.value);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(read_at(*reader, 10, 4, error), "ef");
  EXPECT_EQ(read_at(*reader, 10, 6, error), "");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(disk.close(opened.value), 0);
}

TEST(ProcessDisk, OpenKeepsAnExistingFileAndCreatesAMissingOneEmpty) {
  TempDir dir;
  write_file(dir.file("old"), "old");
  Disk& disk = process_disk();
  for (const char* name : {"old", "new"}) {
    PlatformResult opened = disk.open(dir.file(name), Access::kReadWrite);
    ASSERT_EQ(opened.error, 0) << name;
    EXPECT_EQ(disk.length(opened.value).value, name == std::string("old") ? 3 : 0) << name;
    EXPECT_EQ(disk.close(opened.value), 0);
  }
  EXPECT_EQ(read_file(dir.file("old")), "old");
  EXPECT_EQ(read_file(dir.file("new")), "");
}

// Without creating: an existing file opens, a missing one gives the platform's code and stays
// missing, both for transfer (the system's code) and for the look of the open (the runtime's).
TEST(ProcessDisk, OpenWithoutCreatingLeavesAMissingFileMissing) {
  TempDir dir;
  write_file(dir.file("old"), "old");
  Disk& disk = process_disk();
  PlatformResult opened = disk.open(dir.file("old"), Access::kReadOnly, IfMissing::kFail);
  ASSERT_EQ(opened.error, 0);
  EXPECT_EQ(disk.close(opened.value), 0);
  const char* failed_call = "none";
  EXPECT_EQ(disk.open_existing(dir.file("old"), failed_call), 0);

  EXPECT_EQ(disk.open(dir.file("new"), Access::kReadWrite, IfMissing::kFail).error,
            kNoSuchFile.code);
  EXPECT_EQ(disk.error_text(kNoSuchFile.code, ErrorCodes::kSystem), kNoSuchFile.text);
  EXPECT_EQ(disk.open_existing(dir.file("new"), failed_call), kRuntimeNoSuchFile.code);
  EXPECT_STREQ(failed_call, "open");
  EXPECT_EQ(disk.error_text(kRuntimeNoSuchFile.code, ErrorCodes::kRuntime),
            kRuntimeNoSuchFile.text);
  EXPECT_FALSE(file_exists(dir.file("new")));
  EXPECT_EQ(read_file(dir.file("old")), "old");
}

TEST(ProcessDisk, CutLeavesTheFilePositionWhereItWas) {
  TempDir dir;
  Disk& disk = process_disk();
  PlatformResult opened = disk.open(dir.file("f"), Access::kReadWrite);
  ASSERT_EQ(opened.error, 0);
  const ConstBytes digits[] = {{"0123456789", 10}};
  ASSERT_EQ(disk.write(opened.value, digits).value, 10);
  ASSERT_EQ(disk.truncate(opened.value, 4), 0);
  EXPECT_EQ(disk.length(opened.value).value, 4);
  const ConstBytes more[] = {{"xy", 2}};
  ASSERT_EQ(disk.write(opened.value, more).value, 2);
  EXPECT_EQ(disk.close(opened.value), 0);
  EXPECT_EQ(read_file(dir.file("f")), std::string("0123") + std::string(6, '\0') + "xy");
}

TEST(ProcessDisk, AFileWithoutWritePermissionIsNotWritable) {
  TempDir dir;
  write_file(dir.file("f"), "bytes");
  make_read_only(dir.file("f"));
  PathInfo info = process_disk().query(dir.file("f"));
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.kind, FileKind::kRegular);
  EXPECT_FALSE(info.writable);
  EXPECT_TRUE(info.readable);
  EXPECT_EQ(info.length, 5);
}

TEST(ProcessDisk, TheNullDeviceIsKnownByItsName) {
  PathInfo info = process_disk().query(kNullDevice);
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.kind, FileKind::kOther);
  EXPECT_TRUE(info.null_device);
}

TEST(ProcessDisk, ErrorTextsOfBothNumberings) {
  Disk& disk = process_disk();
  EXPECT_EQ(disk.error_text(kRuntimeNoSuchFile.code, ErrorCodes::kRuntime),
            kRuntimeNoSuchFile.text);
  EXPECT_EQ(disk.error_text(kDiskFull.code, ErrorCodes::kSystem), kDiskFull.text);
  EXPECT_EQ(disk.error_text(kAccessDenied.code, ErrorCodes::kSystem), kAccessDenied.text);
#ifdef _WIN32
  // The system has no message for 223; the numbers of the two numberings mean different things.
  EXPECT_EQ(disk.error_text(223, ErrorCodes::kSystem), "Unknown error");
  EXPECT_EQ(disk.error_text(2, ErrorCodes::kSystem), "File not found");
#endif
}

TEST(ProcessDisk, NamesAreUtf8OrElseInTheAnsiCodePage) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX file names are bytes and are taken as they are";
#else
  TempDir dir;
  Disk& disk = process_disk();
  // A file made as an output is: its temporary file put in the place of the name.
  const auto make = [&](const std::string& name) {
    std::string temporary;
    const PlatformResult made = disk.create_temporary(name, temporary);
    ASSERT_EQ(made.error, 0) << name;
    ASSERT_EQ(disk.close(static_cast<Handle>(made.value)), 0);
    ASSERT_EQ(disk.replace(temporary, name), 0) << name;
  };
  make(dir.file("caf\xC3\xA9.ucn"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) / L"caf\u00e9.ucn"));
  // Not UTF-8: the name means what it means to the system's own narrow-character calls.
  const std::string ansi_name = dir.file("na\xEFve.ucn");
  make(ansi_name);
  EXPECT_NE(GetFileAttributesA(ansi_name.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(dir.entries().size(), 2u);
#endif
}

// A file's identity is the same under every name of it and differs between files: what the
// output's open compares with the input's.
TEST(ProcessDisk, IdentityTellsOneFileUnderEveryNameOfIt) {
  TempDir dir;
  Disk& disk = process_disk();
  write_file(dir.file("one.ucn"), "one");
  write_file(dir.file("two.ucn"), "two");
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_hard_link(dir.file("one.ucn"), dir.file("hard.ucn"));
  const FileIdentity one = disk.query(dir.file("one.ucn")).identity;
  ASSERT_TRUE(one.known);
  std::vector<std::string> same = {dir.path() + "/./one.ucn", dir.path() + "/sub/../one.ucn",
                                   dir.file("hard.ucn")};
#ifdef _WIN32
  same.push_back(dir.file("ONE.UCN"));
#else
  std::filesystem::create_symlink("one.ucn", dir.file("soft.ucn"));
  same.push_back(dir.file("soft.ucn"));
#endif
  for (const std::string& name : same) {
    EXPECT_TRUE(disk.query(name).identity.same_file_as(one)) << name;
  }
  EXPECT_FALSE(disk.query(dir.file("two.ucn")).identity.same_file_as(one));
  EXPECT_FALSE(disk.query(dir.file("none.ucn")).identity.same_file_as(one));
}

}  // namespace
}  // namespace finalcon
