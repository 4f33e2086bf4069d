// The file layer on real files: framing, every read status, the permission and kind checks, and
// what the end of the run leaves in the output file.

#include "files/unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "console/name_field.h"
#include "files/file_policy.h"
#include "files/layer_records.h"
#include "files/temporary_name.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/platform_texts.h"
#include "support/records.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace finalcon {
namespace {

using namespace finalcon::testing;

const EndingReport kNoReport = [](const Failure& f) {
  ADD_FAILURE() << "unexpected report while finishing: " << f.message;
};

// The directory is declared first so that it is destroyed last: both units are gone before their
// files are removed. Tests that need a fresh unit for each case declare their own in the loop and
// take only the directory from here.
struct FileFixture : ::testing::Test {
  TempDir dir;
  Unit input{process_disk(), unit::kInputFile};
  Unit output{process_disk(), unit::kOutputFile};

  // The file must hold its bytes before the open, since the unit looks at the file there. The 50,
  // like the 57 for the output, is the statement number that a failure of the open carries.
  void open_input(const std::string& bytes, Style style) {
    write_file(dir.file("in.ucn"), bytes);
    input.open(make_name_field(dir.file("in.ucn")), style, 50);
  }
  // Writes nothing beforehand, so that a test can put an old file, a read-only one or a directory
  // under the name and have the open meet it.
  void open_output(Style style, const std::string& name = "out.ucn") {
    output.open(make_name_field(dir.file(name)), style, 57);
  }
};

LayerHeader sample_header(std::int32_t layer) {
  LayerHeader h;
  h.header_int1 = 7;
  h.header_real = 0x7fc00001;  // a NaN pattern
  // The label holds two NUL bytes after "CONC". memcpy carries them and the text behind them
  // along, where a string copy would stop at the first.
  std::memcpy(h.header_label, "CONC\0\0LABEL 1234", kLabelBytes);
  h.column_count = 3;
  h.row_count = 2;
  h.layer_index = layer;
  return h;
}

// A header is 44 bytes and six values are 24, so a raw layer takes 68 bytes and two take 136.
// Framing puts a 4-byte length before and after each record: 52 + 32 = 84 for a layer, 168 for
// two.
TEST_F(FileFixture, TwoLayersOfA3By2GridTake168BytesFramedAnd136Raw) {
  for (Style style : {Style::kRecordFramed, Style::kRaw}) {
    Unit out{process_disk(), unit::kOutputFile};
    const std::string name = style == Style::kRaw ? "raw.ucn" : "framed.ucn";
    out.open(make_name_field(dir.file(name)), style, 57);
    ConcentrationValue values[6] = {1, 2, 3, 4, 5, 6};
    for (std::int32_t layer : {1, 2}) {
      ASSERT_TRUE(write_layer_header(out, sample_header(layer)).ok());
      ASSERT_TRUE(write_layer_values(out, values, 6).ok());
    }
    out.finish(kNoReport);
    std::string bytes = read_file(dir.file(name));
    ASSERT_EQ(bytes.size(), style == Style::kRaw ? 136u : 168u);
    // Framed, the payload starts behind the leading length field. Columns, rows and layer are the
    // last 12 of the header's 44 bytes, hence the offset of 32 into it.
    const std::size_t header_at = style == Style::kRaw ? 0 : 4;
    EXPECT_EQ(bytes.substr(header_at + 32, 12), int32_bytes(3) + int32_bytes(2) + int32_bytes(1));
    if (style == Style::kRecordFramed) {
      // The first framed layer lies as length 44 at 0, header at 4, length 44 again at 48, length
      // 24 at 52 and the values from 56 to 79.
      EXPECT_EQ(bytes.substr(0, 4), int32_bytes(44));
      EXPECT_EQ(bytes.substr(48, 8), int32_bytes(44) + int32_bytes(24));
      EXPECT_EQ(bytes.substr(56, 24), values_payload(6, 1));
    }
  }
}

// With nothing between them, the two length fields still stand in the file, both zero, which gives
// the eight NUL bytes. A raw record has no frame, so the file stays empty.
TEST_F(FileFixture, RecordWithNoItemsIsEightBytesFramedAndNothingRaw) {
  for (Style style : {Style::kRecordFramed, Style::kRaw}) {
    Unit out{process_disk(), unit::kOutputFile};
    const std::string name = style == Style::kRaw ? "raw.ucn" : "framed.ucn";
    out.open(make_name_field(dir.file(name)), style, 57);
    ASSERT_TRUE(write_layer_values(out, nullptr, 0).ok());
    out.finish(kNoReport);
    EXPECT_EQ(read_file(dir.file(name)), style == Style::kRaw ? "" : std::string(8, '\0'));
  }
}

TEST_F(FileFixture, LargeFramedRecordIsExactlyLengthPayloadLength) {
  open_output(Style::kRecordFramed);
  std::vector<ConcentrationValue> values(5000);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<ConcentrationValue>(i * 7);
  // The values record, 20000 bytes, is larger than the transfer buffer, so it cannot wait there
  // whole. The headers on both sides of it show that buffered and passed-on bytes keep their order
  // and that the next record starts right behind the trailing length.
  ASSERT_TRUE(write_layer_header(output, sample_header(1)).ok());
  ASSERT_TRUE(write_layer_values(output, values.data(), values.size()).ok());
  ASSERT_TRUE(write_layer_header(output, sample_header(2)).ok());
  output.finish(kNoReport);
  std::string bytes = read_file(dir.file("out.ucn"));
  ASSERT_EQ(bytes.size(), 52u + 20008u + 52u);
  EXPECT_EQ(bytes.substr(52, 4), int32_bytes(20000));
  EXPECT_EQ(std::memcmp(bytes.data() + 56, values.data(), 20000), 0);
  EXPECT_EQ(bytes.substr(20056, 4), int32_bytes(20000));
}

// Reads a header, then values for a 3 x 2 grid, from `bytes`; returns both statuses.
struct ReadCase {
  const char* name;
  std::string bytes;
  // 0 is a completed read, -1 the end of the file, and 134 a record that is shorter than the items
  // asked of it.
  int header_status;
  int values_status;  // 99: the values read is not reached
};

TEST_F(FileFixture, FramedReadStatuses) {
  const HeaderFields h;
  const std::string header = framed(header_payload(h));
  const std::string values = framed(values_payload(6, 100));
  const std::string pair_bytes = header + values;
  const ReadCase cases[] = {
      {"complete pair", pair_bytes, 0, 0},
      {"empty file", "", -1, 99},
      {"ends after the leading length field", int32_bytes(44), -1, 99},
      {"header lacks payload bytes", header.substr(0, 30), -1, 99},
      {"header lacks its trailing length field", header.substr(0, 48), -1, 99},
      {"header lacks part of its trailing length field", header.substr(0, 50), 0, -1},
      {"header of 40 bytes", framed(header_payload(h).substr(0, 40)) + values, 134, 99},
      {"header of 48 bytes", framed(header_payload(h) + "ABCD") + values, 0, 0},
      {"trailing length fields that disagree",
       int32_bytes(44) + header_payload(h) + int32_bytes(7) + int32_bytes(24) +
           values_payload(6, 100) + int32_bytes(-1),
       0, 0},
      {"negative length field", int32_bytes(-5) + header_payload(h) + int32_bytes(-5), 134, 99},
      {"values missing", header, 0, -1},
      {"values lack payload bytes", header + values.substr(0, 20), 0, -1},
      {"values shorter than the layer", header + framed(values_payload(5, 1)), 0, 134},
      {"values longer than the layer", header + framed(values_payload(9, 1)), 0, 0},
      {"values lack their trailing length field", header + values.substr(0, 28), 0, -1},
  };
  for (const ReadCase& c : cases) {
    Unit in{process_disk(), unit::kInputFile};
    write_file(dir.file("in.ucn"), c.bytes);
    in.open(make_name_field(dir.file("in.ucn")), Style::kRecordFramed, 50);
    LayerHeader got;
    EXPECT_EQ(read_layer_header(in, got).status, c.header_status) << c.name;
    if (c.values_status != 99) {
      ConcentrationValue slot[6] = {};
      Outcome values_read = read_layer_values(in, slot, 6);
      EXPECT_EQ(values_read.status, c.values_status) << c.name;
      if (c.values_status == -1) {
        EXPECT_EQ(values_read.message,
                  "An endfile record was detected in a READ statement (unit=10).");
        EXPECT_EQ(values_read.severity, Severity::kSevere);
      }
      if (c.values_status == 134) {
        EXPECT_EQ(values_read.message, "End of record was detected (unit=10).");
        EXPECT_EQ(values_read.severity, Severity::kError);
      }
      if (c.values_status == 0) {
        EXPECT_EQ(slot[0], c.name == std::string("values longer than the layer") ? 1u : 100u)
            << c.name;
        // After a complete pair the file holds nothing more.
        EXPECT_EQ(read_layer_header(in, got).status, -1) << c.name;
      }
    }
    in.finish(kNoReport);
    EXPECT_EQ(read_file(dir.file("in.ucn")), c.bytes) << c.name << ": the input file changed";
  }
}

// One to three bytes cannot make up a 4-byte length field, so no record begins there and the read
// gives the ordinary end of the file, not a damaged record.
TEST_F(FileFixture, StrayBytesAfterTheLastRecordEndTheFile) {
  for (std::size_t stray = 1; stray <= 3; ++stray) {
    Unit in{process_disk(), unit::kInputFile};
    write_file(dir.file("in.ucn"), pair(1, HeaderFields{}, 1) + std::string(stray, 'x'));
    in.open(make_name_field(dir.file("in.ucn")), Style::kRecordFramed, 50);
    LayerHeader h;
    ConcentrationValue slot[6];
    ASSERT_TRUE(read_layer_header(in, h).ok());
    ASSERT_TRUE(read_layer_values(in, slot, 6).ok());
    EXPECT_EQ(read_layer_header(in, h).status, -1) << stray;
    in.finish(kNoReport);
  }
}

// A header record shorter than a header fills the fields wholly in its payload, and the others
// keep their values: a payload of 40 bytes reaches no byte of the layer index, one of 42 bytes
// two of its four. So also where the buffer's first window ends inside the header record and the
// read takes the rest from the next fill, wherever it ends.
TEST_F(FileFixture, ShortHeaderFillsTheCompletedFieldsOnly) {
  HeaderFields fields;
  fields.int1 = 11;
  fields.int2 = 22;
  fields.int3 = 33;
  fields.columns = 5;
  fields.rows = 6;
  fields.layer = 9;
  const std::string payload = header_payload(fields);
  LayerHeader before;
  // A fill that differs from the payload makes an untouched byte tell itself apart from one the
  // read stored.
  std::memset(static_cast<void*>(&before), 0xEE, sizeof before);
  for (std::size_t length : {40u, 42u, 44u}) {
    // -1: the header record at the file's start; else the window ends `into` bytes into its
    // payload, after a record of `filler` bytes.
    for (int into = -1; into <= static_cast<int>(length); ++into) {
      // The filler record takes its bytes plus 8 for its frame, and the header's leading length 4
      // more. With a buffer of 8192 bytes and `into` at 10, the filler is 8170: its record ends at
      // 8178, the length field at 8182, and the window 10 bytes into the payload.
      const std::size_t filler =
          into < 0 ? 0 : kTransferBufferBytes - 8 - 4 - static_cast<std::size_t>(into);
      Unit in{process_disk(), unit::kInputFile};
      write_file(dir.file("in.ucn"), (into < 0 ? "" : framed(std::string(filler, 'f'))) +
                                         framed(payload.substr(0, length)));
      in.open(make_name_field(dir.file("in.ucn")), Style::kRecordFramed, 50);
      if (into >= 0) {
        // The filler has to be read in full by the unit itself, so that its buffer window stands
        // where the header read will run over its end.
        std::string passed(filler, '\0');
        const Bytes filler_item[] = {{passed.data(), filler}};
        ASSERT_TRUE(in.read(filler_item).ok());
      }
      LayerHeader h = before;
      EXPECT_EQ(read_layer_header(in, h).status, length == 44 ? 0 : 134) << length << " " << into;
      // Byte by byte: the payload's where a field lies wholly in it, else the old value's.
      const auto* got = reinterpret_cast<const unsigned char*>(&h);
      const auto* old = reinterpret_cast<const unsigned char*>(&before);
      for (std::size_t b = 0; b < kLayerHeaderBytes; ++b) {
        const bool in_label = b >= header_field::kLabel && b < header_field::kColumnCount;
        // The label counts as one field that ends where the column count begins; the others are 4
        // bytes each. With a payload of 42 bytes, byte 39 belongs to a field ending at 40 and is
        // taken, while byte 41 belongs to one ending at 44 and keeps its old value, though the
        // payload holds it.
        const std::size_t field_end = in_label ? header_field::kColumnCount : b / 4 * 4 + 4;
        const unsigned char expected =
            field_end <= length ? static_cast<unsigned char>(payload[b]) : old[b];
        ASSERT_EQ(got[b], expected) << "payload " << length << ", window ends " << into
                                    << " bytes into it, header byte " << b;
      }
      in.finish(kNoReport);
    }
  }
}

TEST_F(FileFixture, TruncatedRawHeaderKeepsAPartlyReachedFieldUnchanged) {
  // The 38 bytes cover the column count at 32 to 35 and the first half of the row count at 36 to
  // 39.
  open_input(header_payload(HeaderFields{}).substr(0, 38), Style::kRaw);
  LayerHeader h;
  h.column_count = 77;
  h.row_count = 88;
  EXPECT_EQ(read_layer_header(input, h).status, -1);
  EXPECT_EQ(h.column_count, 3);  // complete
  EXPECT_EQ(h.row_count, 88);    // 2 of its 4 bytes arrived
  input.finish(kNoReport);
}

// Raw data has no lengths, so nothing can be called a short record: whatever is missing gives -1,
// never 134.
TEST_F(FileFixture, RawReadStatuses) {
  const std::string one = pair(2, HeaderFields{}, 1);
  const ReadCase cases[] = {
      {"exact pair", one, 0, 0},
      {"one byte more", one + "x", 0, 0},
      {"one byte missing", one.substr(0, one.size() - 1), 0, -1},
      {"header only", one.substr(0, 44), 0, -1},
      {"short header", one.substr(0, 43), -1, 99},
  };
  for (const ReadCase& c : cases) {
    Unit in{process_disk(), unit::kInputFile};
    write_file(dir.file("in.ucn"), c.bytes);
    in.open(make_name_field(dir.file("in.ucn")), Style::kRaw, 50);
    LayerHeader h;
    EXPECT_EQ(read_layer_header(in, h).status, c.header_status) << c.name;
    if (c.values_status != 99) {
      ConcentrationValue slot[6];
      EXPECT_EQ(read_layer_values(in, slot, 6).status, c.values_status) << c.name;
      if (c.values_status == 0) {
        // In the case with one byte more, that byte is too little for a header and counts as the
        // end of the file.
        EXPECT_EQ(read_layer_header(in, h).status, -1) << c.name;
      }
    }
    in.finish(kNoReport);
  }
}

TEST_F(FileFixture, RawReadOfNoItemsAtTheEndOfTheFileIsEndOfFile) {
  open_input(header_payload(HeaderFields{}), Style::kRaw);
  LayerHeader h;
  ASSERT_TRUE(read_layer_header(input, h).ok());
  // A read that wants nothing still meets the end of the file, so a caller cannot take a raw read
  // of no items as certain to succeed.
  EXPECT_EQ(read_layer_values(input, nullptr, 0).status, -1);
  input.finish(kNoReport);
}

TEST_F(FileFixture, LongRestIsPassedByMovingThePositionEvenPastTheEnd) {
  // The values record claims 40000 bytes; the file ends right after the six values read. A rest
  // that long is passed over without reading, so the values read completes; the next read meets
  // the end of the file.
  HeaderFields h;
  // The file ends 24 bytes into the claimed payload, which leaves a rest of 39976 bytes and no
  // trailing length field.
  std::string bytes = framed(header_payload(h)) + int32_bytes(40000) + values_payload(6, 5);
  open_input(bytes, Style::kRecordFramed);
  LayerHeader header;
  ConcentrationValue slot[6];
  ASSERT_TRUE(read_layer_header(input, header).ok());
  // A short rest is treated differently: in FramedReadStatuses, values that lack just their
  // trailing length field give -1.
  EXPECT_TRUE(read_layer_values(input, slot, 6).ok());
  EXPECT_EQ(slot[5], 10u);
  EXPECT_EQ(read_layer_header(input, header).status, -1);
  input.finish(kNoReport);
}

TEST_F(FileFixture, KindAndPermissionFailures) {
  // A directory as either unit.
  std::filesystem::create_directory(dir.file("d"));
  Unit in{process_disk(), unit::kInputFile};
  // The open accepts a directory without complaint; the refusal comes as the outcome of the first
  // read or write.
  in.open(make_name_field(dir.file("d")), Style::kRaw, 50);
  LayerHeader h;
  Outcome dir_read = read_layer_header(in, h);
  EXPECT_EQ(dir_read.status, 72);
  EXPECT_EQ(dir_read.message, "An I/O statement cannot be executed for a directory (unit=10).");
  open_output(Style::kRecordFramed, "d");
  Outcome dir_write = write_layer_header(output, h);
  EXPECT_EQ(dir_write.message, "An I/O statement cannot be executed for a directory (unit=11).");
  EXPECT_EQ(dir_write.severity, Severity::kError);

  // The null device: no record-framed reading, but writing is allowed.
  Unit null_in{process_disk(), unit::kInputFile};
  null_in.open(make_name_field(kNullDevice), Style::kRecordFramed, 50);
  Outcome device_read = read_layer_header(null_in, h);
  EXPECT_EQ(device_read.status, 62);
  EXPECT_EQ(device_read.message,
            "An unformatted I/O statement cannot be executed for a terminal device (unit=10).");
  Unit null_out{process_disk(), unit::kOutputFile};
  null_out.open(make_name_field(kNullDevice), Style::kRecordFramed, 57);
  EXPECT_TRUE(write_layer_header(null_out, h).ok());
  null_out.finish(kNoReport);
  Unit raw_null{process_disk(), unit::kInputFile};
  raw_null.open(make_name_field(kNullDevice), Style::kRaw, 50);
  // Only framed reading is refused on the null device. A raw read goes through and finds no bytes,
  // which is the end of the file.
  EXPECT_EQ(read_layer_header(raw_null, h).status, -1);
  raw_null.finish(kNoReport);
}

TEST_F(FileFixture, ReadOnlyOutputIsRefusedAtTheFirstWriteAndKeepsItsContent) {
  write_file(dir.file("out.ucn"), "old content");
  make_read_only(dir.file("out.ucn"));
  open_output(Style::kRaw);
  // The open has passed, and the refusal comes before any byte is written. The finish then has
  // nothing to report and must not cut the file to the zero bytes this run wrote.
  Outcome refused = write_layer_header(output, sample_header(1));
  EXPECT_EQ(refused.status, 22);
  EXPECT_EQ(refused.message, "Permission denied (unit=11).");
  EXPECT_EQ(refused.severity, Severity::kSevere);
  output.finish(kNoReport);
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
}

// Writing starts at the front of the old content, so a longer file would keep its tail: one of 45
// bytes would end with an old byte unless the finish cut it to 44.
TEST_F(FileFixture, ExistingOutputIsCutBackToWhatThisRunWrote) {
  // Old files shorter than, as long as, and one byte longer than the 44 bytes written.
  for (std::size_t old_size : {10u, 43u, 44u, 45u, 5000u, 100000u}) {
    Unit out{process_disk(), unit::kOutputFile};
    write_file(dir.file("out.ucn"), std::string(old_size, 'o'));
    out.open(make_name_field(dir.file("out.ucn")), Style::kRaw, 57);
    EXPECT_EQ(read_file(dir.file("out.ucn")).size(), old_size);  // the open leaves it untouched
    const LayerHeader header = sample_header(1);
    ASSERT_TRUE(write_layer_header(out, header).ok());
    out.finish(kNoReport);
    // The raw header in the file is the struct's memory byte for byte, so the two can be compared
    // directly.
    EXPECT_EQ(read_file(dir.file("out.ucn")),
              std::string(reinterpret_cast<const char*>(&header), sizeof header))
        << old_size;
  }
}

TEST_F(FileFixture, FullDeviceReportsWhileFinishingAndTheFinishingGoesOn) {
  Unit out{process_disk(), unit::kOutputFile};
  out.open(make_name_field("/dev/full"), Style::kRaw, 57);
  ASSERT_TRUE(write_layer_header(out, sample_header(1)).ok());  // still in the buffer
  std::vector<std::string> reports;
  out.finish([&](const Failure& f) { reports.push_back(f.message); });
  EXPECT_EQ(reports, std::vector<std::string>{kDiskFull.text + " (WriteFile, errno=" +
                                              std::to_string(kDiskFull.code) + ", unit=11)."});
  out.finish(kNoReport);  // closed: a second finish has nothing to do
}

// The output unit tries the creation of a missing file at its open and leaves nothing (the end of
// the run makes it); the input unit reports it and creates nothing, at its open and, for a file
// that has gone since, at its first transfer.
TEST_F(FileFixture, MissingFileIsCreatedOrReportedAsTheOpenSays) {
  output.open(make_name_field(dir.file("new.ucn")), Style::kRecordFramed, 57);
  EXPECT_FALSE(file_exists(dir.file("new.ucn")));
  output.finish(kNoReport);
  EXPECT_FALSE(file_exists(dir.file("new.ucn")));
  try {
    Unit nowhere{process_disk(), unit::kOutputFile};
    nowhere.open(make_name_field(dir.file("no/new.ucn")), Style::kRaw, 57);
    ADD_FAILURE() << "an output in a missing folder was opened";
  } catch (const Failure& f) {
    EXPECT_EQ(f.message, kRuntimeNoSuchFile.text + " (open, errno=" +
                             std::to_string(kRuntimeNoSuchFile.code) + ", unit=11).");
    EXPECT_EQ(f.statement, 57);
  }

  try {
    input.open(make_name_field(dir.file("typo.ucn")), Style::kRecordFramed, 50, IfMissing::kFail);
    ADD_FAILURE() << "a missing input was opened";
  } catch (const Failure& f) {
    EXPECT_EQ(f.message, kRuntimeNoSuchFile.text + " (open, errno=" +
                             std::to_string(kRuntimeNoSuchFile.code) + ", unit=10).");
    EXPECT_EQ(f.severity, Severity::kSevere);
    EXPECT_EQ(f.statement, 50);
  }
  EXPECT_FALSE(file_exists(dir.file("typo.ucn")));

  Unit gone{process_disk(), unit::kInputFile};
  write_file(dir.file("in.ucn"), "");
  gone.open(make_name_field(dir.file("in.ucn")), Style::kRaw, 50, IfMissing::kFail);
  std::filesystem::remove(dir.file("in.ucn"));
  LayerHeader h;
  Outcome read = read_layer_header(gone, h);
  EXPECT_EQ(read.status, read_status::kPlatform);
  EXPECT_EQ(read.message, kNoSuchFile.text + " (CreateFile, errno=" +
                              std::to_string(kNoSuchFile.code) + ", unit=10).");
  EXPECT_FALSE(file_exists(dir.file("in.ucn")));
  gone.finish(kNoReport);
}

// A slash may not follow another slash, a backslash or a blank, and may not end the name; a NUL
// makes the name invalid anywhere it was tried. A leading blank belongs to the name and is kept.
// The two names of 80 characters differ in the place of the slash: last is refused, next to last
// is accepted.
TEST(NameField, PathRules) {
  struct Case {
    std::string field;
    bool valid;
    std::string path;
  };
  const Case cases[] = {
      {"RESTART.UCN", true, "RESTART.UCN"},
      {" RESTART.UCN", true, " RESTART.UCN"},
      {"dir/file.ucn", true, "dir/file.ucn"},
      {"dir//file.ucn", false, ""},
      {"dir\\/file.ucn", false, ""},
      {"dir /file.ucn", false, ""},
      {" /file.ucn", false, ""},
      {std::string(79, 'a') + "/", false, ""},
      {std::string(78, 'a') + "/b", true, std::string(78, 'a') + "/b"},
      {std::string("a\0b", 3), false, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(path_from_name(make_name_field(c.field), path), c.valid) << c.field;
    // What a refused name leaves in `path` is not part of the rules, so it is compared for valid
    // names alone.
    if (c.valid) {
      EXPECT_EQ(path, c.path);
    }
  }
}

// Where a name cannot hold a double quote, one pair around the whole name is quoting (Explorer's
// "Copy as path"); elsewhere, and in any other place, a quote is part of the name.
TEST(NameField, QuotesAroundANameAreQuotingWhereNoNameHoldsAQuote) {
  struct Case {
    std::string field;
    bool valid;
    std::string path;  // with quotes around the name taken as quoting
  };
  const Case cases[] = {
      {"\"C:\\models\\run 1\\conc.ucn\"", true, "C:\\models\\run 1\\conc.ucn"},
      {"\"RESTART.UCN\"   ", true, "RESTART.UCN"},                       // trailing blanks go first
      {"\"" + std::string(78, 'a') + "\"", true, std::string(78, 'a')},  // the quotes count
      {"\"in.ucn", true, "\"in.ucn"},                                    // not a pair
      {"in.ucn\"", true, "in.ucn\""},
      {" \"in.ucn\"", true, " \"in.ucn\""},  // a leading blank is part of the name
      {"\"a\"b\"", true, "\"a\"b\""},        // more than one pair: as it stands
      {"\"\"\"\"", true, "\"\"\"\""},
      {"\"", true, "\""},
      {"\"\"", false, ""},               // no name between them
      {"\"dir//file.ucn\"", false, ""},  // the name rules hold inside
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(path_from_name(make_name_field(c.field), path, NameQuotes::kAroundTheName), c.valid)
        << c.field;
    if (c.valid) {
      EXPECT_EQ(path, c.path) << c.field;
    }
    if (c.field != "\"\"" && c.valid) {
      std::string as_characters;
      ASSERT_TRUE(path_from_name(make_name_field(c.field), as_characters)) << c.field;
      std::string trimmed = c.field;
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      EXPECT_EQ(as_characters, trimmed) << c.field;
    }
  }
  std::string path;
  EXPECT_TRUE(path_from_name(make_name_field("\"\""), path));  // a name of two quotes
  EXPECT_EQ(path, "\"\"");
}

}  // namespace
}  // namespace finalcon

