// Interrupts from outside the run (the user's Ctrl-C, a request to terminate, the terminal going
// away): the platform seam that keeps them from leaving a temporary file behind.
//
// Until the first temporary file of an output is made an interrupt ends the process at once, as
// by its default action (only held over a missing output's tried creation at its open, which it
// would otherwise leave in the output's place; on Windows through the handler, which finds
// nothing to remove). From then on an interrupt removes every temporary file that exists, one for
// each unit that has one (files/temporary_guard.h), and then ends the process as it would have
// ended it, so that whoever started the run sees it interrupted and each output file is as it
// was, or already the whole new file that took its place. An interrupt that the process was
// started to ignore stays ignored.
#pragma once

#include "files/temporary_guard.h"

namespace finalcon {

class Interrupts : public TemporaryGuard {};

// The interrupts of this process.
Interrupts& process_interrupts();

}  // namespace finalcon
