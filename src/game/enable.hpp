#pragma once
// Switches one object on when the component starts; nothing else.

#include "platform/scene/component_class.hpp"

namespace game {

class enable : public platform::Component {
public:
    platform::ObjectRef obj;  ///< the object to activate

    static void describe(platform::ClassBuilder<enable>& c);
    void onStarted() override;
};

}  // namespace game
