// What the tool tests share: running a tool, the records of a concentration file (built by
// support/records.h), and a table of malformed files.
//
// The tools under test are this build's, or the Windows tools (ucndump.exe, ucnconvert.exe) of
// another build, started through FINALCON_LAUNCHER (Wine); ucngen, which makes the fixtures, is
// always this build's. A Windows tool writes its standard streams in text mode: its CR LF line
// ends are checked and read as LF, so that the same expectations serve both.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon::tool_fixtures {

using testing::kProgramOnWindows;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::TempDir;

// The text of a Windows tool's stream with its line ends as on POSIX; a line end without its CR
// fails the test.
inline std::string posix_lines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      ADD_FAILURE() << "a line end without CR at " << i << " of: " << text;
    }
    lines += text[i];
  }
  return lines;
}

// A run of a tool under test, through the launcher when it is a Windows tool.
inline ProgramRun tool_run(const std::string& program, const TempDir& dir,
                           const std::vector<std::string>& arguments) {
  ProgramRun run;
  run.directory = dir.path();
  if (std::string(program).ends_with(".exe")) {
    std::istringstream launcher(FINALCON_LAUNCHER);
    for (std::string word; std::getline(launcher, word, '|');) {
      if (run.program.empty()) {
        run.program = word;
      } else {
        run.arguments.push_back(word);
      }
    }
    run.arguments.push_back(program);
  } else {
    run.program = program;
  }
  run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
  return run;
}

// Runs a tool as tool_run() makes it.
inline ProgramResult run_tool_as(const ProgramRun& run, const std::string& program) {
  ProgramResult result = run_program(run);
  if (std::string(program).ends_with(".exe")) {
    result.output = posix_lines(result.output);
    result.error = posix_lines(result.error);
  }
  return result;
}

inline ProgramResult run_tool(const std::string& program, const TempDir& dir,
                              std::vector<std::string> arguments) {
  return run_tool_as(tool_run(program, dir, arguments), program);
}
inline ProgramResult ucngen(const TempDir& dir, std::vector<std::string> arguments) {
  return run_tool(UCNGEN_PROGRAM, dir, std::move(arguments));
}
inline ProgramResult ucndump(const TempDir& dir, std::vector<std::string> arguments) {
  return run_tool(UCNDUMP_PROGRAM, dir, std::move(arguments));
}
inline ProgramResult ucnconvert(const TempDir& dir, std::vector<std::string> arguments) {
  return run_tool(UCNCONVERT_PROGRAM, dir, std::move(arguments));
}

// ucndump --check-restart with `options` on `file`.
inline ProgramResult check_restart(const TempDir& dir, const std::vector<std::string>& options,
                                   const std::string& file) {
  std::vector<std::string> arguments = {"--check-restart"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(file);
  return ucndump(dir, std::move(arguments));
}

// What a failed check prints: each of the `lines` after "not a restart file: ".
inline std::string not_a_restart(const std::string& lines) {
  std::string output;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at) + 1;
    output += "not a restart file: " + lines.substr(at, end - at);
    at = end;
  }
  return output;
}

using testing::float_values;
using testing::framed;
using testing::int32_at;
using testing::real_at;
using testing::uint32_bytes;

// The payload of a layer header of the tool tests: the integers int1, 2 and 3, the time 1.5.
inline std::string header(std::int32_t int1, std::int32_t columns, std::int32_t rows,
                          std::int32_t layer, const std::string& label = "CONCENTRATION   ") {
  return testing::header_payload({.int1 = int1,
                                  .int2 = 2,
                                  .int3 = 3,
                                  .real_bits = std::bit_cast<std::uint32_t>(1.5f),
                                  .label = label,
                                  .columns = columns,
                                  .rows = rows,
                                  .layer = layer});
}

// The payloads of a record-framed file, with the length fields checked and dropped.
inline std::string unframe(const std::string& file) {
  std::string payloads;
  std::size_t at = 0;
  while (at < file.size()) {
    const auto length = static_cast<std::size_t>(int32_at(file, at));
    EXPECT_EQ(int32_at(file, at + kLengthFieldBytes + length), static_cast<std::int32_t>(length))
        << "at " << at;
    payloads += file.substr(at + kLengthFieldBytes, length);
    at += length + static_cast<std::size_t>(framing_bytes(Style::kRecordFramed));
  }
  EXPECT_EQ(at, file.size());
  return payloads;
}

struct Malformed {
  const char* name;
  const char* style;
  std::string bytes;
  const char* columns;
  std::string message;  // after "TOOL: f: "
  // What the file seems to hold, after "; the file looks ", with STYLE for the tool's style
  // option ("--style 1"); empty when it fits what was given.
  std::string looks = "";
};

inline void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

