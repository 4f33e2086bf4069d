// The catalogue of failure texts against the documents: finalcon(1)'s WHEN A RUN FAILS, the one
// users' list of failures, shows every line of the catalogue with its exit status and no line that
// is not one of it; docs/reference.md lists every line and every operation name.
//
// A document writes the variable parts of a line as TEXT, N, NN, C, TOKEN or OPERATION, or shows
// an example with real values; either form is matched as a pattern.
#include "report/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/file_shape.h"
#include "report/units.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

// The inserts that the catalogue's lines are built with here, each marking where a value goes.
constexpr char kTextMark[] = "\x01";  // the platform's text
constexpr char kCharacterMark = '\x02';
constexpr char kTokenMark[] = "\x03";
constexpr int kNumberMark = 1234567;  // an error number, a statement, a position

// A line of the catalogue, built with the marks, and the exit status of its report (0 for a line
// that follows a report's message line, which the documents show beside it).
struct CatalogueLine {
  std::string line;
  int status = 0;
};

int status_of(Severity severity) { return static_cast<int>(severity); }

// An operation name and the units whose failure lines name it.
struct Operation {
  const char* name;
  std::vector<int> units;
};

std::vector<Operation> file_operations() {
  return {{operation::kOpen, {unit::kInputFile, unit::kOutputFile}},
          {operation::kClose, {unit::kInputFile, unit::kOutputFile}},
          {operation::kCreateFile, {unit::kInputFile, unit::kOutputFile}},
          {operation::kReadFile, {unit::kInputFile}},
          {operation::kWriteFile, {unit::kOutputFile}},
          {operation::kSetFilePointer, {unit::kInputFile, unit::kOutputFile}},
          {operation::kSetEndOfFile, {unit::kOutputFile}},
          {operation::kCloseHandle, {unit::kInputFile, unit::kOutputFile}},
          {operation::kMoveFileEx, {unit::kOutputFile}},
          {operation::kDeleteFile, {unit::kOutputFile}}};
}

std::vector<Operation> console_operations() {
  return {{operation::kRead, {unit::kConsoleInput}},
          {operation::kWrite, {unit::kConsoleOutput}},
          {operation::kFlush, {unit::kConsoleOutput}}};
}

