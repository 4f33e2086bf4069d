// FINALCON_SANITIZED_PROGRAM is defined when the programs under test are built with the address or
// thread sanitizer, which reserve terabytes of shadow address space at their start: such a program
// cannot run under an address-space limit.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FINALCON_SANITIZED_PROGRAM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FINALCON_SANITIZED_PROGRAM 1
#endif
#endif

// FINALCON_THREAD_SANITIZED_PROGRAM is defined when the programs under test are built with the
// thread sanitizer, whose runtime defers a caught signal's handler while the thread that takes it
// is blocked in a read: a program waiting on a silent pipe never runs the handler.
#if defined(__SANITIZE_THREAD__)
#define FINALCON_THREAD_SANITIZED_PROGRAM 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FINALCON_THREAD_SANITIZED_PROGRAM 1
#endif
#endif