namespace finalcon {
namespace {

using namespace finalcon::testing;

// The output's directory entries other than the files a test made itself: the temporary file
// while it exists.
std::vector<std::string> temporaries(const TempDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.entries())
    if (name.starts_with(".fc-")) found.push_back(name);
  return found;
}

std::string header_bytes(std::int32_t layer) {
  const LayerHeader header = sample_header(layer);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// A regular output is written into a temporary file of its own short name beside it; the output
// keeps every byte until the end of a normal run puts the new file in its place, and the end of a
// failed run removes the temporary file. Also for an output that did not exist, which a failed
// run leaves missing.
TEST(ReplacedOutput, WrittenBesideAndPutInPlaceOnlyByANormalEnd) {
  for (bool existed : {true, false}) {
    for (RunEnd end : {RunEnd::kNormal, RunEnd::kFailed}) {
      const std::string which = std::string(existed ? "existing" : "missing") +
                                (end == RunEnd::kNormal ? ", normal end" : ", failed run");
      TempDir dir;
      if (existed) write_file(dir.file("out.ucn"), std::string(5000, 'o'));
      Unit out{process_disk(), unit::kOutputFile};
      out.open(make_name_field(dir.file("out.ucn")), Style::kRaw, 57);
      ASSERT_TRUE(write_layer_header(out, sample_header(1)).ok()) << which;
      const std::vector<std::string> made = temporaries(dir);
      ASSERT_EQ(made.size(), 1u) << which;
      EXPECT_EQ(made[0].size(), 10u) << which << ": " << made[0];
      EXPECT_EQ(std::filesystem::path(out.temporary()).filename(), made[0]) << which;
      EXPECT_EQ(read_file_or_none(dir.file("out.ucn")), existed ? std::string(5000, 'o') : kNoFile)
          << which << ": untouched while the run writes";
      out.finish(kNoReport, end);
      EXPECT_TRUE(temporaries(dir).empty()) << which;
      const std::string kept = existed ? std::string(5000, 'o') : std::string(kNoFile);
      EXPECT_EQ(read_file_or_none(dir.file("out.ucn")),
                end == RunEnd::kNormal ? header_bytes(1) : kept)
          << which;
    }
  }
}

// A run that fails before its first write makes no temporary file and leaves no output.
TEST(ReplacedOutput, RunThatNeverWritesLeavesNoOutput) {
  TempDir dir;
  Unit out{process_disk(), unit::kOutputFile};
  out.open(make_name_field(dir.file("out.ucn")), Style::kRecordFramed, 57);
  out.finish(kNoReport, RunEnd::kFailed);
  EXPECT_TRUE(dir.entries().empty());
}

// A guard that keeps what each unit tells it, by the unit, and whose interrupt removes every file
// it knows, as the process's interrupts do.
class KeepingGuard final : public TemporaryGuard {
 public:
  void whole(const Unit& owner, const std::function<std::string()>& change) override {
    const std::string name = change();
    if (name.empty()) {
      known.erase(&owner);
    } else {
      known[&owner] = name;
    }
  }
  void interrupt() const {
    for (const auto& [owner, name] : known) std::filesystem::remove(name);
  }
  std::map<const Unit*, std::string> known;
};

// Several outputs written at once (the layered run's) tell the guard of their temporary files,
// each as its own: all are known while they exist, so an interrupt removes every one; a file put
// in its output's place is known no more, so an interrupt after it leaves the new file; a failed
// end removes every temporary file, as it does without a guard.
TEST(ReplacedOutput, EveryUnitsTemporaryFileIsKnownToTheGuardUntilItTakesItsPlace) {
  for (const bool interrupted : {true, false}) {
    SCOPED_TRACE(interrupted ? "interrupted after the first rename" : "failed after it");
    TempDir dir;
    const std::vector<std::string> names = {"a.ucn", "b.ucn", "c.ucn"};
    write_file(dir.file("a.ucn"), "old a");
    write_file(dir.file("b.ucn"), "old b");  // c.ucn is missing
    KeepingGuard guard;
    std::vector<std::unique_ptr<Unit>> units;
    for (std::size_t i = 0; i < names.size(); ++i) {
      units.push_back(std::make_unique<Unit>(process_disk(), unit::kOutputFile, &guard));
      units[i]->open(make_name_field(dir.file(names[i])), Style::kRaw, 57);
      ASSERT_TRUE(
          write_layer_header(*units[i], sample_header(static_cast<std::int32_t>(i + 1))).ok());
    }
    ASSERT_EQ(temporaries(dir).size(), 3u);
    ASSERT_EQ(guard.known.size(), 3u);
    for (const auto& unit : units) {
      EXPECT_EQ(guard.known[unit.get()], unit->temporary());
      EXPECT_TRUE(file_exists(unit->temporary()));
    }
    for (const auto& unit : units) EXPECT_TRUE(unit->close_transfer(kNoReport));
    units[0]->finish(kNoReport);
    EXPECT_EQ(guard.known.count(units[0].get()), 0u) << "a file in its place is no temporary file";
    EXPECT_EQ(guard.known.size(), 2u);
    if (interrupted) {
      guard.interrupt();
    } else {
      for (std::size_t i = 1; i < units.size(); ++i) units[i]->finish(kNoReport, RunEnd::kFailed);
      EXPECT_TRUE(guard.known.empty());
    }
    EXPECT_TRUE(temporaries(dir).empty());
    EXPECT_EQ(read_file(dir.file("a.ucn")), header_bytes(1));
    EXPECT_EQ(read_file(dir.file("b.ucn")), "old b");
    EXPECT_FALSE(file_exists(dir.file("c.ucn")));
  }
}

#ifndef _WIN32  // beyond the 260 characters of a Windows path without its long-path prefix
// The temporary file's name is short and of its own: an output name of the most characters that a
// folder holds (255) is written as any other.
TEST(ReplacedOutput, NameOfTheMostCharactersAFolderAllows) {
  TempDir dir;
  const std::string name = std::string(251, 'n') + ".ucn";
  const std::string path = dir.file(name);
  write_file(path, "old");
  Unit out{process_disk(), unit::kOutputFile};
  out.open(std::span<const char>(path.data(), path.size()), Style::kRaw, 57);
  ASSERT_TRUE(write_layer_header(out, sample_header(2)).ok());
  out.finish(kNoReport);
  EXPECT_EQ(read_file(path), header_bytes(2));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The new file carries the old one's permission bits, whatever the umask; a symbolic link keeps
// naming the file it named, which is replaced (a link to a missing file: that file is made).
TEST(ReplacedOutput, PermissionBitsAndSymbolicLinksAreKept) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  write_file(dir.file("real/out.ucn"), "old");
  chmod(dir.file("real/out.ucn").c_str(), 0604);
  std::filesystem::create_symlink("real/out.ucn", dir.file("link.ucn"));
  std::filesystem::create_symlink("real/new.ucn", dir.file("dangling.ucn"));
  for (const char* name : {"link.ucn", "dangling.ucn"}) {
    Unit out{process_disk(), unit::kOutputFile};
    out.open(make_name_field(dir.file(name)), Style::kRaw, 57);
    ASSERT_TRUE(write_layer_header(out, sample_header(3)).ok()) << name;
    EXPECT_EQ(folder_of(out.temporary()), dir.file("real/")) << name;
    out.finish(kNoReport);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << name;
  }
  EXPECT_EQ(read_file(dir.file("real/out.ucn")), header_bytes(3));
  EXPECT_EQ(read_file(dir.file("real/new.ucn")), header_bytes(3));
  EXPECT_EQ(mode_of(dir.file("real/out.ucn")), 0604u);
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.ucn")), "real/out.ucn");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.ucn", "link.ucn", "real"}));
}
#endif

}  // namespace
}  // namespace finalcon
