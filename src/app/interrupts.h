// Interrupts from outside the run (the user's Ctrl-C, a request to terminate, the terminal going
// away): the platform seam that keeps them from leaving a restart file half new, half old.
//
// Until hold() nothing changes: an interrupt ends the process at once. From hold() on, the first
// interrupt is held and the run goes on to its ending; end_as_held() then ends the process as that
// interrupt would have ended it, so that whoever started the run sees it interrupted. A second
// interrupt while one is held ends the process at once: a user can always stop a run. An
// interrupt that the process was started to ignore stays ignored.
#pragma once

namespace finalcon {

class Interrupts {
 public:
  virtual ~Interrupts() = default;

  // From now until the process ends, the first interrupt is held.
  virtual void hold() = 0;

  // Ends the process as the held interrupt would have ended it. Returns when none was held.
  virtual void end_as_held() = 0;
};

// The interrupts of this process.
Interrupts& process_interrupts();

}  // namespace finalcon
