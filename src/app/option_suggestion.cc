/*
 * Finds the known option nearest to a mistyped one by an edit distance between the names, stripped
 * of leading dashes and any =value.
 */
#include "app/option_suggestion.h"

#include <algorithm>
#include <vector>

namespace finalcon {
namespace {

std::string_view bare(std::string_view name) {
  name = name.substr(0, name.find('='));
  while (name.starts_with('-')) name.remove_prefix(1);
  return name;
}

// Edits that turn a into b, a swap of two neighbours counting as one.
std::size_t edits(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Turns two changes into one edit for swapped neighbours: "stlye" to "style" costs 1 here,
      // not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearest_option(std::string_view unknown, std::span<const std::string> known) {
  const std::string_view word = bare(unknown);
  // Without this, a lone "--" would be one edit from any one-letter name.
  if (word.empty()) return {};
  std::string best;
  std::size_t best_edits = SIZE_MAX;
  for (const std::string& name : known) {
    const std::string_view candidate = bare(name);
    const std::size_t most = candidate.size() <= 4 ? 1 : 2;
    std::size_t distance = edits(word, candidate);
    // A start counts as a full match however much is left out, but a single letter is too little
    // to go by.
    if (word.size() >= 2 && candidate.starts_with(word)) distance = 0;
    // The strict comparison keeps the earlier name in `known` when two are equally close.
    if (distance <= most && distance < best_edits) {
      best = name;
      best_edits = distance;
    }
  }
  return best;
}

}  // namespace finalcon
