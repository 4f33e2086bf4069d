// Statement numbers of the operations that can end the run with a failure report. The report's
// traceback line names the one whose operation failed.
#pragma once

namespace finalcon::statement {

inline constexpr int kBanner = 19;
inline constexpr int kInputNamePrompt = 24;
inline constexpr int kReadInputName = 27;
inline constexpr int kStylePrompt = 30;
inline constexpr int kReadStyle = 34;
inline constexpr int kInvalidStyle = 36;
inline constexpr int kOpenInput = 50;
inline constexpr int kOutputNamePrompt = 52;
inline constexpr int kReadOutputName = 55;
inline constexpr int kOpenOutput = 57;
inline constexpr int kGridSizePrompt = 60;
inline constexpr int kReadGridSize = 62;
inline constexpr int kMemoryShortage = 68;
inline constexpr int kReadLayerHeader = 76;
inline constexpr int kInconsistency = 80;
inline constexpr int kReadLayerValues = 88;
inline constexpr int kWriteLayerHeader = 95;
inline constexpr int kWriteLayerValues = 96;

}  // namespace finalcon::statement
