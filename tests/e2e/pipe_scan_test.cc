// The same raw concentration bytes given to the real program as a regular file (read with the
// skip-ahead scan where its layers are large) and through a FIFO (read as a stream): every run
// must end alike, on the screen, in the reports, the exit status and the output file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "support/fifo_feeder.h"
#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

struct Grid {
  int columns, rows, layers;
};

// Raw pairs of random layers over several saved times, sometimes with a layer out of range, a
// truncation anywhere or stray bytes at the end.
std::string random_raw_input(std::mt19937& rng, const Grid& g) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string bytes;
  for (int i = 0, pairs = 1 + pick(10); i < pairs; ++i) {
    HeaderFields h;
    h.int1 = i;
    h.columns = g.columns;
    h.rows = g.rows;
    h.layer = pick(20) == 0 ? g.layers + 1 : 1 + pick(g.layers);
    bytes += pair(2, h, static_cast<std::uint32_t>(rng()));
  }
  if (pick(3) == 0) bytes.resize(static_cast<std::size_t>(rng() % (bytes.size() + 1)));
  if (pick(4) == 0) bytes += std::string(static_cast<std::size_t>(1 + pick(50)), '\x05');
  return bytes;
}

struct Seen {
  ProgramResult result;
  std::string output;
};

Seen run_on(const std::string& input_path, const Grid& g) {
  TempDir dir;
  const std::string grid =
      std::to_string(g.columns) + " " + std::to_string(g.rows) + " " + std::to_string(g.layers);
  ProgramRun run = file_dialogue(dir.path(), input_path, 2, "out.ucn", grid);
  run.input_file.clear();  // the input lies outside the run's directory
  Seen seen;
  seen.result = run_program(run);
  seen.output = read_file_or_none(dir.file("out.ucn"));
  return seen;
}

TEST(PipeScan, RawBytesThroughAFifoEndLikeTheRegularFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoFifoOnWindows);
  std::mt19937 rng(4242);
  const Grid grids[] = {{3, 2, 3}, {2048, 1, 2}, {50, 50, 3}, {3000, 2, 2}};
  for (int round = 0; round < 24; ++round) {
    const Grid& g = grids[round % std::size(grids)];
    const std::string bytes = random_raw_input(rng, g);
    TempDir source;
    write_file(source.file("in.ucn"), bytes);
    Seen regular = run_on(source.file("in.ucn"), g);
    const std::string fifo = source.file("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Seen piped;
    {
      FifoFeeder feeder(fifo, bytes);
      piped = run_on(fifo, g);
    }
    unlink(fifo.c_str());
    ASSERT_EQ(regular.result.exit_status, piped.result.exit_status) << "round " << round;
    EXPECT_EQ(regular.result.output, piped.result.output) << "round " << round;
    EXPECT_EQ(regular.result.error, piped.result.error) << "round " << round;
    EXPECT_EQ(regular.output, piped.output) << "round " << round;
  }
}

}  // namespace
}  // namespace finalcon
