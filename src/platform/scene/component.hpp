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
    [[nodiscard]] bool isActiveAndEnabled() const { return enabledNotified_; }
    [[nodiscard]] bool started() const { return started_; }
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
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    ComponentHandle handle_;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledNotified_ = false;  ///< onEnabled delivered and not yet matched by onDisabled
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;  ///< removal asked for; it happens at the end of the frame
    std::int32_t stepSlot_ = -1;  ///< index in the runtime's frame-step list, -1 when not in it
    std::int32_t lateSlot_ = -1;
    std::string fileId_;
    std::vector<std::uint32_t> sequences_;  ///< slots of the sequences this component owns
};

}  // namespace platform
