#include "screens/screens_classes.hpp"

#include "platform/class_registry.hpp"

namespace screens {

void registerScreensClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
}

}  // namespace screens
