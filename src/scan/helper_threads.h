// The scan's helper threads: the platform seam that starts them apart from the signals the
// process is sent.
//
// An interrupt sent to the process (files/temporary_guard.h) must reach the thread that owns the
// units, which holds it while a temporary file changes; a helper that took it would end the
// process in the middle of such a change. So a helper holds every signal sent from outside; the
// signals of a fault in its own work (a lost page of a view among them) still reach it.
#pragma once

#include <functional>
#include <thread>

namespace finalcon {

// Starts a thread that runs `work`; throws std::system_error as std::thread does when none can
// start. Called from the thread that owns the units.
std::thread start_helper_thread(std::function<void()> work);

}  // namespace finalcon
