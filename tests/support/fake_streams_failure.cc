// The tests' answer to a read of the in-memory streams that would wait for ever: a failure of the
// running test, which then goes on with the end of the input.
#include <gtest/gtest.h>

#include "support/fake_streams.h"

namespace finalcon::testing {

void fail_endless_wait() { ADD_FAILURE() << "a read waits for input that never comes"; }

}  // namespace finalcon::testing
