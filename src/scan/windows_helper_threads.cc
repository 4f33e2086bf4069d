// A console event runs its handler on a thread of its own, whatever the other threads do: a
// helper starts as any thread.

#include "scan/helper_threads.h"

namespace finalcon {

std::thread start_helper_thread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace finalcon
