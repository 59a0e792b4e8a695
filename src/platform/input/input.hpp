#pragma once
// Keyboard, touch and pointer input of a runtime. A module serving the input slot of the frame
// (stage 1): made with the runtime once registered for that stage, else on first use by
// Input::of(runtime).
//
// Feeding. The desktop front end, the scenario runner and tests queue changes (queueKeyDown,
// queueTouchBegin, queuePointerUp...) at any time between frames; they take effect, in queuing
// order, at stage 1 of the next frame. A change is seen for at least one frame: a change that
// would undo one made earlier in the same frame (a key going up that went down, a touch ending
// that began, the pointer rising that went down) is held back with everything queued after it
// until the next frame, so a press and its release queued together show as two frames
// (queuePointerClick asks for both in one frame).
//
// Reading, during the frame: keyPressed / keyReleased and pointerPressed / pointerReleased hold
// for exactly the frame in which the change took effect; keyHeld and pointerHeld from then on
// until the opposite change. Touches are listed in the order they began; each has the phase it
// has in this frame. An ended touch stays listed with phase Ended for that frame and is gone in
// the next one. Positions are screen pixels from the top-left corner, y downwards.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/field_types.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

enum class Key : std::uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Escape,
    Space,
    Return,
    Up,
    Down,
    Left,
    Right,
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Right) + 1;

/// "A"-"Z", "0"-"9", "Escape", "Space", "Return", "Up", "Down", "Left", "Right" (exact case).
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
[[nodiscard]] std::string_view keyName(Key key);
/// The key names above, for key fields of scene files.
[[nodiscard]] std::span<const EnumEntry> enumEntries(Key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};  ///< screen pixels from the top-left corner, y downwards
    /// A touch that the mouse makes beside the pointer (the desktop's left button): the
    /// interface event system takes that press from the pointer alone, so it counts once.
    bool mirrorsPointer = false;
};

/// One change as it was queued (what a recorder of the session writes down).
struct InputChange {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        PointerDown,
        PointerMove,
        PointerUp,
        PointerClick,
    };
    Kind kind;
    Key key;             ///< for KeyDown and KeyUp
    int id;              ///< the touch id, for the touch kinds
    glm::vec2 position;  ///< screen pixels, for touches and the pointer
    /// A touch the front end makes from the mouse beside the pointer's own events (TouchBegin).
    bool mirrorsPointer = false;
};

class Input final : public RuntimeModule, public FrameStage {
public:
    static constexpr Stage kStage = Stage::Input;

    explicit Input(Runtime& runtime);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    [[nodiscard]] static Input& of(Runtime& runtime) { return runtime.module<Input>(); }

    /// Stage 1: applies the changes queued since the last frame.
    void run(Runtime& runtime) override;

    // Reading ----------------------------------------------------------------------------------
    [[nodiscard]] bool keyHeld(Key key) const { return keys_[index(key)].held; }
    /// The key went down in this frame.
    [[nodiscard]] bool keyPressed(Key key) const { return keys_[index(key)].pressed; }
    /// The key went up in this frame.
    [[nodiscard]] bool keyReleased(Key key) const { return keys_[index(key)].released; }

    /// The touches of this frame, in the order they began.
    [[nodiscard]] std::span<const Touch> touches() const { return touches_; }
    [[nodiscard]] const Touch* findTouch(int id) const;

    [[nodiscard]] glm::vec2 pointerPosition() const { return pointer_.position; }
    [[nodiscard]] bool pointerHeld() const { return pointer_.held; }
    [[nodiscard]] bool pointerPressed() const { return pointer_.pressed; }
    [[nodiscard]] bool pointerReleased() const { return pointer_.released; }

    // Feeding ----------------------------------------------------------------------------------
    void queueKeyDown(Key key) { queue({EventKind::KeyDown, key, 0, {}}); }
    void queueKeyUp(Key key) { queue({EventKind::KeyUp, key, 0, {}}); }
    /// A touch id that no current or queued touch uses (the smallest such id >= 0).
    [[nodiscard]] int unusedTouchId() const;
    void queueTouchBegin(int id, glm::vec2 position, bool mirrorsPointer = false) {
        queue({EventKind::TouchBegin, {}, id, position, mirrorsPointer});
    }
    void queueTouchMove(int id, glm::vec2 position) {
        queue({EventKind::TouchMove, {}, id, position});
    }
    void queueTouchEnd(int id, glm::vec2 position) {
        queue({EventKind::TouchEnd, {}, id, position});
    }
    void queuePointerDown(glm::vec2 position) { queue({EventKind::PointerDown, {}, 0, position}); }
    void queuePointerMove(glm::vec2 position) { queue({EventKind::PointerMove, {}, 0, position}); }
    void queuePointerUp(glm::vec2 position) { queue({EventKind::PointerUp, {}, 0, position}); }
    /// A press and its release within one frame (a quick click): that frame sees both
    /// pointerPressed and pointerReleased, and the pointer is not held after it. While the
    /// pointer is held down from an earlier frame, the click only lets it go.
    void queuePointerClick(glm::vec2 position) { queue({EventKind::PointerClick, {}, 0, position}); }
    /// Queues a change given as a value, as the queue* calls above do.
    void queueChange(const InputChange& change) { queue(change); }

    // On-screen holds --------------------------------------------------------------------------
    /// One more hold of `key` by an on-screen control, from the next frame on.
    void holdKey(Key key) { ++keys_[index(key)].holds; }
    /// One hold of `key` fewer, from the next frame on; a key that no control holds is left alone.
    void letGoKey(Key key) {
        int& holds = keys_[index(key)].holds;
        if (holds > 0) --holds;
    }
    /// The holds of `key` asked for so far (what the next frame applies).
    [[nodiscard]] int keyHolds(Key key) const { return keys_[index(key)].holds; }

    /// Called with every change as it is queued, from now on (empty: nobody).
    void setObserver(std::function<void(const InputChange&)> observer) {
        observer_ = std::move(observer);
    }

private:
    using EventKind = InputChange::Kind;
    using Event = InputChange;
    struct KeyState {
        bool keyboard = false;         ///< held on the keyboard
        bool keyboardChanged = false;  ///< the keyboard's state changed in this frame
        int holds = 0;                 ///< holds by on-screen controls
        bool held = false;             ///< the keyboard or a hold, as of this frame
        bool pressed = false;
        bool released = false;
    };
    struct PointerState {
        glm::vec2 position{0.0f};
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    void queue(const Event& e) {
        queued_.push_back(e);
        if (observer_) observer_(e);
    }
    /// Applies one change; false when it must wait for the next frame (it undoes one made in
    /// this frame).
    bool apply(const Event& e);
    Touch* touch(int id);

    std::array<KeyState, kKeyCount> keys_{};
    PointerState pointer_;
    std::vector<Touch> touches_;
    std::vector<Event> queued_;
    std::vector<Event> applying_;  ///< the batch being applied; kept to reuse its storage
    std::function<void(const InputChange&)> observer_;
};

}  // namespace platform
