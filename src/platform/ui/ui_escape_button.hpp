#pragma once
// The Escape key as a screen's own back or pause control: put an EscapeButton beside a Button,
// and Escape going down clicks that button, as a player's click would, while the button accepts
// presses (interactable, enabled, shown). Escape does nothing on a screen that holds none; where
// two are shown, each clicks its own button.

#include "platform/scene/component_class.hpp"

namespace platform {

class EscapeButton final : public Component {
public:
    static void describe(ClassBuilder<EscapeButton>& c);
    void frameStep() override;
};

}  // namespace platform
