/*
 * Prints records through ConsoleOutput into fake streams and compares the exact bytes that reach
 * standard output. The line end of the last record stays pending until the next print,
 * end_pending_line or finish writes it, so the expected bytes depend on the order of these calls.
 */
#include "console/console_output.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "report/failure.h"
#include "support/fake_streams.h"

namespace finalcon {
namespace {

using testing::FakeStreams;

struct OutputFixture : ::testing::Test {
  // The members are built in this order because each takes the one before it. A test can still set
  // console[1] in its body, since the stream is judged at first use and not at construction.
  FakeStreams streams;
  Console console{streams};
  ConsoleOutput output{console};
};

TEST_F(OutputFixture, RedirectedOutputDropsTheControlColumnAndDefersLineEnds) {
  output.print({" Title line", ""}, 1);
  EXPECT_EQ(streams.output(), "");  // nothing passed on before the end of the run
  output.print({" Prompt: "}, 2);
  output.print({" First;", " second: "}, 3);
  EXPECT_EQ(output.finish(), std::nullopt);
  EXPECT_EQ(streams.output(), "Title line\r\n\r\nPrompt: \r\nFirst;\r\nsecond: \r\n");
}

TEST_F(OutputFixture, ConsoleStartsEachLineWithCarriageReturnAndWritesAtOnce) {
  streams.console[1] = true;
  output.print({" Title line", ""}, 1);
  EXPECT_EQ(streams.output(), "\rTitle line\r\n");
  EXPECT_TRUE(output.line_end_pending());
  // This print ends the pending line itself and puts no carriage return before its text; after
  // end_pending_line has done so, the next record starts with one.
  output.print({" Prompt: "}, 2);
  EXPECT_EQ(streams.output(), "\rTitle line\r\n\r\nPrompt: ");
  output.end_pending_line(3);
  output.print({" Next"}, 4);
  EXPECT_EQ(streams.output(), "\rTitle line\r\n\r\nPrompt: \r\n\rNext");
}

TEST_F(OutputFixture, EmptyRecordEndedBySlashGivesExactlyOneEmptyLine) {
  // After a pending prompt: the pending line end, then the empty line.
  output.print({" Prompt: "}, 1);
  output.print({"", " Error: text", "        tail."}, 2);
  output.finish();
  EXPECT_EQ(streams.output(), "Prompt: \r\n\r\nError: text\r\n       tail.\r\n");
}

TEST_F(OutputFixture, EmptyRecordEndedBySlashOnConsoleWithNothingPending) {
  streams.console[1] = true;
  output.print({"", " Error"}, 1);
  EXPECT_EQ(streams.output(), "\r\n\rError");
}

TEST_F(OutputFixture, ConsoleIsJudgedOnceAtFirstUse) {
  output.print({" a"}, 1);
  output.print({" b"}, 1);
  output.finish();
  EXPECT_EQ(streams.console_checks[1], 1);
}

TEST_F(OutputFixture, FullBufferIsPassedOnByTheMessageThatFillsIt) {
  // A record gives 999 characters and a CR LF, the last one still pending: eight make 8006 bytes
  // and stay buffered, nine make 9007, of which 815 remain.
  std::string line(" " + std::string(999, 'x'));
  for (int i = 0; i < 8; ++i) output.print({line}, 7);
  EXPECT_EQ(streams.output(), "");
  output.print({line}, 7);  // 9 lines of 1001 bytes exceed 8192
  EXPECT_EQ(streams.output().size(), kOutputBufferBytes);
}

TEST_F(OutputFixture, FailedConsoleWriteRaisesSevereReportOfTheStatement) {
  streams.console[1] = true;
  streams.output_error = EPIPE;
  try {
    output.print({" Prompt: "}, 24);
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message,
              "An I/O error was detected in write (broken pipe, errno=32, unit= 6).");
    EXPECT_EQ(failure.severity, Severity::kSevere);
    EXPECT_EQ(failure.statement, 24);
  }
  // Once broken, standard output is not reported again at the end of the run.
  EXPECT_EQ(output.finish(), std::nullopt);
}

TEST_F(OutputFixture, FailedPassingOnAtTheEndIsReturnedNotRaised) {
  streams.output_error = ENOSPC;
  output.print({" Prompt: "}, 24);
  // The print only filled the buffer, so finish is the first call to meet the error.
  EXPECT_EQ(output.finish(),
            "An I/O error was detected in flush (no space left on device, errno=28, unit= 6).");
}

}  // namespace
}  // namespace finalcon