std::vector<CatalogueLine> catalogue() {
  std::vector<CatalogueLine> lines;
  const auto add = [&](std::string line, int status) {
    lines.push_back({std::move(line), status});
  };
  struct AboutUnits {
    UnitMessage message;
    std::vector<int> units;
  };
  const AboutUnits unit_messages[] = {
      {message::kInvalidFileName, {unit::kInputFile, unit::kOutputFile}},
      {message::kOutputIsTheInput, {unit::kOutputFile}},
      {message::kDirectory, {unit::kInputFile, unit::kOutputFile}},
      {message::kTerminalDevice, {unit::kInputFile, unit::kOutputFile}},
      {message::kPermissionDenied, {unit::kInputFile, unit::kOutputFile}},
      {message::kEndOfFile, {unit::kConsoleInput, unit::kInputFile}},
      {message::kEndOfRecord, {unit::kInputFile}},
      {message::kNotAsciiInUtf16, {unit::kConsoleInput}},
      {message::kNameTooLong, {unit::kConsoleInput}},
      {message::kCharacterConstant, {unit::kConsoleInput}},
      {message::kComplexConstant, {unit::kConsoleInput}},
      {message::kInvalidRepeatCount, {unit::kConsoleInput}},
  };
  for (const AboutUnits& about : unit_messages) {
    for (int unit_number : about.units) {
      add(message_line(about.message, unit_number), status_of(about.message.severity));
    }
  }
  add(message_line(message::kInvalidCharacter, std::string(1, kCharacterMark), unit::kConsoleInput),
      status_of(message::kInvalidCharacter.severity));
  add(position_line(kNumberMark), 0);
  add(marker_line(0), 0);
  add(message_line(message::kOutOfRange, kTokenMark, unit::kConsoleInput),
      status_of(message::kOutOfRange.severity));

  for (const Operation& op : file_operations()) {
    for (int unit_number : op.units) {
      add(platform_failure_line(kTextMark, op.name, kNumberMark, unit_number),
          status_of(kPlatformFailureSeverity));
    }
  }
  for (const Operation& op : console_operations()) {
    for (int unit_number : op.units) {
      add(console_io_failure_line(op.name, kTextMark, kNumberMark, unit_number),
          status_of(kConsoleFailureSeverity));
    }
  }

  // The warnings, as the documents show them by example.
  const LayerRun two_layers[] = {{4, 5}};
  add(other_result_warning(two_layers, {3, 1, 30, 30.0f, "CONCENTRATION   "},
                           {4, 1, 40, 40.0f, "CONCENTRATION   "}),
      status_of(kRestartWarningSeverity));
  const LayerRun zero_layers[] = {{5, 6}};
  add(missing_layers_warning(zero_layers), status_of(kRestartWarningSeverity));

  add(std::string(kNotEnoughMemoryLine), status_of(kUncheckedFailureSeverity));
  add(std::string(kInternalFailureLine), status_of(kUncheckedFailureSeverity));
  add(traceback_line(kNumberMark, "main"), 0);

  // The command line's lines: the file as FILE (the text mark), the numbers as N.
  const std::string file = kTextMark;
  const PairPlace values = {kNumberMark, true, kNumberMark};
  const PairPlace header = {kNumberMark, false, kNumberMark};
  const PairPlace first = {1, false, 0};
  for (const Operation& op : file_operations()) {
    for (int unit_number : op.units) {
      add(program_line(file,
                       platform_call_text(op.name, kTextMark, unit_number == unit::kOutputFile)),
          status_of(kPlatformFailureSeverity));
    }
  }
  const std::pair<std::string, Severity> command_lines[] = {
      {ends_inside_text(values), message::kEndOfFile.severity},
      {ends_inside_text(first), message::kEndOfFile.severity},
      {std::string(command_text::kEmpty), message::kEndOfFile.severity},
      {short_record_text(values, kNumberMark, kNumberMark), message::kEndOfRecord.severity},
      {short_record_text(first, kNumberMark, kNumberMark), message::kEndOfRecord.severity},
      {std::string(command_text::kInputIsADirectory), message::kDirectory.severity},
      {std::string(command_text::kOutputIsADirectory), message::kDirectory.severity},
      {std::string(command_text::kNotRegularForFramed), message::kTerminalDevice.severity},
      {std::string(command_text::kNotReadable), message::kPermissionDenied.severity},
      {std::string(command_text::kReadOnly), message::kPermissionDenied.severity},
      {"the output file is the input file; give the restart file a name of its own",
       message::kOutputIsTheInput.severity},
      {misfit_grid_text(header, kNumberMark, kNumberMark, kNumberMark, kNumberMark, true),
       message::kInconsistency.severity},
      {misfit_grid_text(header, kNumberMark, kNumberMark, kNumberMark, kNumberMark, false),
       message::kInconsistency.severity},
      {misfit_layer_text(header, kNumberMark, kNumberMark), message::kInconsistency.severity},
      {misfit_layer_text(header, 0, kNumberMark), message::kInconsistency.severity},
      {unknown_style_text("--style"), Severity::kError},
      {unknown_layout_text("--style"), Severity::kError},
      {std::string(command_text::kGridNotTold), Severity::kError},
      {std::string(command_text::kStreamGridNotTold), Severity::kError},
      {std::string(command_text::kNotRegularInput), Severity::kError},
      {std::string(command_text::kNotRegularClassicInput), Severity::kError},
      {std::string(command_text::kNotRegularDoubleInput), Severity::kError},
      {std::string(command_text::kClassicNamedDouble) + "; " +
           looks_text({Layout::kClassicFramed, {kNumberMark, kNumberMark}}, "--style"),
       message::kInconsistency.severity},
      {std::string(command_text::kDoubleNamedClassic) + "; " +
           looks_text({Layout::kDoubleStream, {kNumberMark, kNumberMark}}, "--style"),
       message::kInconsistency.severity},
      {grid_too_large_text(kNumberMark, kNumberMark, kNumberMark, false),
       message::kMemoryShortage.severity},
      {grid_too_large_text(kNumberMark, kNumberMark, kNumberMark, true),
       message::kMemoryShortage.severity},
      {layer_beyond_memory_text(header, kNumberMark, kNumberMark, kNumberMark),
       message::kMemoryShortage.severity},
  };
  for (const auto& [text, severity] : command_lines) {
    add(program_line(file, text), status_of(severity));
  }
  for (std::string_view text :
       {command_text::kStyleOfDoubleStream, command_text::kLayeredOfClassic}) {
    add(program_line(file, text), command_text::kNotApplyingStatus);
  }
  add(program_warning_line(file,
                           other_result_warning(two_layers, {3, 1, 30, 30.0f, "CONCENTRATION   "},
                                                {4, 1, 40, 40.0f, "CONCENTRATION   "})),
      status_of(kRestartWarningSeverity));
  add(program_warning_line(file, missing_layers_warning(zero_layers)),
      status_of(kRestartWarningSeverity));
  add(program_line("standard output", "cannot be written"), status_of(kConsoleFailureSeverity));
  add(program_line(command_text::kNotEnoughMemory), status_of(kUncheckedFailureSeverity));
  add(program_line(command_text::kInternalFailure), status_of(kUncheckedFailureSeverity));

  for (const StopMessage& stop : {message::kInconsistency, message::kMemoryShortage}) {
    for (std::string_view record : stop.records) {
      if (!record.empty()) add(std::string(record.substr(1)), status_of(stop.severity));
    }
  }
  return lines;
}

