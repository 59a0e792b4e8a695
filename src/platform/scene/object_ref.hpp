#pragma once
// References to scene objects and to components on them, as component fields hold them.
// A reference to something that has been destroyed reads as empty.

#include "platform/core/handle.hpp"

namespace platform {

class SceneObject;
class Component;

/// Resolve a handle in the runtime that made it; nullptr when the target or that runtime is gone.
[[nodiscard]] SceneObject* resolveObject(ObjectHandle h);
[[nodiscard]] Component* resolveComponent(ComponentHandle h);
[[nodiscard]] ObjectHandle handleOf(const SceneObject& o);
[[nodiscard]] ComponentHandle handleOf(const Component& c);

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const SceneObject* o) : h_(o ? handleOf(*o) : ObjectHandle{}) {}
    ObjectRef(const SceneObject& o) : h_(handleOf(o)) {}
    explicit ObjectRef(ObjectHandle h) : h_(h) {}

    [[nodiscard]] SceneObject* get() const { return h_ ? resolveObject(h_) : nullptr; }
    [[nodiscard]] ObjectHandle handle() const { return h_; }
    explicit operator bool() const { return get() != nullptr; }
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    void reset() { h_ = {}; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

private:
    ObjectHandle h_;
};

template <class T>
class ComponentRef {
public:
    using element_type = T;
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}
    ComponentRef(const T* c) : h_(c ? handleOf(*c) : ComponentHandle{}) {}
    ComponentRef(const T& c) : h_(handleOf(c)) {}

    [[nodiscard]] T* get() const {
        return h_ ? static_cast<T*>(resolveComponent(h_)) : nullptr;
    }
    [[nodiscard]] ComponentHandle handle() const { return h_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { h_ = {}; }
    friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
        return a.get() == b.get();
    }

private:
    ComponentHandle h_;
};

}  // namespace platform
