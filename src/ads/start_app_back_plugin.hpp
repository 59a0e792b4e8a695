#pragma once
// Kept so that scenes naming it still load: a back-press plugin of an ad network this game does
// not use. It has no behaviour.

#include "platform/scene/component_class.hpp"

namespace ads {

class StartAppBackPlugin : public platform::Component {
public:
    static void describe(platform::ClassBuilder<StartAppBackPlugin>& c) {
        c.name("StartAppBackPlugin");
    }
};

}  // namespace ads