// ---- Lines and patterns ------------------------------------------------------------------------

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string trimmed_both(std::string text) {
  text = trimmed(std::move(text));
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// A pattern: its parts in order, each the texts that it accepts. Matched by trying every split.
using Part = std::function<bool(std::string_view)>;
using Pattern = std::vector<Part>;

Part literal(std::string text) {
  return [text = std::move(text)](std::string_view part) { return part == text; };
}
Part any_text() {
  return [](std::string_view part) { return !part.empty(); };
}
Part one_character() {
  return [](std::string_view part) { return part.size() == 1; };
}
Part one_of(std::vector<std::string> texts) {
  return [texts = std::move(texts)](std::string_view part) {
    for (const std::string& text : texts)
      if (part == text) return true;
    return false;
  };
}
bool is_number(std::string_view part) {
  if (part.starts_with('-')) part.remove_prefix(1);
  return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
}
bool is_word(std::string_view part) {
  return !part.empty() &&
         part.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
             std::string_view::npos;
}

bool matches(const Pattern& pattern, std::string_view text, std::size_t from = 0) {
  if (from == pattern.size()) return text.empty();
  for (std::size_t size = 0; size <= text.size(); ++size) {
    if (pattern[from](text.substr(0, size)) && matches(pattern, text.substr(size), from + 1))
      return true;
  }
  return false;
}

// Builds a pattern from a line: `part_at` gives the part that stands at a position and the number
// of characters it takes there, or nothing; what lies between such parts is literal.
template <typename PartAt>
Pattern pattern_from(const std::string& line, PartAt part_at) {
  Pattern pattern;
  std::string text;
  for (std::size_t at = 0; at < line.size();) {
    if (auto [part, size] = part_at(line, at); size > 0) {
      if (!text.empty()) pattern.push_back(literal(std::exchange(text, "")));
      pattern.push_back(std::move(part));
      at += size;
    } else {
      text += line[at++];
    }
  }
  if (!text.empty()) pattern.push_back(literal(text));
  return pattern;
}

// A catalogue line as a document may show it: the marks as real values.
std::string example_of(const CatalogueLine& entry) {
  std::string line = replaced(entry.line, kTextMark, "No such file or directory");
  line = replaced(line, std::string(1, kCharacterMark), "x");
  line = replaced(line, kTokenMark, "99999999999");
  return trimmed(replaced(line, std::to_string(kNumberMark), "2"));
}

// What a document's line may be for a catalogue line: its marks stand for a document's
// placeholder or a real value, its unit for NN or itself.
Pattern pattern_of(const CatalogueLine& entry) {
  const std::string number = std::to_string(kNumberMark);
  return pattern_from(trimmed(entry.line), [&](const std::string& line, std::size_t at) {
    const std::string_view rest = std::string_view(line).substr(at);
    if (rest.starts_with(kTextMark) || rest.starts_with(kTokenMark))
      return std::pair{any_text(), std::size_t{1}};
    if (rest.starts_with(kCharacterMark)) return std::pair{one_character(), std::size_t{1}};
    if (rest.starts_with(number)) {
      return std::pair{Part([](std::string_view part) { return part == "N" || is_number(part); }),
                       number.size()};
    }
    if (at >= 5 && line.compare(at - 5, 5, "unit=") == 0 && rest.size() >= 2)
      return std::pair{one_of({"NN", std::string(rest.substr(0, 2))}), std::size_t{2}};
    return std::pair{Part(), std::size_t{0}};
  });
}

// The placeholder word that stands at `at` in a document's line, or an empty one.
std::string placeholder_at(const std::string& line, std::size_t at) {
  const auto is_word_character = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
  if (at > 0 && is_word_character(line[at - 1])) return "";
  for (const char* word : {"TEXT", "TOKEN", "OPERATION", "FILE", "NN", "N", "C"}) {
    const std::size_t size = std::strlen(word);
    if (line.compare(at, size, word) == 0 &&
        (at + size == line.size() || !is_word_character(line[at + size])))
      return word;
  }
  return "";
}

// A placeholder by itself, which a document names in its prose: no line.
bool is_placeholder(const std::string& shown) {
  return !shown.empty() && placeholder_at(shown, 0).size() == shown.size();
}

// A document's line as a pattern: its placeholders stand for any value.
Pattern pattern_of_shown(const std::string& shown) {
  return pattern_from(shown, [](const std::string& line, std::size_t at) {
    const std::string word = placeholder_at(line, at);
    Part part = word == "TEXT" || word == "TOKEN" || word == "FILE" ? any_text()
                : word == "OPERATION"                               ? Part(is_word)
                : word == "NN" ? one_of({" 5", " 6", "10", "11"})
                : word == "N"  ? Part(is_number)
                               : one_character();
    return std::pair{std::move(part), word.size()};
  });
}

// Whether a document's text shows `example`, a catalogue line with real values.
bool shows(const std::string& shown, const std::string& example) {
  return !is_placeholder(shown) && matches(pattern_of_shown(shown), example);
}

// ---- The documents -----------------------------------------------------------------------------

// A text that a document shows in code or bold type, and the exit status that it gives it when it
// shows it as a message line of its failure table or list.
struct Shown {
  std::string text;
  std::optional<int> status;
};

std::vector<std::string> lines_of(const std::string& relative_path) {
  const std::string text =
      testing::read_file(std::string(FINALCON_SOURCE_DIR) + "/" + relative_path);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines from the one that `is_start` accepts up to the next that `is_end` accepts.
template <typename Start, typename End>
std::vector<std::string> section(const std::vector<std::string>& lines, Start is_start,
                                 End is_end) {
  std::vector<std::string> part;
  bool in = false;
  for (const std::string& line : lines) {
    if (in && is_end(line)) break;
    if (in) part.push_back(line);
    if (is_start(line)) in = true;
  }
  return part;
}

// The code spans of a Markdown line.
std::vector<std::string> code_spans(const std::string& line) {
  std::vector<std::string> spans;
  for (std::size_t open = line.find('`'); open != std::string::npos;) {
    const std::size_t close = line.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(trimmed(line.substr(open + 1, close - open - 1)));
    open = line.find('`', close + 1);
  }
  return spans;
}

// The cells of a Markdown table row; a bar inside a code span does not part cells.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> parts;
  std::string cell;
  bool in_code = false;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '`') in_code = !in_code;
    if (row[i] == '|' && !in_code) {
      parts.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return parts;
}

// Markdown: every code span outside code blocks; in a table whose first column is headed "Line"
// or "Message", those of the first column with the row's status from its last column.
std::vector<Shown> shown_in_markdown(const std::vector<std::string>& lines) {
  std::vector<Shown> shown;
  bool in_block = false;
  bool failure_table = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("```")) in_block = !in_block;
    if (in_block || line.starts_with("```")) continue;
    if (!line.starts_with("|")) {
      for (const std::string& span : code_spans(line)) shown.push_back({span, std::nullopt});
      continue;
    }
    const std::vector<std::string> row = cells(line);
    if (i + 1 < lines.size() && lines[i + 1].starts_with("|---")) {
      failure_table = row.front() == " Line " || row.front() == " Message ";
      continue;
    }
    if (line.starts_with("|---")) continue;
    std::optional<int> status;
    if (failure_table && is_number(trimmed_both(row.back()))) status = std::stoi(row.back());
    for (std::size_t c = 0; c < row.size(); ++c) {
      for (const std::string& span : code_spans(row[c]))
        shown.push_back({span, c == 0 ? status : std::nullopt});
    }
  }
  return shown;
}

