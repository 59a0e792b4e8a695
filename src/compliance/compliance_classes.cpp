#include "compliance/compliance_classes.hpp"

#include "compliance/anti_addiction.hpp"
#include "compliance/bad_word_test.hpp"
#include "platform/class_registry.hpp"

namespace compliance {

void registerComplianceClasses() {
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<Anti_addiction>();
    registry.add<BadWordTest>();
}

}  // namespace compliance
