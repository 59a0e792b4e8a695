#pragma once
// Looks that follow a control's state, for controls whose graphics are plain images and texts.
// Each sits beside the control, applies its look when it starts, each time it is enabled again (a
// panel opening shows the right look in its first drawn frame) and after each frame in which the
// state it follows changed, so code that changes the control needs to know nothing of it.
//
// - InteractableLook: beside a Button, Toggle or Slider, `whenInteractable` is shown while the
//   control is interactable and `whenNotInteractable` while it is not (a locked level's lock
//   mark and its number, say).
// - SliderFill: beside a Slider, the rectangle of `fill` covers the part of the slider's
//   rectangle up to its value, along the slider's direction.

#include "platform/scene/component_class.hpp"

namespace platform {

class InteractableLook final : public Component {
public:
    ObjectRef whenInteractable;     ///< shown while the control takes presses
    ObjectRef whenNotInteractable;  ///< shown while it does not

    static void describe(ClassBuilder<InteractableLook>& c);
    void onEnabled() override;
    void onStarted() override;
    void lateStep() override;

private:
    int shown_ = -1;  ///< the state last applied: -1 none yet, 0 not interactable, 1 interactable
};

class SliderFill final : public Component {
public:
    ObjectRef fill;  ///< an object with a RectLayout inside the slider's rectangle
    /// Optional: an object with a RectLayout that stands at the value's place along the slider
    /// (its anchors put there; its size and offset its own), the knob a player drags.
    ObjectRef handle;

    static void describe(ClassBuilder<SliderFill>& c);
    void onEnabled() override;
    void onStarted() override;
    void lateStep() override;

private:
    float shown_ = -1.0f;  ///< the fraction last applied; -1 none yet
};

}  // namespace platform
