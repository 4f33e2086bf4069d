// What the layers of a restart file hold beside what its headers say.
//
// Every header of the restart file carries the saved-result fields (all but the grid's: classic,
// the transport step, time step, stress period, time and label; double stream, the time step,
// stress period, period time, total time and text) of the last header read. A layer's
// array is that saved result's only when the header that came with it carries the same fields; a
// layer the input never holds is written with zeros. restart_contents() sorts the layers that
// are not as the headers say into runs: those of each other saved result, grouped by its fields in
// the order of their first layer, and the layers never held; warning_lines() gives the lines that
// say so (report/messages.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "format/layer_header.h"
#include "format/layout.h"
#include "report/messages.h"

namespace finalcon {

// The saved-result fields of a pair header: its bytes before the grid's fields
// (saved_fields_bytes() of its layout), the rest zero.
inline constexpr std::size_t kSavedFieldsBytes = kMostSavedFieldsBytes;
using SavedFields = std::array<unsigned char, kSavedFieldsBytes>;

inline SavedFields saved_fields_of(const PairHeader& header, Layout layout) {
  SavedFields fields{};
  std::memcpy(fields.data(), header.bytes, saved_fields_bytes(layout));
  return fields;
}
inline SavedFields saved_fields_of(const LayerHeader& header) {
  return saved_fields_of(pair_header_of(header), Layout::kClassicFramed);
}

// The layers whose arrays are those of one other saved result.
struct HeldResult {
  SavedFields fields;
  std::vector<LayerRun> layers;
  bool operator==(const HeldResult&) const = default;
};

struct RestartContents {
  std::vector<HeldResult> other_results;  // in the order of their first layer
  std::vector<LayerRun> missing;          // the layers the input never holds
  bool as_headers_say() const { return other_results.empty() && missing.empty(); }
};

// Gives the saved-result fields of the header that came with layer `layer`'s final array, or
// false when the input holds no array of that layer.
using FinalFieldsOf = std::function<bool(std::size_t layer, SavedFields& fields)>;

// The layers 1..layer_count that are not as `headers` (the fields every header carries) say.
RestartContents restart_contents(const SavedFields& headers, std::size_t layer_count,
                                 const FinalFieldsOf& final_fields);

// Adds `layer` to `runs`, extending the last run when it follows it.
void add_layer(std::vector<LayerRun>& runs, std::int64_t layer);

// One warning line per other saved result, then one for the layers never held: the fields read
// as those of `layout`, the restart file's headers named by `given_by` (report/messages.h).
std::vector<std::string> warning_lines(const RestartContents& contents, const SavedFields& headers,
                                       Layout layout = Layout::kClassicFramed,
                                       std::string_view given_by = kRestartHeadersGive);

}  // namespace finalcon
