#pragma once
// Base of every component. Life-cycle notices, in the order the runtime sends them:
//   onCreated   once, when the object is first active in the hierarchy (at once when the
//               component is added to an active object);
//   onEnabled   each time the component becomes enabled on an active object;
//   onStarted   once, before its first frame step (frame stage 2), after every component of the
//               scene file exists;
//   frameStep / lateStep  every frame while enabled and started (only classes that override
//               them join the per-frame lists);
//   onDisabled  when the component is disabled or its object leaves the active hierarchy;
//   onDestroyed when its object (or the component) is destroyed, if onCreated ran.
// Enabling goes parent first; disabling and destroying go children first.
// The object that owns the component owns its timed sequences: leaving the active hierarchy or
// being destroyed ends them at their suspension point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.hpp"

namespace platform {

class SceneObject;
class Transform;
class Runtime;
class Sequence;
struct ClassInfo;
class Collider;
struct Collision;
struct PointerEvent;

/// Where a component stands in its life cycle. The runtime moves it on only through these
/// transitions; each that returns bool says whether the matching notice or queue entry is due.
class ComponentLife {
public:
    [[nodiscard]] bool created() const { return has(kCreated); }
    /// onEnabled delivered and not yet matched by onDisabled.
    [[nodiscard]] bool enabledNotified() const { return has(kEnabledNotified); }
    [[nodiscard]] bool started() const { return has(kStarted); }
    [[nodiscard]] bool startQueued() const { return has(kStartQueued); }
    [[nodiscard]] bool destroyed() const { return has(kDestroyed); }
    /// Removal asked for; it happens at the end of the frame.
    [[nodiscard]] bool destroyQueued() const { return has(kDestroyQueued); }

    /// True once, the first time: onCreated is due.
    bool create() { return take(kCreated); }
    /// True when onEnabled is due: not yet notified and not destroyed.
    bool enable() { return !destroyed() && take(kEnabledNotified); }
    /// True when onDisabled is due: the enabled notice was delivered.
    bool disable() { return drop(kEnabledNotified); }
    /// True when the component goes into the start queue: not started and not queued already.
    bool queueStart() { return !started() && take(kStartQueued); }
    /// Leaves the start queue; true when onStarted is due now (enabled, never started, not being
    /// removed: `objectLeaving` says its object is).
    bool start(bool objectLeaving) {
        drop(kStartQueued);
        if (started() || !enabledNotified() || destroyQueued() || objectLeaving) return false;
        return take(kStarted);
    }
    /// True the first time removal is asked for.
    bool queueDestroy() { return take(kDestroyQueued); }
    /// After its destroyed notice (if any): no notice reaches it any more.
    void markDestroyed() { bits_ |= kDestroyed; }

private:
    enum : std::uint8_t {
        kCreated = 1,
        kEnabledNotified = 2,
        kStarted = 4,
        kStartQueued = 8,
        kDestroyed = 16,
        kDestroyQueued = 32,
    };
    [[nodiscard]] bool has(std::uint8_t bit) const { return (bits_ & bit) != 0; }
    bool take(std::uint8_t bit) {
        if (has(bit)) return false;
        bits_ |= bit;
        return true;
    }
    bool drop(std::uint8_t bit) {
        if (!has(bit)) return false;
        bits_ &= static_cast<std::uint8_t>(~bit);
        return true;
    }
    std::uint8_t bits_ = 0;
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] SceneObject& object() const { return *object_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Runtime& runtime() const;
    [[nodiscard]] const ClassInfo& classInfo() const { return *class_; }
    [[nodiscard]] ComponentHandle handle() const { return handle_; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const { return life_.enabledNotified(); }
    [[nodiscard]] bool started() const { return life_.started(); }
    /// The id the component had in its scene file, if any.
    [[nodiscard]] const std::string& fileId() const { return fileId_; }
    void setFileId(std::string id) { fileId_ = std::move(id); }

    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    /// `name` (a string literal) names it in error lines.
    SequenceHandle startSequence(const char* name, Sequence sequence);
    /// Ends every timed sequence of this component at its suspension point.
    void stopAllSequences();
    /// Runs the named method of this component after `seconds` of scaled time. Never cancelled by
    /// the system; dropped only if the component is gone when it falls due.
    void invoke(std::string_view method, double seconds);

    // Life-cycle notices ---------------------------------------------------------------------
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void frameStep() {}
    virtual void lateStep() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    /// Run when the component is attached or reset as in the scene editor.
    virtual void editorReset() {}

    // Notices from physics and the interface --------------------------------------------------
    /// Another collider entered a trigger of this object, or this object's collider entered
    /// another object's trigger; `other` is the other collider.
    virtual void onTriggerEntered(Collider& other) { (void)other; }
    virtual void onCollisionEntered(const Collision& collision) { (void)collision; }
    virtual void onPointerPressed(const PointerEvent& event) { (void)event; }

private:
    friend class Runtime;
    friend class Scheduler;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    ComponentHandle handle_;
    bool enabled_ = true;
    ComponentLife life_;
    std::int32_t stepSlot_ = -1;  ///< index in the runtime's frame-step list, -1 when not in it
    std::int32_t lateSlot_ = -1;
    std::string fileId_;
    std::vector<std::uint32_t> sequences_;  ///< the scheduler's slots of the sequences it owns
};

}  // namespace platform
