#pragma once
// Registers this subsystem's component classes, so scene files and bindings can name them.

namespace ads {

/// Safe to call more than once.
void registerAdsClasses();

}  // namespace ads
