// The free-form read of signed 32-bit integers, over any source of input lines.
//
// Values are separated by blanks, tabs, commas and line ends and may spread over any number of
// lines. Two commas in a row, or a comma at the start, give a null value; a slash ends the read;
// r*c gives the value c r times and r* gives r null values. A target that receives a null value,
// or that a slash leaves behind, keeps the value it had. The read ends when every target has been
// served and discards the rest of its last line; surplus repeats are dropped.
//
// Every malformed answer raises its failure report for the statement of the read, with the input
// line at fault where the report shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace finalcon {

// Takes the next input line into its argument; false when the input has ended.
using NextLine = std::function<bool(std::string& line)>;

void read_free_form(std::span<std::int32_t* const> targets, const NextLine& next_line,
                    int statement);

}  // namespace finalcon
