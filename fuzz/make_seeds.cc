// Writes the seed corpus of both fuzz targets: make_seeds <directory> fills <directory>/answers
// and <directory>/extraction with a few cases each that reach the interesting paths: every kind
// of answer and report, lines longer than a report shows, answers files with byte-order marks, and
// concentration files in both classic styles and in the double-precision stream layout (of
// structured, vertex and unstructured grids) that end cleanly, inside a record or a header, with
// an inconsistent header, with special values, with layers larger than a transfer buffer, or with
// a layer beyond the first saved time's; written as classic restart files and in the
// initial-concentration form, one record or layered.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "support/records.h"
#include "support/stream_records.h"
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

// A case of the extraction; the form and the output file's state are set after.
ExtractionCase extraction_case(int style, std::int32_t columns, std::int32_t rows,
                               std::int32_t layers, std::string file) {
  ExtractionCase c;
  c.style = style;
  c.columns = columns;
  c.rows = rows;
  c.layers = layers;
  c.file = std::move(file);
  return c;
}

std::vector<ExtractionCase> classic_seeds() {
  std::vector<ExtractionCase> seeds;
  for (int style : {1, 2}) {
    auto add = [&](std::int32_t columns, std::int32_t rows, std::int32_t layers, std::string file,
                   bool old_output = false, bool same_file = false,
                   InputChange change = InputChange::kNone) {
      ExtractionCase c = extraction_case(style, columns, rows, layers, std::move(file));
      c.old_output = old_output;
      c.same_file = same_file;
      c.change = change;
      seeds.push_back(c);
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
  seeds.push_back(extraction_case(
      1, 3, 2, 1, testing::framed(payload + "more") + testing::framed(std::string(28, 'v'))));
  seeds.push_back(extraction_case(
      1, 3, 2, 1, testing::framed(payload) + testing::framed(std::string(20, 'v'))));
  seeds.push_back(extraction_case(1, 3, 2, 1, testing::framed(payload.substr(0, 40))));
  const std::string negative = testing::int32_bytes(-8);  // a length field below zero
  seeds.push_back(extraction_case(
      1, 3, 2, 1, negative + payload + negative + testing::framed(std::string(24, 'v'))));
  return seeds;
}

// Classic files written in the initial-concentration form, values widened: clean ones in one
// record and layered, and 32-bit special values (1e30, -1e30, NaNs quiet and signalling, -0, the
// smallest subnormal, an infinity).
std::vector<ExtractionCase> widened_seeds() {
  std::vector<ExtractionCase> seeds;
  HeaderFields special = testing::saved_header(1, 4, 6, 1);
  special.real_bits = 0x7fa00001u;  // a signalling NaN as the time
  const std::string values =
      testing::uint32_bytes(0x7149f2cau) + testing::uint32_bytes(0xf149f2cau) +
      testing::uint32_bytes(0x7fc00123u) + testing::uint32_bytes(0xff800001u) +
      testing::uint32_bytes(0x80000000u) + testing::uint32_bytes(1u);
  for (int style : {1, 2}) {
    for (bool layered : {false, true}) {
      for (ExtractionCase c : {extraction_case(style, 3, 2, 2, saved_times(style, 3, 2, 2, 3)),
                               extraction_case(style, 6, 1, 1, testing::pair(style, special, 0))}) {
        c.initial = true;
        c.layered = layered;
        seeds.push_back(c);
      }
      // The special values in place of the pair's own.
      ExtractionCase c = seeds.back();
      const std::size_t values_at =
          static_cast<std::size_t>(header_record_bytes(static_cast<Style>(style)) +
                                   leading_field_bytes(static_cast<Style>(style)));
      c.file.replace(values_at, values.size(), values);
      seeds.push_back(c);
    }
  }
  return seeds;
}

// Several saved times of every layer of a double stream of m1 x m2 cells, in the order given.
std::string stream_times(std::int32_t m1, std::int32_t m2, const std::vector<std::int32_t>& layers,
                         int times) {
  std::string file;
  for (int time = 1; time <= times; ++time) {
    for (std::int32_t layer : layers) {
      file += testing::stream_pair(testing::stream_saved(time, m1, m2, layer),
                                   static_cast<std::uint64_t>(layer * 1000 + time * 10));
    }
  }
  return file;
}

// Double streams: structured (DIS), vertex (DISV) and unstructured (DISU, also 1 x 1 x 1 of 28
// times) grids, read as they are and with other grids, cut in values and in headers, with special
// values and a label that is not printable, with layers larger than a transfer buffer, long files
// that grow or are cut during the run, a layer that the first saved time lacks (a grid learning
// its layers grows) and a first pair that also looks like a record-framed header; each in one
// record and layered.
std::vector<ExtractionCase> stream_seeds() {
  std::vector<ExtractionCase> seeds;
  for (bool layered : {false, true}) {
    auto add = [&](std::int32_t columns, std::int32_t rows, std::int32_t layers, std::string file,
                   bool old_output = false, bool same_file = false,
                   InputChange change = InputChange::kNone) {
      ExtractionCase c = extraction_case(1, columns, rows, layers, std::move(file));
      c.double_stream = c.initial = true;
      c.layered = layered;
      c.old_output = old_output;
      c.same_file = same_file;
      c.change = change;
      seeds.push_back(c);
    };
    const std::string dis = stream_times(3, 2, {1, 2}, 3);
    add(3, 2, 2, dis);
    add(3, 2, 2, dis, true);
    add(3, 2, 2, dis, false, true);
    add(3, 2, 3, dis);                                    // a layer that never occurs
    add(3, 2, 2, dis.substr(0, dis.size() - 5));          // cut inside the last values
    add(3, 2, 2, dis + dis.substr(0, 30));                // cut inside a header
    add(3, 2, 1, dis);                                    // layer 2 is inconsistent
    add(4, 2, 2, dis);                                    // columns differ
    add(3, 2, 2, stream_times(3, 2, {2, 1}, 2) + "xyz");  // stray bytes after the end
    add(0, 2, 2, stream_times(0, 2, {1, 2}, 2));          // layers without values
    add(3, 2, 0, dis, true);                              // no layers at all
    add(3, 2, 2, dis.substr(0, 40));                      // no whole first header
    add(3, 2, 2, "");                                     // an empty input
    add(6, 1, 3, stream_times(6, 1, {1, 2, 3}, 5));       // vertex: 6 cells a layer
    add(6, 1, 1, stream_times(6, 1, {1}, 8));             // unstructured: 6 nodes
    add(1, 1, 1, stream_times(1, 1, {1}, 28));            // 1 x 1 x 1, 28 saved times
    add(3, 2, 3, stream_times(3, 2, {1, 2}, 2) + stream_times(3, 2, {1, 2, 3}, 1));
    // Special values: 1e30 (inactive), -1e30 (dry), NaNs quiet and signalling, -0, the smallest
    // subnormal; and a label of bytes that are not printable.
    testing::StreamFields special = testing::stream_saved(2, 6, 1, 1);
    special.text = std::string("CONC\0\xff\x80 TEXT   \x01", 16);
    const std::string values =
        testing::le64(0x46293e5939a08ceau) + testing::le64(0xc6293e5939a08ceau) +
        testing::le64(0x7ff8000000000001u) + testing::le64(0x7ff0000000000001u) +
        testing::le64(0x8000000000000000u) + testing::le64(1u);
    add(6, 1, 1, testing::stream_header_bytes(testing::stream_saved(1, 6, 1, 1)) + values);
    add(6, 1, 1, testing::stream_header_bytes(special) + values);
    // A first header of time step 44 in layer 44: a record-framed header's length fields.
    testing::StreamFields framed_look = testing::stream_saved(1, 2, 2, 44);
    framed_look.kstp = 44;
    add(2, 2, 4, testing::stream_pair(framed_look, 7) + stream_times(2, 2, {1}, 2));
    // Layers larger than a transfer buffer.
    const std::string wide = stream_times(kWideColumns, 1, {1, 2}, 1);
    add(kWideColumns, 1, 2, wide);
    add(kWideColumns, 1, 2, wide.substr(0, wide.size() - 100));
    add(kWideColumns + 3, 1, 1, stream_times(kWideColumns + 3, 1, {1}, 2), true);
    // Files longer than the first read's window that grow or are cut during the run.
    const std::string long_small = stream_times(3, 2, {1, 2}, 60);
    add(3, 2, 2, long_small, false, false, InputChange::kGrows);
    add(3, 2, 2, long_small, true, false, InputChange::kIsCut);
    const std::string long_wide = stream_times(kWideColumns, 1, {1}, 3);
    add(kWideColumns, 1, 1, long_wide, false, false, InputChange::kGrows);
    add(kWideColumns, 1, 1, long_wide, false, false, InputChange::kIsCut);
  }
  return seeds;
}

std::vector<ExtractionCase> extraction_seeds() {
  std::vector<ExtractionCase> seeds = classic_seeds();
  for (const std::vector<ExtractionCase>& more : {widened_seeds(), stream_seeds()}) {
    seeds.insert(seeds.end(), more.begin(), more.end());
  }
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
