/*
 * Cuts a command line into argument words with one index that moves forward past the program's
 * name and then through each word. A word is read in steps: a run of backslashes, then the quote
 * or ordinary character that decides what they mean. Quotes around a finished word are taken off
 * in a separate call.
 */
#include "app/wide_arguments.h"

namespace finalcon {

std::vector<std::u16string> split_command_line(std::u16string_view line) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  std::size_t i = 0;
  // The program's name: no backslash has a meaning in it.
  if (i < line.size() && line[i] == u'"') {
    const std::size_t end = line.find(u'"', 1);
    i = end == std::u16string_view::npos ? line.size() : end + 1;
  }
  while (i < line.size() && !blank(line[i])) ++i;

  std::vector<std::u16string> words;
  for (;;) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) return words;
    std::u16string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        // Three backslashes and a quote give 3 / 2 = 1 backslash and, 3 being odd, a literal quote
        // that leaves `quoted` as it was.
        word.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          word += u'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          word += u'"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.append(backslashes, u'\\');
        // The backslashes may have run up to a blank or the end of the line, so the loop's
        // condition is tested again.
        if (i < line.size() && (quoted || !blank(line[i]))) word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
}

std::u16string without_quotes_around(std::u16string word) {
  if (word.size() >= 2 && word.front() == u'"' && word.back() == u'"' &&
      word.find(u'"', 1) == word.size() - 1) {
    return word.substr(1, word.size() - 2);
  }
  return word;
}

}  // namespace finalcon
