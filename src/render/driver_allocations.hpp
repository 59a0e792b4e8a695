#pragma once
// The GL driver (Mesa's, on the desktop and in tests) keeps a few allocations for the life of the
// process, some made from its JIT-compiled code, which the leak checker cannot name by module.
// Under AddressSanitizer, allocations made while a DriverAllocationScope lives (around calls
// into the driver: context creation, program linking, drawing) are left out of the leak report;
// everything else, the renderer's own objects included, is still checked. Without the
// sanitizer it is nothing.

#include "platform/core/sanitizers.hpp"

#if CARGO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace render {

class DriverAllocationScope {
public:
#if CARGO_ADDRESS_SANITIZER
    DriverAllocationScope() {
        __lsan_disable();
    }
    ~DriverAllocationScope() {
        __lsan_enable();
    }
#else
    DriverAllocationScope() {}
    ~DriverAllocationScope() {
    }  // user-provided: a scope held only for its lifetime is no unused variable
#endif
    DriverAllocationScope(const DriverAllocationScope&) = delete;
    DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;
};

}  // namespace render
