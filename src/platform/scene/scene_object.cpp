/*
 * Carries out changes to a scene object and walks its parent links. Activation, reparenting and
 * attaching are passed to the runtime once the checks here succeed. Both ways of adding a
 * component by class name look it up in the global registry and meet in attach.
 */
#include "platform/scene/scene_object.hpp"

#include "platform/scene/runtime.hpp"

namespace platform {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The new flag is already stored, so the runtime reads the new value through activeSelf().
    runtime_.objectActiveChanged(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

// Strict: the walk starts at the parent, so an object is not its own descendant and setParent
// tests that case separately.
bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isDescendantOf(*this))) {
        runtime_.log().error("\"" + name_ + "\" cannot be moved under \"" + parent->name() +
                             "\": " + (parent == this ? "an object is not its own parent"
                                                        : "that object is one of its children"));
        return;
    }
    // Read before reparenting, while the world pose still follows from the old parent.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    runtime_.reparent(*this, parent);
    if (keepWorldPose) {
        const glm::vec3 parentScale = parent ? parent->transform().lossyScale() : glm::vec3(1.0f);
        glm::vec3 local = transform_.localScale();
        // World scale 6 under a parent of scale 2 gives local 3. An axis where the parent's scale
        // is 0 cannot be divided and keeps its local scale.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
        transform_.setLocalScale(local);
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
}

Component* SceneObject::addComponent(std::string_view className) {
    const ClassInfo* info = ClassRegistry::global().find(className);
    if (!info) {
        runtime_.log().error("\"" + name_ + "\": no component class is registered as \"" +
                             std::string(className) + "\"");
        return nullptr;
    }
    // A class can be registered without a create function; calling the empty one would fail.
    if (!info->create) {
        runtime_.log().error("\"" + name_ + "\": \"" + std::string(className) +
                             "\" is a class of its own, not a component");
        return nullptr;
    }
    return &attach(info->create(), *info, false);
}

Component* SceneObject::addComponentAsInEditor(std::string_view className) {
    const ClassInfo* info = ClassRegistry::global().find(className);
    // Both failures return nullptr without the log entry addComponent writes.
    if (!info || !info->create) return nullptr;
    return &attach(info->create(), *info, true);
}

Component& SceneObject::attach(std::unique_ptr<Component> c, const ClassInfo& info, bool asInEditor) {
    return runtime_.attachComponent(*this, std::move(c), info, asInEditor);
}

}  // namespace platform