// The text of a manual line: its font changes and escapes resolved.
std::string plain_roff(std::string text) {
  for (const char* font : {"\\fI", "\\fB", "\\fR", "\\fP", "\\%", "\\&"})
    text = replaced(text, font, "");
  text = replaced(text, "\\-", "-");
  text = replaced(text, "\\ ", " ");
  text = replaced(text, "\\(lq", "\"");
  return replaced(text, "\\(rq", "\"");
}

// The arguments of a font macro line (".B", ".BR", ".RB", ...), quotes taken off.
std::vector<std::string> macro_arguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::size_t end;
    if (line[i] == '"') {
      end = line.find('"', i + 1);
      arguments.push_back(plain_roff(line.substr(i + 1, end - i - 1)));
      i = end == std::string::npos ? end : end + 1;
    } else {
      end = line.find(' ', i);
      // An escaped blank belongs to the argument.
      while (end != std::string::npos && end > 0 && line[end - 1] == '\\')
        end = line.find(' ', end + 1);
      arguments.push_back(plain_roff(line.substr(i, end == std::string::npos ? end : end - i)));
      i = end;
    }
  }
  return arguments;
}

bool is_font_macro(const std::string& line) {
  for (const char* macro : {".B ", ".I ", ".BR ", ".RB ", ".BI ", ".IB ", ".IR ", ".RI "})
    if (line.starts_with(macro)) return true;
  return false;
}

