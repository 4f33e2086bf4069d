// The fuzz targets' answer to a read of the in-memory streams that would wait for ever, which no
// target asks for: a crash that the fuzzer reports.
#include <cstdlib>

#include "support/fake_streams.h"

namespace finalcon::testing {

void fail_endless_wait() { std::abort(); }

}  // namespace finalcon::testing
