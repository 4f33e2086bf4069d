// Unit numbers: the names of the standard streams and the two concentration files in messages.
#pragma once

namespace finalcon::unit {

inline constexpr int kConsoleInput = 5;
inline constexpr int kConsoleOutput = 6;
inline constexpr int kInputFile = 10;
inline constexpr int kOutputFile = 11;

}  // namespace finalcon::unit
