#pragma once
// A hold button: an on-screen control that holds an engine key down for as long as a finger (or
// the mouse pointer) is held on it, as driving controls on a touch screen do. Whatever reads that
// key from the input (the vehicle's player driving, for one) takes the button and the keyboard
// alike; see "On-screen holds" in input.hpp.
//
// Presses. Each press that reaches the button (through the interface event system, so the
// topmost control under the finger gets it) is tracked by its pointer: a touch id, or the mouse
// pointer. The key is held while at least one tracked pointer is down on the button, so several
// fingers on one button count once, and fingers on different buttons hold their keys together.
// A tracked pointer is let go, for good, when it is lifted or slides off the button's rectangle;
// sliding back does not take it up again.
//
// Letting go of everything: the button's object hidden or the component disabled (so the controls
// let go with their panel), the button made non-interactable, or the time scale at 0 (a pause).
// While the time scale is 0 presses are not taken.
//
// Timing: a press taken in a frame's interface events holds the key from the next frame on; a
// let-go found in a frame step (stage 5) lets it go from the next frame on.
//
// Look: while held, the Image on the button's object shows its colour times `heldTint`, each
// channel kept within 0..1; the colour it had is put back when the button is let go.

#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input.hpp"
#include "platform/ui/ui_controls.hpp"

namespace platform {

class HoldButton final : public Selectable {
public:
    HoldButton();
    static void describe(ClassBuilder<HoldButton>& c);

    /// The key held while the button is.
    Key key = Key::Space;
    /// The Image's colour is multiplied by this while the button is held.
    glm::vec4 heldTint{0.75f, 0.75f, 0.75f, 1.0f};

    /// At least one pointer holds the button (and so its key, from the next frame on).
    [[nodiscard]] bool held() const { return !pointers_.empty(); }
    /// The pointers holding it: touch ids, InterfaceEvents::kMousePointer for the mouse.
    [[nodiscard]] const std::vector<int>& heldBy() const { return pointers_; }
    /// Lets go of every pointer now.
    void letGoAll();

    void onPointerPressed(const PointerEvent& event) override;
    void frameStep() override;
    void onDisabled() override;

private:
    /// Whether the pointer is still down, and on the button's rectangle.
    [[nodiscard]] bool stillOn(const Input& input, int pointerId) const;
    void startHolding();
    void stopHolding();

    std::vector<int> pointers_;
    Key heldKey_ = Key::Space;   ///< the key the holds were taken on, should `key` change
    glm::vec4 restColor_{1.0f};  ///< the Image's colour before the button was held
};

}  // namespace platform
