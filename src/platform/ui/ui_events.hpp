#pragma once
// The interface event system (frame stage 4): presses, clicks and drags of the pointer and of
// each touch, delivered to the topmost interface element under them.
//
// Hit testing. Layers are searched from the highest draw order down (equal orders: the one
// later in scene order first); within a layer, later objects in hierarchy order lie on top. The
// elements taken are active objects with an enabled Graphic that is a press target and whose
// rectangle holds the point. A layer nested in another is searched as a layer of its own.
//
// Delivery. The press goes to the hit element's handler: the nearest object at or above it with
// a Selectable or with an enabled component that takes pointer-press notices (its class
// overrides onPointerPressed), or the hit object itself when there is none; a caption that
// catches presses inside a control or an entry thus hands them up to it, and an object below
// or beside the hit element gets nothing. A control that does not accept
// presses (not interactable, or its component disabled) swallows the press: nothing is sent and
// nothing below is pressed. Otherwise every enabled component of the control's object gets
// onPointerPressed at once, then the control learns of the press (a slider takes the pointer's
// value). Moves while held drag the control. The release clicks the control when it ends over
// the same control, which must still accept presses.
//
// The event system serves the interface slot of the frame: made with the runtime once registered
// for that stage, else with the first interface layer that becomes enabled. It reads the
// runtime's input (the pointer and touches) each frame; the press/move/release calls below serve
// that stage and tests. Touch ids are those of the input (>= 0); the pointer is kMousePointer.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

class SceneObject;

/// What onPointerPressed receives.
struct PointerEvent {
    /// InterfaceEvents::kMousePointer for the mouse pointer, else the touch's id.
    int pointerId = -1;
    /// Screen pixels from the top-left corner, y downwards.
    glm::vec2 position{0.0f};
};

class InterfaceEvents final : public RuntimeModule, public FrameStage {
public:
    static constexpr Stage kStage = Stage::InterfaceEvents;
    static constexpr int kMousePointer = -1;

    explicit InterfaceEvents(Runtime& runtime);
    ~InterfaceEvents() override;
    InterfaceEvents(const InterfaceEvents&) = delete;
    InterfaceEvents& operator=(const InterfaceEvents&) = delete;

    [[nodiscard]] static InterfaceEvents& of(Runtime& runtime) { return runtime.module<InterfaceEvents>(); }

    /// Stage 4: the pointer's change in this frame, then each touch's, in the order they began.
    void run(Runtime& runtime) override;

    /// The topmost press target under a screen point; nullptr when there is none.
    [[nodiscard]] SceneObject* hitTest(glm::vec2 screenPoint) const;
    /// The control a press at the point reaches (see Delivery); nullptr over nothing.
    [[nodiscard]] SceneObject* pressTargetAt(glm::vec2 screenPoint) const;

    void press(int pointerId, glm::vec2 screenPoint);
    void move(int pointerId, glm::vec2 screenPoint);
    void release(int pointerId, glm::vec2 screenPoint);
    /// Whether the pointer or touch holds a press that reached a control.
    [[nodiscard]] bool holding(int pointerId) const;

private:
    struct Held {
        int pointerId;
        ObjectHandle target;  ///< empty when the press met nothing or was swallowed
        glm::vec2 last;
    };
    Held* find(int pointerId);

    Runtime& runtime_;
    std::vector<Held> held_;
    std::vector<Touch> touchBuffer_;  ///< this frame's touches, while stage 4 walks them
};

}  // namespace platform
