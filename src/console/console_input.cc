#include "console/console_input.h"

#include <string>

#include "console/free_form.h"
#include "report/failure.h"

namespace finalcon {

void ConsoleInput::begin_read(int statement) {
  if (console_.is_console(Stream::kInput) && console_.is_console(Stream::kOutput)) {
    output_.end_pending_line(statement);
  }
}

NameField ConsoleInput::read_name_line(int statement) {
  begin_read(statement);
  std::string line;
  if (!lines_.next_line(line, statement)) raise_failure(end_of_input(statement));
  return make_name_field(line);
}

void ConsoleInput::read_integers(std::span<std::int32_t* const> targets, int statement) {
  begin_read(statement);
  read_free_form(
      targets, [&](std::string& line) { return lines_.next_line(line, statement); }, statement);
}

}  // namespace finalcon
