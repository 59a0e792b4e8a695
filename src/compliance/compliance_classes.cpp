#include "compliance/compliance_classes.hpp"

#include "platform/class_registry.hpp"

namespace compliance {

void registerComplianceClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
}

}  // namespace compliance
