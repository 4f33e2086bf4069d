// The catalogue of the program's failure texts: every message line that a failure report writes
// on standard error, with the severity of its report, and the two messages on standard output
// that stop the run before anything is written, with their statements and exit statuses.
//
// Every line is built here and nowhere else; the code that meets a failure takes its line from
// here and adds only the statement of the operation at hand (report/statements.h) and, for a
// malformed answer, the extra lines that show it. The lines are in their printed form: an insert
// follows the case rule (report/failure.h: the letters A to Z of the platform's text, a character
// or a token in lower case, the line's first letter in upper case), and a line about a unit ends
// with its unit insert, " (unit= 5)." or " (unit=10).". finalcon(1) shows every line of this
// catalogue with its exit status in WHEN A RUN FAILS, and docs/reference.md names where each is
// met; tests/report/messages_test.cc checks both documents against the lines listed there, so a
// line added here is added to that list.
//
// Plain constants and functions without state; any thread may use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/failure.h"
#include "report/statements.h"

namespace finalcon {

// ---- Standard error: lines of fixed words that a unit insert ends ----------------------------

// The words of a message line, which its unit insert ends, and the severity of its report.
struct UnitMessage {
  std::string_view words;
  Severity severity;
};

// The words of a message line around one insert, which its unit insert ends, and the severity of
// its report.
struct InsertMessage {
  std::string_view before;
  std::string_view after;
  Severity severity;
};

namespace message {

// The files (unit=10 the input, unit=11 the output).
//
// At the open (50 the input, 57 the output): the name breaks the name rules.
inline constexpr UnitMessage kInvalidFileName{
    "The value of the FILE specifier in an OPEN statement is invalid", Severity::kError};
// At the output's open (57): the output name names the input file (the same name, another
// spelling of it, a hard or a symbolic link), which the run would replace.
inline constexpr UnitMessage kOutputIsTheInput{
    "The output file is the input file; give the restart file a name of its own", Severity::kError};
// At the first transfer (76 the input's first header read, 95 the output's first write).
inline constexpr UnitMessage kDirectory{"An I/O statement cannot be executed for a directory",
                                        Severity::kError};
inline constexpr UnitMessage kTerminalDevice{
    "An unformatted I/O statement cannot be executed for a terminal device", Severity::kError};
inline constexpr UnitMessage kPermissionDenied{"Permission denied", Severity::kSevere};
// The input file (76 its first header read, 88 a values read); also the answers (unit= 5) at
// their end, at the read that needs a line (27, 34, 55, 62).
inline constexpr UnitMessage kEndOfFile{"An endfile record was detected in a READ statement",
                                        Severity::kSevere};
// The input file: a record-framed record shorter than the items read (76, 88).
inline constexpr UnitMessage kEndOfRecord{"End of record was detected", Severity::kError};

// The answers (unit= 5), at the read's statement (27, 34, 55, 62; the free-form ones 34 and 62).
//
// A name answer (27 the input's, 55 the output's) whose characters after the 80th are not all
// blanks: the name field holds 80 characters (bytes), and a name cut there would name another file.
inline constexpr UnitMessage kNameTooLong{
    "A file name longer than 80 characters was given; give a shorter name relative to the "
    "model's folder, or both names on the command line: finalcon IN OUT",
    Severity::kError};
// Answers in UTF-16 that hold a character outside ASCII, or a last byte that completes none.
inline constexpr UnitMessage kNotAsciiInUtf16{
    "A UTF-16 character that is not ASCII was detected in the answers; save them as ANSI or UTF-8",
    Severity::kSevere};
// A quotation mark or an apostrophe where a value starts.
inline constexpr UnitMessage kCharacterConstant{
    "A LIST-DIRECTED input data item for a non-character list item is a character constant",
    Severity::kWarning};
// An opening parenthesis where a value starts; the extra line is the input line.
inline constexpr UnitMessage kComplexConstant{
    "An invalid complex constant was detected in LIST-DIRECTED or NAMELIST input data",
    Severity::kError};
// An asterisk where a value starts, or a repeat count of zero or less; the extra line is the
// input line.
inline constexpr UnitMessage kInvalidRepeatCount{
    "The invalid REPEAT count was detected in LIST-DIRECTED or NAMELIST input data",
    Severity::kError};
// A character that cannot stand in an integer (the insert); the extra lines are position_line,
// the input line and marker_line.
inline constexpr InsertMessage kInvalidCharacter{"Invalid decimal character ", " was detected",
                                                 Severity::kWarning};
// A number outside -2147483648 to 2147483647 (the insert: its token); no blank before "is".
inline constexpr InsertMessage kOutOfRange{
    "Integer(kind=1), integer(kind=2) or integer(kind=4) number (", ")is out of range",
    Severity::kError};

}  // namespace message

// "The value of the FILE specifier in an OPEN statement is invalid (unit=10)."
std::string message_line(const UnitMessage& message, int unit_number);

// The words around `insert`, which is put in lower case, e.g. "Invalid decimal character x was
// detected (unit= 5)."
std::string message_line(const InsertMessage& message, std::string_view insert, int unit_number);

// The failure report of `message` about `unit_number` at `statement`, with the extra lines that
// show the input at fault.
Failure failure_of(const UnitMessage& message, int unit_number, int statement,
                   std::vector<std::string> extra_lines = {});
Failure failure_of(const InsertMessage& message, std::string_view insert, int unit_number,
                   int statement, std::vector<std::string> extra_lines = {});

// The first extra line of an invalid character: the number of characters before it in its line,
// "(the relative position causing an error in a record = 2 )".
std::string position_line(std::uint64_t position);

// The last extra line of an invalid character: `position` blanks and "?", the question mark under
// the character.
std::string marker_line(std::size_t position);

// ---- Standard error: the platform's failures -------------------------------------------------

// The platform failure line of a file (unit=10, unit=11): the platform's text, the operation, the
// error number and the unit, e.g. "No space left on device (WriteFile, errno=28, unit=11).". Met
// where the operation is: the open (50, 57), a transfer (76, 88, 95, 96), or the end of the run,
// without a traceback line.
inline constexpr Severity kPlatformFailureSeverity = Severity::kSevere;
std::string platform_failure_line(const std::string& platform_text, const char* operation,
                                  int error, int unit_number);

// The operation names of the platform failure line, the same on every platform.
namespace operation {
inline constexpr const char* kOpen = "open";    // trying the creation of a missing output, or
                                                // asking why an input name names no file, at
                                                // the open
inline constexpr const char* kClose = "close";  // closing the file just created or opened there
inline constexpr const char* kCreateFile = "CreateFile";  // opening for the transfer, creating
                                                          // the output's temporary file
inline constexpr const char* kReadFile = "ReadFile";      // reading
inline constexpr const char* kWriteFile = "WriteFile";    // writing
inline constexpr const char* kSetFilePointer = "SetFilePointer";  // the length, or a seek
inline constexpr const char* kSetEndOfFile = "SetEndOfFile";      // cutting a longer output back
inline constexpr const char* kCloseHandle = "CloseHandle";        // closing at the end of the run
inline constexpr const char* kMoveFileEx = "MoveFileEx";  // putting the temporary file in the
                                                          // output's place at the end of the run
inline constexpr const char* kDeleteFile = "DeleteFile";  // removing the temporary file at the end
                                                          // of a failed run, or the file just
                                                          // created at the output's open
}  // namespace operation

// The line of a failed transfer of a standard stream: the call, the platform's text, its error
// number and the unit, e.g. "An I/O error was detected in write (broken pipe, errno=32, unit= 6).".
// Met at the read (27, 34, 55, 62: "read", unit= 5), at the message written to a console
// ("write", unit= 6), or where redirected output is passed on ("flush", unit= 6: the message that
// fills the buffer, or the end of the run, without a traceback line).
inline constexpr Severity kConsoleFailureSeverity = Severity::kSevere;
std::string console_io_failure_line(const char* operation, const std::string& platform_text,
                                    int error, int unit_number);

// The calls of a console failure line.
namespace operation {
inline constexpr const char* kRead = "read";
inline constexpr const char* kWrite = "write";
inline constexpr const char* kFlush = "flush";
}  // namespace operation

// ---- Standard error: what the program does not check for itself ------------------------------

// The lines of a run ended by an allocation that failed, or by any other exception. They hold no
// insert, so that they are written without memory being allocated; their place is not known, so
// no traceback line follows them.
inline constexpr Severity kUncheckedFailureSeverity = Severity::kSevere;
inline constexpr std::string_view kNotEnoughMemoryLine =
    "Not enough memory was available to go on with the run.";
inline constexpr std::string_view kInternalFailureLine =
    "An internal failure of the program ended the run.";

// ---- Standard error: the traceback line ------------------------------------------------------

// The last line of a report, which names the statement and the program's main routine:
// " Error occurs at or near line 88 of main    ", the routine name padded to 8 characters, or to
// 31 when it is 9 to 31 characters long.
std::string traceback_line(int statement, const std::string& routine);

// ---- Standard error: the warnings after the write-out ----------------------------------------

// A run of layers, `first` to `last`.
struct LayerRun {
  std::int64_t first = 0;
  std::int64_t last = 0;
  bool operator==(const LayerRun&) const = default;
};

// The fields of a layer header that tell which saved result its array belongs to.
struct SavedResult {
  std::int32_t transport_step = 0;
  std::int32_t time_step = 0;
  std::int32_t stress_period = 0;
  float time = 0;
  std::string_view label;  // 16 bytes
};

// The fields of a double-precision stream header that tell which saved result its array
// belongs to.
struct StreamSavedResult {
  std::int32_t time_step = 0;
  std::int32_t stress_period = 0;
  double period_time = 0;
  double total_time = 0;
  std::string_view label;  // 16 bytes
};

// Who says what the restart file holds, at the end of the warning of another saved result.
inline constexpr std::string_view kRestartHeadersGive = "the restart file's headers give";
inline constexpr std::string_view kRestartHeaderGives = "the restart file's header gives";
inline constexpr std::string_view kRestartFilesHeadersGive = "the restart files' headers give";

// The restart file is complete but its layers are not all what its headers say (one saved time's
// arrays): the warning lines follow the write-out, without a traceback line, and the run ends with
// this severity.
inline constexpr Severity kRestartWarningSeverity = Severity::kWarning;

// The most runs a warning lists; the rest are ", and others".
inline constexpr std::size_t kMostListedRuns = 1000;

// The layers of `runs`, in order: "4-5, 7".
std::string layer_runs_text(std::span<const LayerRun> runs);

// "Warning: layers 4-5 hold the arrays of time 30 (step 3, period 1, transport step 3), not those
// of time 40 (step 4, period 1, transport step 4) that the restart file's headers give." The
// labels are shown when the numbers are the same.
std::string other_result_warning(std::span<const LayerRun> layers, const SavedResult& held,
                                 const SavedResult& headers,
                                 std::string_view given_by = kRestartHeadersGive);

// "Warning: layers 4-5 hold the arrays of time 30 (step 3, period 1, period time 10), not those
// of time 40 (step 4, period 1, period time 20) that the restart file's header gives." The
// times are the total and the period time; the labels are shown when the numbers are the same.
std::string other_result_warning(std::span<const LayerRun> layers, const StreamSavedResult& held,
                                 const StreamSavedResult& headers, std::string_view given_by);

// "Warning: layers 5-6 are not in the input file; they were written with zero values."
std::string missing_layers_warning(std::span<const LayerRun> layers);

// ---- The command-line form: its lines on standard error, its line on standard output --------
//
// `finalcon [OPTIONS] IN OUT` words every failure, warning and refusal in a line of its own: the
// program's name, the file as the user named it, and what happened, with what to do where that
// helps; no unit number and no traceback line. The exit status is that of the same failure in
// the dialogue (its severity); the faults of the arguments themselves end with status 2 and the
// usage (app/command_arguments.h).

// "finalcon: TEXT".
std::string program_line(std::string_view text);
// "finalcon: FILE: TEXT".
std::string program_line(std::string_view file, std::string_view text);

namespace command_text {
// What the file is (a failure of the first transfer, or the look at the input before it).
inline constexpr std::string_view kInputIsADirectory = "is a directory, not a concentration file";
inline constexpr std::string_view kOutputIsADirectory =
    "is a directory; give the restart file a file name";
inline constexpr std::string_view kNotRegularForFramed =
    "is not a regular file, which a record-framed (--style 1) file must be";
inline constexpr std::string_view kNotReadable = "permission denied: the file cannot be read";
inline constexpr std::string_view kReadOnly =
    "permission denied: the file is read-only; give the restart file another name";
// The input as the command line must read it first (its start, before the scan), when it is
// no regular file: with nothing given of the layout, with the classic one (--style or --layout
// classic), and with --layout double.
inline constexpr std::string_view kNotRegularInput =
    "is not a regular file, whose start could be read before the scan; give --style, --grid and "
    "--layers to read it as it comes, or --layout double, --grid and --layers for a "
    "double-precision stream";
inline constexpr std::string_view kNotRegularClassicInput =
    "is not a regular file, whose start could be read before the scan; give --style, --grid and "
    "--layers to read it as it comes";
inline constexpr std::string_view kNotRegularDoubleInput =
    "is not a regular file, whose start could be read before the scan; give --grid and --layers "
    "with --layout double to read it as it comes";
inline constexpr std::string_view kGridNotTold =
    "cannot tell the grid: the file does not start with a whole layer header of that style; "
    "give it with --grid NCOL,NROW";
inline constexpr std::string_view kStreamGridNotTold =
    "cannot tell the grid: the file does not start with a whole double-precision stream header; "
    "give it with --grid NCOL,NROW";
// A layout given that the start of IN does not hold (status 8, as a style or grid that does not
// fit); the line goes on with what the file looks (format/file_shape.h: looks_text).
inline constexpr std::string_view kClassicNamedDouble =
    "is a classic file, not a double-precision stream as --layout double says";
inline constexpr std::string_view kDoubleNamedClassic =
    "is a double-precision stream file, not a classic one as --layout classic says";
// The options of the classic files and of the double-precision initial concentrations where
// they do not apply (status 2, as the arguments' faults).
inline constexpr std::string_view kStyleOfDoubleStream =
    "--style gives a classic file's record style, but the file is a double-precision stream; "
    "leave --style out";
inline constexpr std::string_view kLayeredOfClassic =
    "--layered writes the double-precision initial concentrations, and the file is a classic "
    "one; add --for mf6 to write them from it";
inline constexpr int kNotApplyingStatus = 2;
// A fault of the arguments themselves, shown with the usage: --style with --layout double.
inline constexpr std::string_view kStyleWithDoubleLayout =
    "--style goes with the classic layout: a double-precision stream file has no record styles";
inline constexpr std::string_view kEmpty = "the file is empty; it holds no layer to restart from";
// Failures that the program does not check for itself.
inline constexpr std::string_view kNotEnoughMemory = "not enough memory to go on with the run";
inline constexpr std::string_view kInternalFailure =
    "an internal failure of the program ended the run";
}  // namespace command_text

// Where a failure of a read of the input lies, as the lines below name it: "the values of pair
// 12 (offset 5832)", "the header of pair 1 (offset 0)".
std::string pair_place_text(const PairPlace& place);

// "the file ends inside the values of pair 12 (offset 5832)".
std::string ends_inside_text(const PairPlace& place);

// "the values record of pair 12 (offset 5832) is shorter than a layer of 20 x 30 values", or for a
// header "the header record of pair 1 (offset 0) is shorter than a layer header (44 bytes)".
std::string short_record_text(const PairPlace& place, std::int32_t columns, std::int32_t rows);

// A failed platform call on the file: what could not be done, and the platform's own words:
// "cannot be read: Input/output error". `output`: the call was on the restart file.
std::string platform_call_text(const char* operation, std::string_view platform_text, bool output);

// A header that does not fit the grid: "the header of pair 3 (offset 2048) gives a layer of
// 10 x 10 cells, not the 20 x 30 cells of --grid" (`grid_given`), or "... of the file's first
// header".
std::string misfit_grid_text(const PairPlace& place, std::int32_t columns, std::int32_t rows,
                             std::int32_t grid_columns, std::int32_t grid_rows, bool grid_given);

// A header whose layer index does not fit: "the header of pair 3 (offset 2048) gives layer 7,
// beyond the 5 layers of --layers", or for an index below 1 "... gives layer index 0; layer
// indexes begin at 1".
std::string misfit_layer_text(const PairPlace& place, std::int32_t layer_index,
                              std::int32_t layer_count);

// The grid cannot be had: "a grid of 5 layers of 20 x 30 cells cannot be held in memory", with
// " (more than 536,870,911 values, the most a grid holds)" where it is beyond the limit; after a
// header, "the header of pair 3 (offset 2048) gives layer 9000000: a grid of 9000000 layers of
// 20 x 30 cells cannot be held in memory".
std::string grid_too_large_text(std::int64_t layers, std::int32_t columns, std::int32_t rows,
                                bool beyond_limit);
std::string layer_beyond_memory_text(const PairPlace& place, std::int32_t layer_index,
                                     std::int32_t columns, std::int32_t rows);

// A warning after the write-out (other_result_warning, missing_layers_warning) as a line of the
// restart file: "finalcon: OUT: warning: layers 5-6 are not in the input file; ...".
std::string program_warning_line(std::string_view output, std::string_view warning);

// The line on standard output after a restart file was written: "Wrote RESTART.UCN: 5 layers of
// 20 x 30 cells, time 40 (step 4, period 1, transport step 4), from 120 pairs of run1/conc.ucn".
std::string written_line(std::string_view output, std::int32_t layers, std::int32_t columns,
                         std::int32_t rows, const SavedResult& headers, std::int64_t pairs,
                         std::string_view input);

// The line after the double-precision initial-concentration files were written: "Wrote
// restart.bin: initial concentrations of 3 layers of 20 x 30 cells, time 40 (step 2, period 4,
// period time 10), from 12 pairs of run.bin"; of layered files "Wrote restart.L1.bin to
// restart.L3.bin: ...".
std::string initial_written_line(const std::vector<std::string>& files, std::int32_t layers,
                                 std::int32_t columns, std::int32_t rows,
                                 const StreamSavedResult& headers, std::int64_t pairs,
                                 std::string_view input);

// ---- Standard output: the two messages that stop the run --------------------------------------

// A message printed instead of the write-out: its records (the first character of each is the
// control column, not printed), the statement that a failed write of it reports, and the severity
// whose number is the run's exit status. Nothing is reported on standard error.
struct StopMessage {
  std::span<const std::string_view> records;
  int statement;
  Severity severity;
};

namespace message {
inline constexpr std::string_view kInconsistencyRecords[] = {
    "", " Error: either style of unformatted file or number of columns, rows, layers",
    "        has been specified incorrectly."};
inline constexpr std::string_view kMemoryShortageRecords[] = {" STOP.  NOT ENOUGH MEMORY"};

// A layer header that does not fit the grid answered.
inline constexpr StopMessage kInconsistency{kInconsistencyRecords, statement::kInconsistency,
                                            Severity::kError};
// The grid answered cannot be reserved.
inline constexpr StopMessage kMemoryShortage{kMemoryShortageRecords, statement::kMemoryShortage,
                                             Severity::kSevere};
}  // namespace message

}  // namespace finalcon
