#include "screens/screens_classes.hpp"

#include "platform/class_registry.hpp"
#include "screens/native_test_manager.hpp"
#include "screens/pop_out_controller.hpp"

namespace screens {

void registerScreensClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<NativeTestManager>();
    registry.add<PopOutController>();
}

}  // namespace screens
