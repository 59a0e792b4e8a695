#pragma once
// Registers this subsystem's component classes, so scene files and bindings can name them.

namespace compliance {

/// Safe to call more than once.
void registerComplianceClasses();

}  // namespace compliance