// The whole message of a tool whose style option is `style_option` ("--style", "--from").
inline std::string malformed_message(const Malformed& c, const std::string& style_option) {
  std::string looks = c.looks;
  if (const std::size_t at = looks.find("STYLE"); at != std::string::npos) {
    looks.replace(at, 5, style_option);
  }
  return c.message + (looks.empty() ? "" : "; the file looks " + looks);
}

// Malformed files of a 3 x 2 grid (NCOL given as `columns`, NROW 2) and what a tool says of them.

inline const std::string kPair1 =
    framed(header(1, 3, 2, 1)) + framed(float_values({1, 2, 3, 4, 5, 6}));
inline const std::string kRawPair1 = header(1, 3, 2, 1) + float_values({1, 2, 3, 4, 5, 6});
inline const std::string kHeader2 = framed(header(2, 3, 2, 2));

inline const Malformed kMalformed[] = {
    {"StrayBytesAfterTheLastRecord", "1", kPair1 + "\x01\x02", "3",
     "layer header of pair 2 at offset 84: file ends inside the leading length field (2 of 4 "
     "bytes)"},
    {"HeaderPayloadCutShort", "1", kPair1 + kHeader2.substr(0, 30), "3",
     "layer header of pair 2 at offset 84: file ends after 26 of the record's 44 bytes"},
    {"HeaderWithoutTrailingLength", "1", kPair1 + kHeader2.substr(0, 50), "3",
     "layer header of pair 2 at offset 84: file ends inside the trailing length field"},
    {"LengthFieldsDisagree", "1", kPair1 + kHeader2.substr(0, 48) + uint32_bytes(43), "3",
     "layer header of pair 2 at offset 84: trailing length field 43 disagrees with leading "
     "length field 44"},
    {"HeaderRecordOf40Bytes", "1", framed(header(1, 3, 2, 1).substr(0, 40)), "3",
     "layer header of pair 1 at offset 0: length field says 40 bytes, expected 44 bytes"},
    {"NegativeLength", "1", uint32_bytes(0xFFFFFFF0u) + header(1, 3, 2, 1), "3",
     "layer header of pair 1 at offset 0: negative length field -16"},
    {"ValuesRecordOfTheWrongLength", "1", framed(header(1, 3, 2, 1)) + framed(float_values({1, 2})),
     "3", "layer values of pair 1 at offset 52: length field says 8 bytes, expected 24 bytes"},
    // Not the layer's last pair: a check of the last pairs alone does not find it.
    {"ValuesTrailingLengthDisagrees", "1",
     framed(header(1, 3, 2, 1)) + uint32_bytes(24) + float_values({1, 2, 3, 4, 5, 6}) +
         uint32_bytes(25) + kPair1,
     "3",
     "layer values of pair 1 at offset 52: trailing length field 25 disagrees with leading "
     "length field 24"},
    {"ValuesPayloadCutShort", "1", kPair1 + kHeader2 + uint32_bytes(24) + float_values({1, 2, 3}),
     "3", "layer values of pair 2 at offset 136: file ends after 12 of the record's 24 bytes"},
    {"ValuesRecordMissing", "1", kPair1 + kHeader2, "3",
     "layer values of pair 2 at offset 136: file ends after the layer header"},
    {"HeaderCountsDifferFromTheGivenGrid", "1", kPair1, "4",
     "layer header of pair 1 at offset 0: its grid is 3 columns x 2 rows, not the 4 x 2 given",
     "record-framed (STYLE 1) with 3 x 2 cells"},
    {"RawValuesCutShort", "2", kRawPair1 + header(2, 3, 2, 2) + float_values({1, 2}), "3",
     "layer values of pair 2 at offset 112: file ends after 8 of the record's 24 bytes"},
    {"RawPartialHeaderAtTheEnd", "2", kRawPair1 + "abc", "3",
     "layer header of pair 2 at offset 68: file ends after 3 of the record's 44 bytes"},
    {"RawFileReadWithTheWrongGrid", "2", kRawPair1 + kRawPair1, "2",
     "layer header of pair 1 at offset 0: its grid is 3 columns x 2 rows, not the 2 x 2 given",
     "raw (STYLE 2) with 3 x 2 cells"},
    {"FramedFileReadAsRaw", "2", kPair1, "3",
     "layer header of pair 1 at offset 0: its grid is 538976334 columns x 3 rows, not the 3 x 2 "
     "given",
     "record-framed (STYLE 1) with 3 x 2 cells"},
    {"RawFileReadAsFramed", "1", kRawPair1, "3",
     "layer header of pair 1 at offset 0: length field says 1 bytes, expected 44 bytes",
     "raw (STYLE 2) with 3 x 2 cells"},
};

}  // namespace finalcon::tool_fixtures
