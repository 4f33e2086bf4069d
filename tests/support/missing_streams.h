// Runs of the real program started without some of its standard streams, and what each must give:
// the tests that start the program with closed descriptors (POSIX) and with missing standard
// handles (Windows) share them.
//
// Every combination of missing standard input, output and error (none missing too), each on two
// input files: a whole one, and one whose last header has no values record, so that the run ends
// with a report while both files are open. A missing standard output discards the messages, a
// missing standard error the report, a missing standard input reads as its end (the report of the
// first answer read); the input file keeps its bytes, and the output file holds the restart file
// or its old bytes.
#pragma once

#include <string>
#include <vector>

#include "support/records.h"

namespace finalcon::testing {

struct MissingStreamsRun {
  bool no_input = false, no_output = false, no_error = false;
  std::string name;  // which streams are missing, and which input
  std::string input_file;
  // What the run must give.
  int status = 0;
  std::string output;       // on standard output, when it is there
  std::string error;        // on standard error, when it is there
  std::string output_file;  // out.ucn afterwards
};

inline const std::string kMissingStreamsAnswers = "in.ucn\n1\nout.ucn\n3 2 1\n";
inline const std::string kOutputFileBefore = "the output file before the run";

inline std::vector<MissingStreamsRun> missing_streams_runs() {
  const std::string whole =
      pair(1, saved_header(1, 1, 3, 2), 10) + pair(1, saved_header(1, 2, 3, 2), 20);
  const std::string cut = whole + framed(header_payload(saved_header(1, 3, 3, 2)));
  auto traceback = [](int statement) {
    return " Error occurs at or near line " + std::to_string(statement) + " of main    \r\n";
  };
  const std::string to_input_name =
      "Finalcon - extract final concentrations from a UCN file for a restart run.\r\n\r\n"
      "Enter name of unformatted concentration file (default is PLUV001.UCN): \r\n";
  const std::string prompts = to_input_name +
                              "Specify style of the unformatted file;\r\n"
                              "enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: \r\n"
                              "Enter name of the output file (default is RESTART.UCN): \r\n"
                              "Enter number of columns, rows and layers: \r\n";
  std::vector<MissingStreamsRun> runs;
  for (int missing = 0; missing < 8; ++missing) {
    for (const std::string* input : {&whole, &cut}) {
      MissingStreamsRun r;
      r.no_input = (missing & 1) != 0;
      r.no_output = (missing & 2) != 0;
      r.no_error = (missing & 4) != 0;
      r.name = std::string("missing:") + (r.no_input ? " input" : "") +
               (r.no_output ? " output" : "") + (r.no_error ? " error" : "") +
               (input == &whole ? "; a whole input" : "; a header without values");
      r.input_file = *input;
      r.output = prompts;
      r.output_file = kOutputFileBefore;
      if (r.no_input) {
        r.error =
            "An endfile record was detected in a READ statement (unit= 5).\r\n" + traceback(27);
        r.output = to_input_name;
      } else if (input == &cut) {
        r.error =
            "An endfile record was detected in a READ statement (unit=10).\r\n" + traceback(88);
      } else {
        r.output_file = pair(1, saved_header(1, 2, 3, 2), 20);
      }
      r.status = r.error.empty() ? 0 : 12;
      runs.push_back(r);
    }
  }
  return runs;
}

}  // namespace finalcon::testing
