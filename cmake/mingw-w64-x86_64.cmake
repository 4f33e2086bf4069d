# Cross-compiling the Windows program on Linux with mingw-w64 (its POSIX-threads variant, which
# std::thread needs). Test programs run under Wine's 64-bit loader through wine-session (beside
# this file), which keeps one Wine server for the build tree's own prefix (FINALCON_WINE_PREFIX).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(FINALCON_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "Wine prefix in which the Windows test programs run")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-session;${FINALCON_WINE_PREFIX};run")

# Every program links the compiler's runtime statically, so it needs no DLL besides the system's
# (neither on a user's machine nor under Wine).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
