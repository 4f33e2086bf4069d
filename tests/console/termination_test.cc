/*
 * Checks the texts and exit status with which a run ends. The first tests call the line-building
 * functions alone. The others send reports through a Termination over fake streams, then compare
 * the captured text and the status. Prompts go through a ConsoleOutput on the same Console, so a
 * prompt left without a line end shows how reports and end_run treat it.
 */
#include "console/termination.h"

#include <gtest/gtest.h>

#include "support/fake_streams.h"

namespace finalcon {
namespace {

using testing::FakeStreams;

TEST(TracebackLine, PadsTheRoutineNameTo8Or31Characters) {
  EXPECT_EQ(traceback_line(88, "main"), " Error occurs at or near line 88 of main    ");
  EXPECT_EQ(traceback_line(27, "finalcon"), " Error occurs at or near line 27 of finalcon");
  // Nine characters no longer fit the width of 8, so the name is padded to 31: 9 + 22 blanks.
  EXPECT_EQ(traceback_line(5, "finalcon_"),
            " Error occurs at or near line 5 of finalcon_" + std::string(22, ' '));
}

TEST(CaseRule, InsertsFollowTheRuleAndTheFirstLetterIsCapital) {
  EXPECT_EQ(platform_failure_line("No space left on device", "WriteFile", 28, 11),
            "No space left on device (WriteFile, errno=28, unit=11).");
  EXPECT_EQ(platform_failure_line("NO SUCH FILE", "open", 2, 10),
            "No such file (open, errno=2, unit=10).");
  // The unit number is right-aligned in two columns, so only a one-digit unit gains a blank.
  EXPECT_EQ(unit_insert(5), " 5");
  EXPECT_EQ(unit_insert(11), "11");
}

// Each member is built from those above it, so the declaration order matters.
struct TerminationFixture : ::testing::Test {
  FakeStreams streams;
  Console console{streams};
  ConsoleOutput output{console};
  Termination termination{console, output};
};

TEST_F(TerminationFixture, ReportWritesMessageExtraLinesAndTracebackWithCrLf) {
  termination.report({"Invalid decimal character x was detected (unit= 5).",
                      Severity::kWarning,
                      34,
                      {"(the relative position causing an error in a record = 2 )", "12x", "  ?"}});
  EXPECT_EQ(streams.error(),
            "Invalid decimal character x was detected (unit= 5).\r\n"
            "(the relative position causing an error in a record = 2 )\r\n12x\r\n  ?\r\n"
            " Error occurs at or near line 34 of main    \r\n");
  EXPECT_EQ(termination.exit_status(), 4);
}

TEST_F(TerminationFixture, EndingEndsThePendingLineThenFinishesFilesAndStatusOnlyRises) {
  output.print({" Prompt: "}, 1);
  termination.report({"Severe.", Severity::kSevere, 62, {}});
  // Filled inside the callback, because output read after end_run returns could not show what came
  // first.
  std::string order;
  int status = termination.end_run({[&](const EndingReport& report) {
    order = streams.output();  // standard output is passed on before the files are finished
    report({"Close failed (CloseHandle, errno=5, unit=11).", Severity::kWarning, 0, {}});
  }});
  EXPECT_EQ(order, "Prompt: \r\n");
  // The severe report had already set 12; the later warning, worth 4 alone, does not lower it.
  EXPECT_EQ(status, 12);
  // The failure met while ending has its message line and no traceback line.
  EXPECT_EQ(streams.error(),
            "Severe.\r\n Error occurs at or near line 62 of main    \r\n"
            "Close failed (CloseHandle, errno=5, unit=11).\r\n");
}

// Nothing is reported beforehand, so the 12 comes from the callback's report alone.
TEST_F(TerminationFixture, FailureWhileEndingANormalRunGivesItsSeverity) {
  int status = termination.end_run({[](const EndingReport& report) {
    report({"Disk full (WriteFile, errno=28, unit=11).", Severity::kSevere, 0, {}});
  }});
  EXPECT_EQ(status, 12);
}

TEST_F(TerminationFixture, PendingLineEndedBeforeReportOnlyWhenBothAreConsoles) {
  for (bool error_console : {false, true}) {
    // Fresh streams for each pass, since captured output accumulates.
    FakeStreams s;
    s.console[1] = true;
    s.console[2] = error_console;
    Console c{s};
    ConsoleOutput out{c};
    Termination t{c, out};
    out.print({" Prompt: "}, 1);
    t.report({"Failed.", Severity::kSevere, 27, {}});
    EXPECT_EQ(s.output(), error_console ? "\rPrompt: \r\n" : "\rPrompt: ") << error_console;
  }
}

}  // namespace
}  // namespace finalcon
