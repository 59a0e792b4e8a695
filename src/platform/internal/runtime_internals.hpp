#pragma once
// The runtime's internals for engine files outside its close collaborators (stored resources)
// and for tests that build scenes by hand. Only the engine rooms and the test programs have this
// folder on their include path: the game and the framework cannot name it.
//
//     internals(runtime).createObjectIn(editedScene, "Layer", nullptr);

#include <algorithm>
#include <memory>
#include <string>

#include "platform/scene/runtime.hpp"

namespace platform {

class RuntimeInternals {
public:
    explicit RuntimeInternals(Runtime& runtime) : runtime_(runtime) {}

    /// An object in `scene` (under `parent` when given), with no notices until the scene plays.
    SceneObject& createObjectIn(Scene& scene, std::string name, SceneObject* parent) {
        return runtime_.createObjectIn(scene, std::move(name), parent);
    }
    Component& attachComponent(SceneObject& object, std::unique_ptr<Component> component,
                               const ClassInfo& info, bool asInEditor) {
        return runtime_.attachComponent(object, std::move(component), info, asInEditor);
    }
    Scene& newScene(std::string name, bool playing) {
        return runtime_.loader_.newScene(std::move(name), playing);
    }
    void discardScene(Scene& scene) { runtime_.loader_.discardScene(scene); }
    /// Moves a staged scene's roots into `target` and, when it plays, sends their notices.
    void commitRoots(Scene& staged, Scene& target) { runtime_.loader_.commitRoots(staged, target); }

    /// A camera of this runtime joins its enabled list (once) or leaves it.
    void cameraEnabled(Camera& camera) {
        auto& list = runtime_.enabledCameras_;
        if (std::find(list.begin(), list.end(), &camera) == list.end()) list.push_back(&camera);
    }
    void cameraDisabled(Camera& camera) { std::erase(runtime_.enabledCameras_, &camera); }
    /// A collider of this runtime changed a setting physics reads.
    void colliderSettingsChanged() { ++runtime_.colliderSettingsChanges_; }

private:
    Runtime& runtime_;
};

[[nodiscard]] inline RuntimeInternals internals(Runtime& runtime) {
    return RuntimeInternals(runtime);
}

}  // namespace platform
