/*
 * Builds the texts the program reports: warnings about layers, wordings of failures, lines that
 * tell what was written, and whole Failure objects. The functions keep no state and print nothing;
 * they return what they build. Longer lines are put together from shared pieces, so runs of
 * layers, saved results, places in the input and unit endings read alike wherever they occur.
 * Wordings that begin in lower case are fit to follow a prefix from program_line, while
 * message_line and the platform failure lines end with the unit number.
 */
#include "report/messages.h"

#include <charconv>
#include <utility>

namespace finalcon {
namespace {

// The blank that unit_insert puts before a one-digit unit shows here: unit 5 gives " (unit= 5)."
// and unit 11 gives " (unit=11).".
std::string unit_end(int unit_number) { return " (unit=" + unit_insert(unit_number) + ")."; }

// The end of a line of a failed platform call: ", errno=28, unit=11).".
std::string error_end(int error, int unit_number) {
  // The closing parenthesis matches one that the caller has already opened before the operation or
  // the platform's text.
  return ", errno=" + std::to_string(error) + ", unit=" + unit_insert(unit_number) + ").";
}

// The shortest decimal that reads back as the real: "30", "0.25", "1e+20".
template <typename Real>
std::string real_text(Real value) {
  // The shortest form of a double takes at most 24 characters, so 32 always suffice and the error
  // code needs no look. std::to_chars writes no terminator; result.ptr marks the end of the text.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The label as a line can show it: its trailing blanks off, a byte outside printable ASCII as '?'.
std::string label_text(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  std::string text(label);
  for (char& c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Both tests are needed for the same result on each platform.
    if (c < ' ' || c > '~') c = '?';
  }
  return text;
}

// "time 30 (step 3, period 1, transport step 3)", the label added when asked.
std::string saved_result_text(const SavedResult& result, bool with_label) {
  std::string text = "time " + real_text(result.time) + " (step " +
                     std::to_string(result.time_step) + ", period " +
                     std::to_string(result.stress_period) + ", transport step " +
                     std::to_string(result.transport_step);
  if (with_label) text += ", label \"" + label_text(result.label) + "\"";
  return text + ")";
}

// "time 30 (step 3, period 1, period time 10)", the label added when asked.
std::string saved_result_text(const StreamSavedResult& result, bool with_label) {
  std::string text = "time " + real_text(result.total_time) + " (step " +
                     std::to_string(result.time_step) + ", period " +
                     std::to_string(result.stress_period) + ", period time " +
                     real_text(result.period_time);
  if (with_label) text += ", label \"" + label_text(result.label) + "\"";
  return text + ")";
}

// Both ends of a run count: 4-5 and 7 give 2 + 1 = 3. No runs give 0, which the callers word as a
// plural.
std::int64_t layers_in(std::span<const LayerRun> runs) {
  std::int64_t layers = 0;
  for (const LayerRun& run : runs) layers += run.last - run.first + 1;
  return layers;
}

// "layer 4 holds" or "layers 4-5, 7 hold".
std::string layers_subject(std::span<const LayerRun> runs, std::string_view one_verb,
                           std::string_view many_verb) {
  // Layers decide the number, not runs: the single run 4-5 is still "layers".
  const bool one = layers_in(runs) == 1;
  return std::string(one ? "layer " : "layers ") + layer_runs_text(runs) + " " +
         std::string(one ? one_verb : many_verb);
}

}  // namespace

std::string layer_runs_text(std::span<const LayerRun> runs) {
  std::string text;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The limit counts runs, not layers, and is tested before the separator is added. A list of
    // exactly kMostListedRuns runs therefore ends plainly, and only a further run brings ", and
    // others".
    if (i == kMostListedRuns) return text + ", and others";
    if (i > 0) text += ", ";
    text += std::to_string(runs[i].first);
    if (runs[i].last != runs[i].first) {
      text += '-';
      text += std::to_string(runs[i].last);
    }
  }
  return text;
}

namespace {

// Noun, verb and pronoun must agree, so all follow the one count: "layer 4 holds the array of ...,
// not that of ...", but "layers 4-5, 7 hold the arrays of ..., not those of ...". given_by
// completes the clause after the last "that" and brings no full stop of its own.
std::string other_result_line(std::span<const LayerRun> layers, const std::string& held,
                              const std::string& headers, std::string_view given_by) {
  const bool one = layers_in(layers) == 1;
  return "Warning: " + layers_subject(layers, "holds the array", "hold the arrays") + " of " +
         held + ", not " + (one ? "that" : "those") + " of " + headers + " that " +
         std::string(given_by) + ".";
}

}  // namespace

std::string other_result_warning(std::span<const LayerRun> layers, const SavedResult& held,
                                 const SavedResult& headers, std::string_view given_by) {
  // When every number shown is the same, the two descriptions would read alike, so the labels are
  // added to tell them apart. Times are compared as printed, because the reader sees only the
  // text: two NaNs of equal text count as alike, though == would call them different.
  const bool numbers_alike = held.transport_step == headers.transport_step &&
                             held.time_step == headers.time_step &&
                             held.stress_period == headers.stress_period &&
                             real_text(held.time) == real_text(headers.time);
  return other_result_line(layers, saved_result_text(held, numbers_alike),
                           saved_result_text(headers, numbers_alike), given_by);
}

std::string other_result_warning(std::span<const LayerRun> layers, const StreamSavedResult& held,
                                 const StreamSavedResult& headers, std::string_view given_by) {
  // The same rule for the stream form, which shows a period time in place of a transport step;
  // both times must print alike before the labels are added.
  const bool numbers_alike = held.time_step == headers.time_step &&
                             held.stress_period == headers.stress_period &&
                             real_text(held.period_time) == real_text(headers.period_time) &&
                             real_text(held.total_time) == real_text(headers.total_time);
  return other_result_line(layers, saved_result_text(held, numbers_alike),
                           saved_result_text(headers, numbers_alike), given_by);
}

std::string missing_layers_warning(std::span<const LayerRun> layers) {
  const bool one = layers_in(layers) == 1;
  return "Warning: " + layers_subject(layers, "is", "are") + " not in the input file; " +
         (one ? "it was" : "they were") + " written with zero values.";
}

std::string program_line(std::string_view text) { return "finalcon: " + std::string(text); }

std::string program_line(std::string_view file, std::string_view text) {
  return "finalcon: " + std::string(file) + ": " + std::string(text);
}

// The place must be known: pair 0 gets no wording of its own here and would print as "pair 0".
std::string pair_place_text(const PairPlace& place) {
  return std::string(place.values ? "the values" : "the header") + " of pair " +
         std::to_string(place.pair) + " (offset " + std::to_string(place.offset) + ")";
}

std::string ends_inside_text(const PairPlace& place) {
  return "the file ends inside " + pair_place_text(place);
}

// The columns and rows matter only for a values record. The 44 bytes of a header are written out
// in the words, so a change of the header's size does not reach this text by itself.
std::string short_record_text(const PairPlace& place, std::int32_t columns, std::int32_t rows) {
  const std::string where = std::string(place.values ? "the values record" : "the header record") +
                            " of pair " + std::to_string(place.pair) + " (offset " +
                            std::to_string(place.offset) + ") is shorter than ";
  if (!place.values) return where + "a layer header (44 bytes)";
  return where + "a layer of " + std::to_string(columns) + " x " + std::to_string(rows) + " values";
}

std::string platform_call_text(const char* operation, std::string_view platform_text, bool output) {
  // As a string_view the call is compared by its characters, not by its address. It must not be
  // null, which is what a FailureCause holds by default. The parameter does not hide the namespace
  // of the same name, since a name before :: is looked up only among namespaces and types.
  const std::string_view call = operation;
  std::string done;
  if (call == operation::kOpen) {
    done = output ? "cannot be created" : "cannot be opened";
  } else if (call == operation::kCreateFile) {
    done = "cannot be opened";
  } else if (call == operation::kReadFile) {
    done = "cannot be read";
  } else if (call == operation::kWriteFile) {
    done = "cannot be written";
  } else if (call == operation::kSetFilePointer || call == operation::kSetEndOfFile) {
    // Moving the file pointer and setting the end of file are the two steps of one cut, so they
    // share their words.
    done = "cannot be cut to the restart file's length";
  } else if (call == operation::kMoveFileEx) {
    done = "the restart file cannot be put in its place";
  } else if (call == operation::kDeleteFile) {
    done = "the temporary file beside it cannot be removed";
  } else {
    // Every operation not named above ends here, so a new one needs its own branch or it will be
    // reported as a failed close.
    done = "cannot be closed";
  }
  return done + ": " + std::string(platform_text);
}

namespace {

std::string header_of(const PairPlace& place) {
  return "the header of pair " + std::to_string(place.pair) + " (offset " +
         std::to_string(place.offset) + ")";
}

std::string cells(std::int32_t columns, std::int32_t rows) {
  return std::to_string(columns) + " x " + std::to_string(rows) + " cells";
}

}  // namespace

std::string misfit_grid_text(const PairPlace& place, std::int32_t columns, std::int32_t rows,
                             std::int32_t grid_columns, std::int32_t grid_rows, bool grid_given) {
  return header_of(place) + " gives a layer of " + cells(columns, rows) + ", not the " +
         cells(grid_columns, grid_rows) +
         (grid_given ? " of --grid" : " of the file's first header");
}

std::string misfit_layer_text(const PairPlace& place, std::int32_t layer_index,
                              std::int32_t layer_count) {
  // An index of 1 or more is always worded as beyond the count, without a comparison. The caller
  // must have found the misfit first: index 2 of 3 layers would also be called beyond the 3.
  if (layer_index < 1) {
    return header_of(place) + " gives layer index " + std::to_string(layer_index) +
           "; layer indexes begin at 1";
  }
  return header_of(place) + " gives layer " + std::to_string(layer_index) + ", beyond the " +
         std::to_string(layer_count) + " layers of --layers";
}

// Nothing is multiplied here; the caller decides through beyond_limit whether the limit or the
// memory itself was the obstacle.
std::string grid_too_large_text(std::int64_t layers, std::int32_t columns, std::int32_t rows,
                                bool beyond_limit) {
  return "a grid of " + std::to_string(layers) + " layers of " + cells(columns, rows) +
         " cannot be held in memory" +
         (beyond_limit ? " (more than 536,870,911 values, the most a grid holds)" : "");
}

std::string layer_beyond_memory_text(const PairPlace& place, std::int32_t layer_index,
                                     std::int32_t columns, std::int32_t rows) {
  // The index also serves as the layer count, since a grid that holds layer 500 needs at least 500
  // layers.
  return header_of(place) + " gives layer " + std::to_string(layer_index) + ": " +
         grid_too_large_text(layer_index, columns, rows, false);
}

std::string program_warning_line(std::string_view output, std::string_view warning) {
  // The warning now stands in mid-line, so its capital goes: "Warning: layer 4 ..." becomes
  // "finalcon: <output>: warning: layer 4 ...".
  std::string text(warning);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return program_line(output, text);
}

std::string written_line(std::string_view output, std::int32_t layers, std::int32_t columns,
                         std::int32_t rows, const SavedResult& headers, std::int64_t pairs,
                         std::string_view input) {
  return "Wrote " + std::string(output) + ": " + std::to_string(layers) +
         (layers == 1 ? " layer of " : " layers of ") + cells(columns, rows) + ", " +
         saved_result_text(headers, false) + ", from " + std::to_string(pairs) +
         (pairs == 1 ? " pair of " : " pairs of ") + std::string(input);
}

std::string initial_written_line(const std::vector<std::string>& files, std::int32_t layers,
                                 std::int32_t columns, std::int32_t rows,
                                 const StreamSavedResult& headers, std::int64_t pairs,
                                 std::string_view input) {
  // One file is named alone, two are joined by "and", and three or more give only the first and
  // the last with "to". The list must therefore be in order for the range to make sense.
  std::string names = files.empty() ? std::string() : files.front();
  if (files.size() > 1) names += (files.size() == 2 ? " and " : " to ") + files.back();
  return "Wrote " + names + ": initial concentrations of " + std::to_string(layers) +
         (layers == 1 ? " layer of " : " layers of ") + cells(columns, rows) + ", " +
         saved_result_text(headers, false) + ", from " + std::to_string(pairs) +
         (pairs == 1 ? " pair of " : " pairs of ") + std::string(input);
}

std::string message_line(const UnitMessage& message, int unit_number) {
  return std::string(message.words) + unit_end(unit_number);
}

// Only the insert is put in lower case; the fixed words around it keep their case.
std::string message_line(const InsertMessage& message, std::string_view insert, int unit_number) {
  return std::string(message.before) + lower_case(std::string(insert)) +
         std::string(message.after) + unit_end(unit_number);
}

Failure failure_of(const UnitMessage& message, int unit_number, int statement,
                   std::vector<std::string> extra_lines) {
  return {message_line(message, unit_number), message.severity, statement, std::move(extra_lines),
          cause_of(unit_number, message.words)};
}

Failure failure_of(const InsertMessage& message, std::string_view insert, int unit_number,
                   int statement, std::vector<std::string> extra_lines) {
  // The cause gets empty words, because this line has an insert and is not one of fixed words; the
  // unit is still recorded.
  return {message_line(message, insert, unit_number), message.severity, statement,
          std::move(extra_lines), cause_of(unit_number, {})};
}

std::string position_line(std::uint64_t position) {
  return "(the relative position causing an error in a record = " + std::to_string(position) + " )";
}

// The position is the number of blanks before the mark, so 0 puts it in the first column and 3 in
// the fourth.
std::string marker_line(std::size_t position) { return std::string(position, ' ') + "?"; }

std::string platform_failure_line(const std::string& platform_text, const char* operation,
                                  int error, int unit_number) {
  // Capitalizing comes last, or lower_case would undo it. Only the platform's text is lowered; the
  // operation keeps its case: "No space left on device (write, errno=28, unit=11).".
  return capitalize_first(lower_case(platform_text) + " (" + operation +
                          error_end(error, unit_number));
}

std::string console_io_failure_line(const char* operation, const std::string& platform_text,
                                    int error, int unit_number) {
  // Fixed words open this line, so the platform's text stays in lower case throughout.
  return std::string("An I/O error was detected in ") + operation + " (" +
         lower_case(platform_text) + error_end(error, unit_number);
}

std::string traceback_line(int statement, const std::string& routine) {
  std::string name = routine;
  // Names are padded with blanks to 8 or 31 characters: 4 characters become 8, and 12 become 31. A
  // longer name sets its own width, so resize never cuts one.
  std::size_t width = name.size() <= 8 ? 8 : name.size() <= 31 ? 31 : name.size();
  name.resize(width, ' ');
  return " Error occurs at or near line " + std::to_string(statement) + " of " + name;
}

}  // namespace finalcon
