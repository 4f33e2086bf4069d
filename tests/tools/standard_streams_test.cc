// The tools started with standard streams closed: each gives a closed stream the null device
// before it opens a file, so that its listing and its messages never land in a file it opened.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::InputFrom;
using testing::OutputTo;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

using Files = std::map<std::string, std::string>;

struct ToolRun {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  Files before;
  int status;  // with every stream open
};

struct Seen {
  ProgramResult result;
  Files after;
};

Seen run_closed(const ToolRun& tool, int closed) {
  TempDir dir;
  for (const auto& [name, bytes] : tool.before) write_file(dir.file(name), bytes);
  ProgramRun run;
  run.directory = dir.path();
  run.program = tool.program;
  run.arguments = tool.arguments;
  run.input_from = (closed & 1) != 0 ? InputFrom::kClosed : InputFrom::kFile;
  run.output_to = (closed & 2) != 0 ? OutputTo::kClosed : OutputTo::kFile;
  run.error_to = (closed & 4) != 0 ? OutputTo::kClosed : OutputTo::kFile;
  Seen seen{run_program(run), {}};
  for (const std::string& name : dir.entries()) seen.after[name] = read_file(dir.file(name));
  return seen;
}

// Each run with streams closed ends as the run with every stream open does: the same status, the
// same files (no other file left behind), and on the streams still open the same bytes.
TEST(ToolStreams, ClosedStandardStreamsChangeNothingButWhatTheClosedStreamsWouldShow) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kClosedDescriptorsUnderWine);
  using testing::framed;
  using testing::header_payload;
  using testing::pair;
  using testing::saved_header;
  const std::string input = pair(1, saved_header(1, 1, 3, 2), 10) +
                            pair(1, saved_header(2, 1, 3, 2), 20) +
                            pair(1, saved_header(1, 2, 3, 2), 30);
  const std::string cut = input + framed(header_payload(saved_header(2, 2, 3, 2)));
  const std::string old = "the output file before the run";
  const ToolRun tools[] = {
      {"ucndump lists", UCNDUMP_PROGRAM, {"in.ucn", "3", "2"}, {{"in.ucn", input}}, 0},
      {"ucndump reports", UCNDUMP_PROGRAM, {"in.ucn", "3", "2"}, {{"in.ucn", cut}}, 1},
      {"ucnconvert converts",
       UCNCONVERT_PROGRAM,
       {"in.ucn", "out.ucn", "3", "2"},
       {{"in.ucn", input}, {"out.ucn", old}},
       0},
      {"ucnconvert reports",
       UCNCONVERT_PROGRAM,
       {"--last", "in.ucn", "out.ucn", "3", "2"},
       {{"in.ucn", cut}, {"out.ucn", old}},
       1},
      {"ucngen writes", UCNGEN_PROGRAM, {"3", "2", "2", "3", "gen.ucn"}, {}, 0},
  };
  for (const ToolRun& tool : tools) {
    const Seen open = run_closed(tool, 0);
    ASSERT_EQ(open.result.exit_status, tool.status) << tool.name << ": " << open.result.error;
    for (int closed = 1; closed < 8; ++closed) {
      const std::string which = std::string(tool.name) +
                                ", closed:" + ((closed & 1) != 0 ? " 0" : "") +
                                ((closed & 2) != 0 ? " 1" : "") + ((closed & 4) != 0 ? " 2" : "");
      const Seen seen = run_closed(tool, closed);
      EXPECT_EQ(seen.result.exit_status, tool.status) << which;
      EXPECT_EQ(seen.after, open.after) << which;
      EXPECT_EQ(seen.result.output, (closed & 2) != 0 ? "" : open.result.output) << which;
      EXPECT_EQ(seen.result.error, (closed & 4) != 0 ? "" : open.result.error) << which;
    }
  }
}

}  // namespace
}  // namespace finalcon
