#pragma once
// Puts the global time scale back to 1 when it is created, so a scene entered from a paused
// one runs.

#include "platform/scene/component_class.hpp"

namespace ads {

class AdInitialization : public platform::Component {
public:
    static void describe(platform::ClassBuilder<AdInitialization>& c);
    void onCreated() override;
};

}  // namespace ads
