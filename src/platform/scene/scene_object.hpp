#pragma once
// A scene object: name, tag, own active flag, transform with parent and children, components.
// Objects are owned by the runtime; a pointer to one stays valid until the end of the frame in
// which it is destroyed. Keep a handle (ObjectRef) across frames.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

class Component;
class Runtime;
struct Scene;
struct ClassInfo;

class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// Own flag; the object takes part only when it and every parent are active.
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] Runtime& runtime() const { return runtime_; }
    [[nodiscard]] ObjectHandle handle() const { return handle_; }
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }
    /// Creation order within the process; roots of loaded scenes are searched in this order.
    [[nodiscard]] std::uint64_t serial() const { return serial_; }
    /// The id the object had in its scene file, if any; references in files use it.
    [[nodiscard]] const std::string& fileId() const { return fileId_; }
    void setFileId(std::string id) { fileId_ = std::move(id); }

    // Hierarchy ------------------------------------------------------------------------------
    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<SceneObject*>& children() const { return children_; }
    [[nodiscard]] SceneObject* firstChild() const { return children_.empty() ? nullptr : children_.front(); }
    [[nodiscard]] SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    [[nodiscard]] SceneObject* findChild(std::string_view name) const;
    [[nodiscard]] SceneObject& root();
    [[nodiscard]] bool isDescendantOf(const SceneObject& other) const;
    /// Moves the object under `parent` (nullptr: a root of its scene), keeping its world pose
    /// when `keepWorldPose`.
    void setParent(SceneObject* parent, bool keepWorldPose = true);

    // Components -----------------------------------------------------------------------------
    [[nodiscard]] std::span<const std::unique_ptr<Component>> components() const { return components_; }
    template <class T> [[nodiscard]] T* getComponent() const;
    template <class T> [[nodiscard]] std::vector<T*> getComponents() const;
    /// Depth first, this object first. Inactive objects are skipped unless `includeInactive`.
    template <class T> [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// Adds a component at run time; its created notice runs at once when the object is active.
    template <class T> T& addComponent();
    Component* addComponent(std::string_view className);
    /// Adds a component as the scene editor would: its editor reset runs, no life-cycle notice
    /// is sent beyond what adding it to an active object sends.
    template <class T> T& addComponentAsInEditor();
    /// The same by registered class name; nullptr when no component class has that name.
    Component* addComponentAsInEditor(std::string_view className);

    void forEachInTree(bool includeInactive, const auto& fn) const {
        if (!includeInactive && !activeInHierarchy_) return;
        fn(const_cast<SceneObject&>(*this));
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(includeInactive, fn);
    }

private:
    friend class Runtime;
    friend class SceneLoader;
    Component& attach(std::unique_ptr<Component> c, const ClassInfo& info, bool asInEditor);

    Runtime& runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  ///< cached; kept up to date by the runtime
    bool pendingDestroy_ = false;
    ObjectHandle handle_;
    std::uint64_t serial_ = 0;
    std::string fileId_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_{*this};
    // Declared after the transform: components end first and may still read it.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

#include "platform/scene/scene_object_inl.hpp"
