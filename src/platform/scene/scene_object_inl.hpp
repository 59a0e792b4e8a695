/*
 * Finds and adds components by C++ type. Lookups use dynamic_cast, so asking for a base class also
 * finds derived components, and they pass over destroyed ones still in the list. The child
 * variants apply them through forEachInTree.
 */
#pragma once
// Template members of SceneObject (included at the end of scene_object.hpp).

#include "platform/scene/class_registry.hpp"
#include "platform/scene/component.hpp"

namespace platform {

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->life_.destroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->life_.destroyed()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    // The walk has no early exit: after a match the remaining objects are still visited but not
    // searched, so the first in depth-first order wins.
    forEachInTree(includeInactive, [&](SceneObject& o) {
        if (!found) found = o.getComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    forEachInTree(includeInactive, [&](SceneObject& o) {
        for (T* t : o.getComponents<T>()) out.push_back(t);
    });
    return out;
}

template <class T>
T& SceneObject::addComponent() {
    const ClassInfo& info = ClassRegistry::global().infoOf<T>();
    // The cast is unchecked and relies on the registry entry for T creating a T.
    return static_cast<T&>(attach(info.create(), info, false));
}

template <class T>
T& SceneObject::addComponentAsInEditor() {
    const ClassInfo& info = ClassRegistry::global().infoOf<T>();
    return static_cast<T&>(attach(info.create(), info, true));
}

template <class T>
T* firstComponentOf(SceneObject& o) {
    return o.getComponent<T>();
}

}  // namespace platform