// The number of a sentence "Status 12." in a manual line.
std::optional<int> status_sentence(const std::string& line) {
  const std::size_t at = line.find("Status ");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = line.find('.', at);
  const std::string number = line.substr(at + 7, end == std::string::npos ? end : end - at - 7);
  if (end == std::string::npos || !is_number(number)) return std::nullopt;
  return std::stoi(number);
}

// The text that a font macro line prints: ".B" and ".I" part their arguments by blanks, the
// macros of alternating fonts join them.
std::string macro_text(const std::string& line) {
  const bool one_font = line.starts_with(".B ") || line.starts_with(".I ");
  std::string text;
  for (const std::string& argument : macro_arguments(line)) {
    if (one_font && !text.empty()) text += ' ';
    text += argument;
  }
  return trimmed(text);
}

// A manual page: the tags of its lists (".TP", ".TQ") with the status that their paragraph gives
// ("Status 12."), every argument of a font macro and every line of an example.
std::vector<Shown> shown_in_manual(const std::vector<std::string>& lines) {
  std::vector<Shown> shown;
  std::vector<std::size_t> tags;  // of the list item at hand, in `shown`
  bool in_example = false;
  bool tag_next = false;
  for (const std::string& line : lines) {
    if (line == ".EX" || line == ".EE") {
      in_example = line == ".EX";
      continue;
    }
    if (in_example) {
      shown.push_back({trimmed(plain_roff(line)), std::nullopt});
      continue;
    }
    if (line == ".TP" || line == ".TQ") {
      if (line == ".TP") tags.clear();
      tag_next = true;
      continue;
    }
    if (line.starts_with(".SS") || line.starts_with(".PP")) tags.clear();
    if (tag_next) {
      tag_next = false;
      tags.push_back(shown.size());
      shown.push_back({macro_text(line), std::nullopt});
      continue;
    }
    if (const std::optional<int> status = status_sentence(line)) {
      for (std::size_t tag : tags) shown[tag].status = *status;
    }
    if (is_font_macro(line)) {
      shown.push_back({macro_text(line), std::nullopt});
      for (const std::string& argument : macro_arguments(line))
        shown.push_back({argument, std::nullopt});
    }
  }
  return shown;
}

