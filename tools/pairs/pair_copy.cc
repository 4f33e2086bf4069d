#include "pairs/pair_copy.h"

#include <map>
#include <optional>
#include <string>

#include "frame/tool_error.h"

namespace ucntools {

namespace {

// The input found to differ in its second reading from its first.
ToolError changed(const std::string& name, const PairAt& at) {
  return ToolError(name + ": changed while it was read: the layer header of pair " +
                   std::to_string(at.number) + " at offset " + std::to_string(at.place.offset) +
                   " is not the one read before");
}

}  // namespace

std::int64_t copy_pairs(const PairSelection& selection, bool last, PairReader& reader,
                        RecordWriter& writer) {
  std::int64_t copied = 0;
  auto copy = [&] {
    writer.write({reader.pair().payload()});
    writer.write({reader.values()});
    ++copied;
  };
  const bool by_header = !selection.empty();
  if (!last) {
    while (reader.next([&](const PairAt& p) { return !by_header || selection.keeps(p); })) {
      if (reader.has_values()) copy();
    }
    return copied;
  }

  // First pass: the last pair of each layer, its values passed over.
  std::map<std::int32_t, PairAt> last_of_layer;
  std::optional<PairAt> first;
  while (reader.next([](const PairAt&) { return false; })) {
    if (!first) first = reader.pair();
    last_of_layer[reader.pair().layer()] = reader.pair();
  }
  if (by_header && first) {
    // Second pass: what --time, --step and --ntrans keep, but for the last pairs, which follow.
    reader.go_to(*first);
    while (reader.next([&](const PairAt& p) {
      const auto found = last_of_layer.find(p.layer());
      if (found == last_of_layer.end()) throw changed(reader.name(), p);
      return selection.keeps(p) && found->second.number != p.number;
    })) {
      if (reader.has_values()) copy();
    }
  }
  for (const auto& [layer, at] : last_of_layer) {
    reader.go_to(at);
    if (!reader.next() || reader.pair().header != at.header) throw changed(reader.name(), at);
    copy();
  }
  return copied;
}

}  // namespace ucntools
