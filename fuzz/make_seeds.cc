// Writes the seed corpus of both fuzz targets: make_seeds <directory> fills <directory>/answers
// and <directory>/extraction with a few cases each that reach the interesting paths: every kind
// of answer and report, lines longer than a report shows, answers files with byte-order marks, and
// concentration files in both styles that end cleanly, inside a record, with an inconsistent
// header, or with layers larger than a transfer buffer.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon::fuzz {
namespace {

using testing::HeaderFields;

std::vector<AnswersCase> answer_seeds() {
  const std::vector<std::string> inputs = {
      "in.ucn\n1\nout.ucn\n3 2 1\n",
      "\r\n2\r\n\r\n3 4\r\n2\r\nname\r\n1,2,3\r\n",
      "  lead\tand tab \n0\n3\n-1\n2\nx\n2*,\n\n 1 9\n",
      "in\n, 2\n1*2\nout\n3*1 / rest\n,,\n",
      "in\n12x\n",
      "in\n\"1\"\n",
      "in\n(1,2)\n",
      "in\n-2*1\n",
      "in\n*3\n",
      "in\n2147483648\n",
      "in\n-2147483648 +7 00012\n",
      "in\x1aignored\r\n.ucn\r\n2\r\nout.ucn\r\n\x1a\r\n1 1 1\r\n",
      "a\rb\r\r\n1\r\n" + std::string(100, 'n') + "\r\n1 2 3",
      // Lines longer than a report shows.
      "in\n" + std::string(1100, ' ') + "x\n",
      "in\n" + std::string(1100, '1') + "*2\n",
      // Byte-order marks: UTF-8, UTF-16 little-endian (ASCII, then a character beyond it).
      "\xEF\xBB\xBFin.ucn\r\n1\r\nout.ucn\r\n3 2 1\r\n",
      std::string("\xFF\xFEi\0n\0\r\0\n\0"
                  "1\0\n\0",
                  14),
      std::string("\xFE\xFF\0i\0n\0\n\0\xE9", 10),
  };
  std::vector<AnswersCase> seeds;
  for (const std::string& input : inputs) {
    AnswersCase c;
    c.input = input;
    c.plan = 0x5a;
    seeds.push_back(c);
    c.input_console = c.output_console = true;
    c.chunk = 3;
    seeds.push_back(c);
  }
  AnswersCase failing;
  failing.input = "in\n1\n";
  failing.input_fails = true;
  seeds.push_back(failing);
  return seeds;
}

// Several saved times of every layer, in a mixed order.
std::string saved_times(int style, std::int32_t columns, std::int32_t rows, std::int32_t layers,
                        int times) {
  std::string file;
  for (int time = 1; time <= times; ++time) {
    for (std::int32_t layer = layers; layer >= 1; --layer) {
      file += testing::pair(style, testing::saved_header(layer, time, columns, rows),
                            static_cast<std::uint32_t>(layer * 100 + time));
    }
  }
  return file;
}

std::vector<ExtractionCase> extraction_seeds() {
  std::vector<ExtractionCase> seeds;
  for (int style : {1, 2}) {
    auto add = [&](std::int32_t columns, std::int32_t rows, std::int32_t layers, std::string file,
                   bool old_output = false, bool same_file = false,
                   InputChange change = InputChange::kNone) {
      seeds.push_back(
          {style, columns, rows, layers, old_output, same_file, change, std::move(file)});
    };
    const std::string clean = saved_times(style, 3, 2, 2, 3);
    add(3, 2, 2, clean);
    add(3, 2, 2, clean, true);
    add(3, 2, 2, clean, false, true);
    add(3, 2, 3, clean);                                  // a layer that never occurs
    add(3, 2, 2, clean.substr(0, clean.size() - 5));      // cut inside the last values
    add(3, 2, 2, clean.substr(0, clean.size() / 2 + 3));  // cut somewhere in between
    add(3, 2, 2, clean + "xyz");                          // stray bytes after the end
    add(3, 2, 1, clean);                                  // layer 2 is inconsistent
    add(4, 2, 2, clean);                                  // columns differ
    add(0, 2, 2, saved_times(style, 0, 2, 2, 1));         // layers without values
    add(3, 2, 0, clean, true);                            // no layers at all
    add(3, 2, 2, "");                                     // an empty input
    add(kWideColumns, 1, 2, saved_times(style, kWideColumns, 1, 2, 2));
    add(kWideColumns + 3, 2, 2, saved_times(style, kWideColumns + 3, 2, 2, 1), true);
    const std::string wide = saved_times(style, kWideColumns, 1, 2, 2);
    add(kWideColumns, 1, 2, wide.substr(0, wide.size() - 100));
    // Files longer than the first read's window that grow or are cut during the run.
    const std::string long_small = saved_times(style, 3, 2, 2, 120);
    add(3, 2, 2, long_small, false, false, InputChange::kGrows);
    add(3, 2, 2, long_small, true, false, InputChange::kIsCut);
    const std::string long_wide = saved_times(style, kWideColumns, 1, 2, 6);
    add(kWideColumns, 1, 2, long_wide, false, false, InputChange::kGrows);
    add(kWideColumns, 1, 2, long_wide, false, false, InputChange::kIsCut);
  }
  // Record-framed headers and values longer or shorter than the fields.
  HeaderFields h = testing::saved_header(1, 1, 3, 2);
  const std::string payload = testing::header_payload(h);
  seeds.push_back({1, 3, 2, 1, false, false, InputChange::kNone,
                   testing::framed(payload + "more") + testing::framed(std::string(28, 'v'))});
  seeds.push_back({1, 3, 2, 1, false, false, InputChange::kNone,
                   testing::framed(payload) + testing::framed(std::string(20, 'v'))});
  seeds.push_back(
      {1, 3, 2, 1, false, false, InputChange::kNone, testing::framed(payload.substr(0, 40))});
  const std::string negative = testing::int32_bytes(-8);  // a length field below zero
  seeds.push_back({1, 3, 2, 1, false, false, InputChange::kNone,
                   negative + payload + negative + testing::framed(std::string(24, 'v'))});
  return seeds;
}

}  // namespace
}  // namespace finalcon::fuzz

int main(int argc, char** argv) {
  using namespace finalcon::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <directory>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  auto write_all = [&](const char* target, const std::vector<std::string>& cases) {
    const std::filesystem::path dir = root / target;
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      finalcon::testing::write_file((dir / ("seed-" + std::to_string(i))).string(), cases[i]);
    }
  };
  std::vector<std::string> answers;
  for (const AnswersCase& c : answer_seeds()) answers.push_back(encode_answers(c));
  std::vector<std::string> extraction;
  for (const ExtractionCase& c : extraction_seeds()) extraction.push_back(encode_extraction(c));
  write_all("answers", answers);
  write_all("extraction", extraction);
  return 0;
}