struct Document {
  const char* name;
  std::vector<Shown> shown;
};

std::vector<Document> failure_sections() {
  const std::vector<std::string> manual = section(
      lines_of("man/finalcon.1"), [](const std::string& l) { return l == ".SH WHEN A RUN FAILS"; },
      [](const std::string& l) { return l.starts_with(".SH "); });
  return {{"finalcon(1), WHEN A RUN FAILS", shown_in_manual(manual)}};
}

// ---- The checks --------------------------------------------------------------------------------

TEST(Catalogue, EveryLineIsShownInTheFailureSectionsWithItsStatus) {
  const std::vector<CatalogueLine> lines = catalogue();
  for (const Document& document : failure_sections()) {
    ASSERT_FALSE(document.shown.empty()) << document.name;
    for (const CatalogueLine& entry : lines) {
      const std::string example = example_of(entry);
      bool found = false;
      for (const Shown& shown : document.shown) {
        if (entry.status != 0 && !shown.status) continue;
        if (shows(shown.text, example)) found = true;
      }
      EXPECT_TRUE(found) << document.name << " shows no "
                         << (entry.status != 0 ? "failure entry for: " : "text for: ") << example;
    }
  }
}

TEST(Catalogue, EveryMessageLineOfTheFailureSectionsIsInTheCatalogueWithItsStatus) {
  const std::vector<CatalogueLine> lines = catalogue();
  // An example in the prose that reads as a whole message line about a unit.
  const auto whole_line = [](const std::string& text) {
    return !text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
           text.find("unit=") != std::string::npos && text.ends_with(").");
  };
  for (const Document& document : failure_sections()) {
    for (const Shown& shown : document.shown) {
      if (!shown.status && !whole_line(shown.text)) continue;
      std::vector<int> statuses;
      for (const CatalogueLine& entry : lines) {
        if (matches(pattern_of(entry), shown.text)) statuses.push_back(entry.status);
      }
      EXPECT_FALSE(statuses.empty())
          << document.name << " shows a line that is in no catalogue entry: \"" << shown.text
          << "\"";
      if (statuses.empty() || !shown.status) continue;
      bool same = false;
      for (int status : statuses) same = same || status == 0 || status == *shown.status;
      EXPECT_TRUE(same) << document.name << " gives \"" << shown.text << "\" status "
                        << *shown.status << ", the catalogue " << statuses.front();
    }
  }
}

// The README is no second list of failures: it shows no message line of the catalogue and sends
// the reader to finalcon(1)'s WHEN A RUN FAILS.
TEST(Catalogue, TheReadmeCopiesNoFailureLineAndPointsToTheManual) {
  const std::vector<std::string> readme = lines_of("README.md");
  const std::vector<CatalogueLine> lines = catalogue();
  for (const Shown& shown : shown_in_markdown(readme)) {
    for (const CatalogueLine& entry : lines) {
      if (entry.status == 0) continue;
      EXPECT_FALSE(matches(pattern_of(entry), shown.text))
          << "README.md copies the failure line \"" << shown.text << "\" of finalcon(1)";
    }
  }
  bool points = false;
  for (const std::string& line : readme)
    points = points || line.find("WHEN A RUN FAILS") != std::string::npos;
  EXPECT_TRUE(points) << "README.md does not send the reader to finalcon(1), WHEN A RUN FAILS";
}

TEST(Catalogue, TheReferenceListsEveryLineAndOperationName) {
  const std::vector<Shown> shown = shown_in_markdown(lines_of("docs/reference.md"));
  for (const CatalogueLine& entry : catalogue()) {
    const std::string example = example_of(entry);
    bool found = false;
    for (const Shown& span : shown) found = found || shows(span.text, example);
    EXPECT_TRUE(found) << "docs/reference.md does not list: " << example;
  }
  for (const auto& operations : {file_operations(), console_operations()}) {
    for (const Operation& op : operations) {
      bool found = false;
      for (const Shown& span : shown) found = found || span.text == op.name;
      EXPECT_TRUE(found) << "docs/reference.md does not name the operation " << op.name;
    }
  }
}

}  // namespace
}  // namespace finalcon
