#include "traceback/routine_name.h"

#define FINALCON_TEXT(x) #x
#define FINALCON_SYMBOL(prefix, name) FINALCON_TEXT(prefix) name

// The program's main routine, by its symbol: C++ lets a program neither name nor take the address
// of `main` itself.
extern "C" int finalcon_main_routine() __asm__(FINALCON_SYMBOL(__USER_LABEL_PREFIX__, "main"));

namespace finalcon {

const std::optional<std::string>& main_routine_name() {
  static const std::optional<std::string> name =
      executable_routine_name(reinterpret_cast<std::uintptr_t>(&finalcon_main_routine));
  return name;
}

}  // namespace finalcon
