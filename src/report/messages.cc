/*
 * Builds the text of failure reports. The failure_of() overloads wrap a message line, its severity
 * and its statement into a Failure for raise_failure(), while the platform, console and traceback
 * lines are returned as plain strings.
 */
#include "report/messages.h"

#include <utility>

namespace finalcon {
namespace {

std::string unit_end(int unit_number) { return " (unit=" + unit_insert(unit_number) + ")."; }

// The end of a line of a failed platform call: ", errno=28, unit=11).".
std::string error_end(int error, int unit_number) {
  return ", errno=" + std::to_string(error) + ", unit=" + unit_insert(unit_number) + ").";
}

}  // namespace

std::string message_line(const UnitMessage& message, int unit_number) {
  return std::string(message.words) + unit_end(unit_number);
}

std::string message_line(const InsertMessage& message, std::string_view insert, int unit_number) {
  // Only the insert is lowered; the fixed words around it keep their case.
  return std::string(message.before) + lower_case(std::string(insert)) +
         std::string(message.after) + unit_end(unit_number);
}

Failure failure_of(const UnitMessage& message, int unit_number, int statement,
                   std::vector<std::string> extra_lines) {
  return {message_line(message, unit_number), message.severity, statement, std::move(extra_lines)};
}

Failure failure_of(const InsertMessage& message, std::string_view insert, int unit_number,
                   int statement, std::vector<std::string> extra_lines) {
  return {message_line(message, insert, unit_number), message.severity, statement,
          std::move(extra_lines)};
}

std::string position_line(std::uint64_t position) {
  return "(the relative position causing an error in a record = " + std::to_string(position) + " )";
}

// The position counts from zero: 0 puts the mark in the first column, 3 puts it after three
// spaces.
std::string marker_line(std::size_t position) { return std::string(position, ' ') + "?"; }

std::string platform_failure_line(const std::string& platform_text, const char* operation,
                                  int error, int unit_number) {
  // The order matters: lowering the platform's text first and capitalizing the whole line last
  // turns "Access Denied" into "Access denied".
  return capitalize_first(lower_case(platform_text) + " (" + operation +
                          error_end(error, unit_number));
}

std::string console_io_failure_line(const char* operation, const std::string& platform_text,
                                    int error, int unit_number) {
  // The platform's text stands inside the sentence here, so it stays in lower case.
  return std::string("An I/O error was detected in ") + operation + " (" +
         lower_case(platform_text) + error_end(error, unit_number);
}

std::string traceback_line(int statement, const std::string& routine) {
  std::string name = routine;
  // Pads the name to a field of 8 or 31 characters: a 4-letter name gets 4 spaces, a 9-letter one
  // gets 22. A name longer than 31 sets its own width, so resize() never cuts it.
  std::size_t width = name.size() <= 8 ? 8 : name.size() <= 31 ? 31 : name.size();
  name.resize(width, ' ');
  return " Error occurs at or near line " + std::to_string(statement) + " of " + name;
}

}  // namespace finalcon
