#pragma once
// CARGO_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer (g++ says so with a macro, clang
// through __has_feature), for the few places that leave the allocator to the sanitizer there.

#if defined(__SANITIZE_ADDRESS__)
#define CARGO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARGO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef CARGO_ADDRESS_SANITIZER
#define CARGO_ADDRESS_SANITIZER 0
#endif
