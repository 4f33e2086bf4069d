#include "extract/restart_contents.h"

#include <map>
#include <string_view>

namespace finalcon {
namespace {

SavedResult saved_result_of(const SavedFields& fields) {
  LayerHeader header;
  std::memcpy(static_cast<void*>(&header), fields.data(), kSavedFieldsBytes);
  return {transport_step(header), time_step(header), stress_period(header), saved_time(header),
          std::string_view(reinterpret_cast<const char*>(fields.data()) + header_field::kLabel,
                           kLabelBytes)};
}

}  // namespace

void add_layer(std::vector<LayerRun>& runs, std::int64_t layer) {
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
    if (fields == headers) continue;
    const auto [at, added] = group_of.try_emplace(fields, contents.other_results.size());
    if (added) contents.other_results.push_back({fields, {}});
    add_layer(contents.other_results[at->second].layers, layer);
  }
  return contents;
}

std::vector<std::string> warning_lines(const RestartContents& contents,
                                       const SavedFields& headers) {
  std::vector<std::string> lines;
  const SavedResult restart = saved_result_of(headers);
  for (const HeldResult& other : contents.other_results)
    lines.push_back(other_result_warning(other.layers, saved_result_of(other.fields), restart));
  if (!contents.missing.empty()) lines.push_back(missing_layers_warning(contents.missing));
  return lines;
}

}  // namespace finalcon
