// The processors this process may run on: the platform seam that sizes the scan's helper threads.
#pragma once

namespace finalcon {

// How many processors the system lets this process use (its affinity mask, which a restriction
// to some processors or a container narrows), at least 1. A failed question counts as 1, so that
// no helper thread starts on a guess.
int usable_processors();

}  // namespace finalcon
