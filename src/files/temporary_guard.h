// The output's temporary file and the interrupts from outside the run (app/interrupts.h): an
// interrupt that ends the process removes the temporary file first, so that none is left behind.
//
// The unit makes every change of its temporary file (its creation, its rename into the output's
// place, its removal) through whole(), which tells the guard which temporary file exists after
// the change; an interrupt that arrives during the change takes effect after it, so that the file
// exists and is known to the guard, or neither. Used from the thread that owns the units.
#pragma once

#include <functional>
#include <string>

namespace finalcon {

class TemporaryGuard {
 public:
  virtual ~TemporaryGuard() = default;

  // Runs `change`, which returns the name of the temporary file that exists after it (empty for
  // none), whole with respect to an interrupt; from then on an interrupt removes that file.
  virtual void whole(const std::function<std::string()>& change) = 0;
};

}  // namespace finalcon
