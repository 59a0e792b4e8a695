/*
 * Registers the component's class name and sets the runtime's time scale in the creation hook.
 */
#include "ads/ad_initialization.hpp"

#include "platform/scene/runtime.hpp"

namespace ads {

void AdInitialization::describe(platform::ClassBuilder<AdInitialization>& c) {
    c.name("AdInitialization");
}

void AdInitialization::onCreated() {
    runtime().setTimeScale(1.0f);
}

}  // namespace ads
