/*
 * Compares, layer by layer, the header bytes noted with each final array against those the restart
 * file carries, and turns the differences into warning text. Grouping works on the raw bytes; they
 * are decoded as classic or double-stream fields when a line is built. Runs come out merged
 * because restart_contents() visits the layers in ascending order.
 */
#include "extract/restart_contents.h"

#include <map>
#include <string_view>

namespace finalcon {
namespace {

SavedResult saved_result_of(const SavedFields& fields) {
  LayerHeader header;
  std::memcpy(static_cast<void*>(&header), fields.data(), saved_fields_bytes(Layout::kClassicRaw));
  // The label is a view into `fields`, not into the local header, which ends with this call;
  // `fields` must therefore outlive the result.
  return {transport_step(header), time_step(header), stress_period(header), saved_time(header),
          std::string_view(reinterpret_cast<const char*>(fields.data()) + header_field::kLabel,
                           kLabelBytes)};
}

StreamSavedResult stream_saved_result_of(const SavedFields& fields) {
  PairHeader held;
  std::memcpy(held.bytes, fields.data(), saved_fields_bytes(Layout::kDoubleStream));
  const StreamHeader header = stream_header_of(held);
  return {header.kstp, header.kper, period_time(header), total_time(header),
          std::string_view(reinterpret_cast<const char*>(fields.data()) + stream_field::kText,
                           kStreamTextBytes)};
}

}  // namespace

void add_layer(std::vector<LayerRun>& runs, std::int64_t layer) {
  // Layers 2, 3, 5 added in turn give the runs 2 to 3 and 5 to 5.
  if (!runs.empty() && runs.back().last + 1 == layer) {
    runs.back().last = layer;
    return;
  }
  runs.push_back({layer, layer});
}

RestartContents restart_contents(const SavedFields& headers, std::size_t layer_count,
                                 const FinalFieldsOf& final_fields) {
  RestartContents contents;
  std::map<SavedFields, std::size_t> group_of;  // other saved results, by their fields
  SavedFields fields;
  for (std::size_t k = 1; k <= layer_count; ++k) {
    const auto layer = static_cast<std::int64_t>(k);
    if (!final_fields(k, fields)) {
      add_layer(contents.missing, layer);
      continue;
    }
    // The comparison is of bytes, so two headers whose times differ in the last bit count as
    // different saved results.
    if (fields == headers) continue;
    // The size before the push is the index a new group will get. An index, unlike a pointer,
    // stays valid when the vector grows.
    const auto [at, added] = group_of.try_emplace(fields, contents.other_results.size());
    if (added) contents.other_results.push_back({fields, {}});
    add_layer(contents.other_results[at->second].layers, layer);
  }
  return contents;
}

std::vector<std::string> warning_lines(const RestartContents& contents, const SavedFields& headers,
                                       Layout layout, std::string_view given_by) {
  std::vector<std::string> lines;
  for (const HeldResult& other : contents.other_results) {
    lines.push_back(is_classic(layout)
                        ? other_result_warning(other.layers, saved_result_of(other.fields),
                                               saved_result_of(headers), given_by)
                        : other_result_warning(other.layers, stream_saved_result_of(other.fields),
                                               stream_saved_result_of(headers), given_by));
  }
  if (!contents.missing.empty()) lines.push_back(missing_layers_warning(contents.missing));
  return lines;
}

}  // namespace finalcon
