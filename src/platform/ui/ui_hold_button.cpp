/*
 * Turns presses on a control into a held key and a tinted image. onPointerPressed adds pointers to
 * pointers_, and frameStep drops those lifted or moved off; the hold starts when the list gains
 * its first entry and stops when it becomes empty. heldKey_ and restColor_ are written at the
 * start and read at the stop, so startHolding and stopHolding must run in pairs.
 */
#include "platform/ui/ui_hold_button.hpp"

#include <algorithm>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace platform {

namespace {
/// Ten fingers and the mouse, so that a frame with fingers down allocates nothing.
constexpr std::size_t kUsualPointers = 11;
}  // namespace

HoldButton::HoldButton() {
    pointers_.reserve(kUsualPointers);
}

void HoldButton::describe(ClassBuilder<HoldButton>& c) {
    c.name("HoldButton")
        .inherit<Selectable>()
        .needs(ClassNeed::component({"Image"}))
        .field<&HoldButton::key>("key")
        .field<&HoldButton::heldTint>("heldTint");
}

void HoldButton::onPointerPressed(const PointerEvent& event) {
    if (!acceptsPresses() || runtime().time().timeScale <= 0.0f) return;
    if (std::find(pointers_.begin(), pointers_.end(), event.pointerId) != pointers_.end()) return;
    pointers_.push_back(event.pointerId);
    // Only the step from none to one starts the hold; a second finger would otherwise save the
    // tinted colour as the rest colour.
    if (pointers_.size() == 1) startHolding();
}

bool HoldButton::stillOn(const Input& input, int pointerId) const {
    glm::vec2 at;
    if (pointerId == InterfaceEvents::kMousePointer) {
        if (!input.pointerHeld()) return false;
        at = input.pointerPosition();
    } else {
        const Touch* touch = input.findTouch(pointerId);
        if (!touch || touch->phase == TouchPhase::Ended) return false;
        at = touch->position;
    }
    const auto rect = screenRectOf(object());
    return rect && rect->contains(at);
}

void HoldButton::frameStep() {
    if (pointers_.empty()) return;
    if (!acceptsPresses() || runtime().time().timeScale <= 0.0f) {
        letGoAll();
        return;
    }
    const Input& input = Input::of(runtime());
    std::erase_if(pointers_, [&](int id) { return !stillOn(input, id); });
    if (pointers_.empty()) stopHolding();
}

void HoldButton::onDisabled() {
    letGoAll();
    Selectable::onDisabled();
}

void HoldButton::letGoAll() {
    // Without this test, disabling a button that was never pressed would paint its Image with the
    // initial white restColor_.
    if (pointers_.empty()) return;
    pointers_.clear();
    stopHolding();
}

void HoldButton::startHolding() {
    heldKey_ = key;
    Input::of(runtime()).holdKey(heldKey_);
    if (auto* image = object().getComponent<Image>()) {
        restColor_ = image->color;
        // With the default tint a channel of 0.8 shows as 0.6 while held, and alpha is unchanged.
        image->color = glm::clamp(restColor_ * heldTint, glm::vec4(0.0f), glm::vec4(1.0f));
    }
}

void HoldButton::stopHolding() {
    // The runtime may be ending, its input already gone: then there is nothing left to hold.
    if (Input* input = runtime().findModule<Input>()) input->letGoKey(heldKey_);
    // Puts back the saved colour instead of dividing by the tint, which could not undo a zero tint
    // or a clamped channel.
    if (auto* image = object().getComponent<Image>()) image->color = restColor_;
}

}  // namespace platform
