#pragma once
// Shows or hides its own object when a control's binding asks: the gameplay scene's buttons open
// and close their panels with it ({"target": "pausePanel", "method": "SetActive", "argument":
// true}). It runs while its object is inactive too, since bindings reach every component of the
// target whatever the object's state; that is what lets a hidden panel be shown.

#include "platform/scene/component_class.hpp"

namespace game {

class ActiveSwitch : public platform::Component {
public:
    static void describe(platform::ClassBuilder<ActiveSwitch>& c);

    /// Sets the object's own active flag (its parents keep theirs).
    void SetActive(bool active);
};

}  // namespace game
