/*
 * Reads names and integers through one shared InputLines, so that what one read leaves of its line
 * is settled before the next. Both kinds of read first end the prompt's line, then take characters
 * by peek and advance. Integer reads go through an adapter that gives the free-form reader its
 * lines and ties their failures to the statement.
 */
#include "console/console_input.h"

#include "console/free_form.h"
#include "report/failure.h"
#include "report/messages.h"
#include "report/units.h"

namespace finalcon {
namespace {

Failure name_too_long(int statement) {
  return failure_of(message::kNameTooLong, unit::kConsoleInput, statement);
}

}  // namespace

void ConsoleInput::begin_read(int statement) {
  if (console_.is_console(Stream::kInput) && console_.is_console(Stream::kOutput)) {
    output_.end_pending_line(statement);
  }
}

NameField ConsoleInput::read_name_line(int statement) {
  begin_read(statement);
  if (!lines_.begin_line(statement)) raise_failure(end_of_input(statement));
  NameField field;
  field.fill(' ');
  for (char& c : field) {
    const int next = lines_.peek(statement);
    // The end of the input looks the same here, so a last line without a line end is still a name.
    if (next == kEndOfLine) break;
    c = static_cast<char>(next);
    lines_.advance();
  }
  // After a short line this is true at once, the line end being still the current character.
  if (!lines_.rest_is_blank(statement)) raise_failure(name_too_long(statement));
  lines_.finish_line(statement);
  return field;
}

namespace {

// The lines of standard input for a free-form read, failing with the read's statement.
class ReadLines final : public LineSource {
 public:
  ReadLines(InputLines& lines, int statement) : lines_(lines), statement_(statement) {}
  // Also passes over what is left of the line before, so a read can go on from line to line.
  bool next_line() override { return lines_.begin_line(statement_); }
  int peek() override { return lines_.peek(statement_); }
  void advance() override { lines_.advance(); }
  void finish_line() override { lines_.finish_line(statement_); }

 private:
  InputLines& lines_;
  const int statement_;
};

}  // namespace

void ConsoleInput::read_integers(std::span<std::int32_t* const> targets, int statement) {
  begin_read(statement);
  ReadLines lines(lines_, statement);
  read_free_form(targets, lines, statement);
}

}  // namespace finalcon
