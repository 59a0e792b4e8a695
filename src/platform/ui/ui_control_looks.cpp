/*
 * Mirrors the state of a control on the same object onto other scene objects, by switching them on
 * and off or by moving their anchors. Each lateStep() polls the control and returns early while
 * the state equals shown_. onEnabled() and onStarted() reset shown_ to -1 before calling it, so
 * the look is applied afresh.
 */
#include "platform/ui/ui_control_looks.hpp"

#include "platform/scene/field_codec.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace platform {

void InteractableLook::describe(ClassBuilder<InteractableLook>& c) {
    c.name("InteractableLook")
        .field<&InteractableLook::whenInteractable>("whenInteractable")
        .field<&InteractableLook::whenNotInteractable>("whenNotInteractable");
}

void InteractableLook::onEnabled() {
    shown_ = -1;
    lateStep();
}

void InteractableLook::onStarted() {
    shown_ = -1;
    lateStep();
}

void InteractableLook::lateStep() {
    const Selectable* control = object().getComponent<Selectable>();
    if (!control) return;
    const int state = control->interactable() ? 1 : 0;
    if (state == shown_) return;
    shown_ = state;
    // shown_ is already recorded here, so a reference that is empty now and filled later waits for
    // the next state change or enabling.
    if (SceneObject* o = whenInteractable.get()) o->setActive(state == 1);
    if (SceneObject* o = whenNotInteractable.get()) o->setActive(state == 0);
}

void SliderFill::describe(ClassBuilder<SliderFill>& c) {
    c.name("SliderFill").field<&SliderFill::fill>("fill").field<&SliderFill::handle>("handle");
}

void SliderFill::onEnabled() {
    shown_ = -1.0f;
    lateStep();
}

void SliderFill::onStarted() {
    shown_ = -1.0f;
    lateStep();
}

void SliderFill::lateStep() {
    const Slider* slider = object().getComponent<Slider>();
    if (!slider) return;
    const float t = slider->normalizedValue();
    if (t == shown_) return;
    SceneObject* fillObject = fill.get();
    SceneObject* handleObject = handle.get();
    RectLayout* rect = fillObject ? fillObject->getComponent<RectLayout>() : nullptr;
    RectLayout* knob = handleObject ? handleObject->getComponent<RectLayout>() : nullptr;
    // Leaves before shown_ is recorded, so a layout that turns up later is still applied at an
    // unchanged value.
    if (!rect && !knob) return;
    shown_ = t;
    glm::vec2 lo{0.0f}, hi{1.0f};
    glm::vec2 at{0.5f};  // the value's place in the slider's rectangle
    switch (slider->direction) {
        case SliderDirection::LeftToRight: hi.x = t; at.x = t; break;
        // At t = 0.25 the fill spans x from 0.75 to 1 and the knob sits at (0.75, 0.5).
        case SliderDirection::RightToLeft: lo.x = 1.0f - t; at.x = 1.0f - t; break;
        case SliderDirection::BottomToTop: hi.y = t; at.y = t; break;
        case SliderDirection::TopToBottom: lo.y = 1.0f - t; at.y = 1.0f - t; break;
    }
    if (rect) {
        rect->anchorMin = lo;
        rect->anchorMax = hi;
    }
    if (knob) {
        knob->anchorMin = at;
        knob->anchorMax = at;
    }
}

}  // namespace platform
