// SceneLoader: scenes · loads · the end-of-frame step.

#include "platform/scene/scene_loader.hpp"

#include <algorithm>

#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_file.hpp"

namespace platform {

SceneLoader::SceneLoader(Runtime& runtime) : runtime_(runtime) {
    // Each Scene is held by unique_ptr, so this raw pointer stays valid when scenes_ grows. Made
    // in this order, the two scenes get ids 1 and 2.
    survivors_ = &newScene("Survivors", true);
    survivors_->loaded = true;
    active_ = &newScene("Untitled", true);
    active_->loaded = true;
}

// Defined here because the header only forward-declares SceneStager, and destroying the unique_ptr
// to it needs the full type.
SceneLoader::~SceneLoader() = default;

// Scenes ---------------------------------------------------------------------------------------

Scene& SceneLoader::newScene(std::string name, bool playing) {
    auto s = std::make_unique<Scene>();
    s->id = nextSceneId_++;
    s->name = std::move(name);
    s->playing = playing;
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

void SceneLoader::eraseScene(const Scene& scene) {
    // Matches by address and frees the Scene, so the caller's reference is dead afterwards.
    std::erase_if(scenes_, [&scene](const auto& p) { return p.get() == &scene; });
}

void SceneLoader::discardScene(Scene& scene) {
    const std::vector<SceneObject*> roots = scene.roots;
    for (SceneObject* r : roots) runtime_.releaseTree(*r);
    scene.roots.clear();
    eraseScene(scene);
}

void SceneLoader::commitRoots(Scene& staged, Scene& target) {
    const std::vector<SceneObject*> roots = staged.roots;
    staged.roots.clear();
    for (SceneObject* r : roots) {
        target.roots.push_back(r);
        // Every object in the tree is pointed at the target before eraseScene() frees the staged
        // scene; otherwise scene_ would dangle.
        r->forEachInTree(true, [&target](SceneObject& x) { x.scene_ = &target; });
    }
    eraseScene(staged);
    if (!target.playing) return;
    for (SceneObject* r : roots)
        if (runtime_.resolve(r->handle())) runtime_.activateTree(*r);
}

void SceneLoader::unloadScene(Scene& scene) {
    scene.loaded = false;
    // The roots list is emptied first: taking each root out of it one by one would cost a walk
    // of the list per root.
    std::vector<ObjectHandle> roots;
    // Handles are kept instead of pointers because the notices of one root may destroy another;
    // resolve() then gives null and that root is skipped.
    roots.reserve(scene.roots.size());
    for (SceneObject* r : scene.roots) roots.push_back(r->handle());
    scene.roots.clear();
    for (ObjectHandle h : roots)
        if (SceneObject* r = runtime_.resolve(h)) runtime_.destroyNow(*r);
    // Objects a notice made in the ending scene meanwhile go with it.
    while (!scene.roots.empty()) {
        SceneObject* r = scene.roots.back();
        // Popped before destroyNow(), whose notices may append new roots; popping afterwards could
        // drop one of those instead.
        scene.roots.pop_back();
        runtime_.destroyNow(*r);
    }
    eraseScene(scene);
}

void SceneLoader::replaceActiveScene(Scene& staged, int buildIndex,
                                     const std::filesystem::path& file) {
    Scene* old = active_;
    active_ = &staged;  // objects created by the old scene's last notices land in the new one
    unloadScene(*old);
    // A file loaded by path still gets its build index when the build list has it, so that a
    // reload finds it again.
    staged.buildIndex = buildIndex >= 0 ? buildIndex : buildList_.indexOf(file);
    staged.path = file;
    staged.playing = true;
    staged.loaded = true;
    // Copied only after the old scene has unloaded, so roots that its last notices added to the
    // new scene are activated too.
    const std::vector<SceneObject*> roots = staged.roots;
    for (SceneObject* r : roots)
        if (runtime_.resolve(r->handle())) runtime_.activateTree(*r);
    runtime_.sceneLoaded.raise(staged);
}

// Loads ----------------------------------------------------------------------------------------

const std::filesystem::path* SceneLoader::buildPath(int buildIndex) {
    const std::filesystem::path* p = buildList_.at(buildIndex);
    if (!p)
        runtime_.log().error("scene load: no scene with build index " + std::to_string(buildIndex) +
                             " in the build list");
    return p;
}

void SceneLoader::loadScene(int buildIndex) {
    if (const auto* p = buildPath(buildIndex)) pendingLoad_ = PendingLoad{*p, buildIndex, nullptr};
}

void SceneLoader::loadSceneFile(std::filesystem::path file, int buildIndex) {
    // There is one pending slot, so of several requests made before advance() runs only the last
    // is loaded.
    pendingLoad_ = PendingLoad{std::move(file), buildIndex, nullptr};
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::loadSceneAsync(int buildIndex) {
    // The caller gets a handle even for an unknown build index; it then comes back already marked
    // failed.
    auto handle = std::make_shared<AsyncSceneLoad>();
    handle->buildIndex_ = buildIndex;
    if (const auto* p = buildPath(buildIndex))
        pendingLoad_ = PendingLoad{*p, buildIndex, handle};
    else
        handle->failed_ = true;
    return handle;
}

bool SceneLoader::loadSceneFileNow(const std::filesystem::path& file, int buildIndex,
                                   bool inFrame) {
    if (inFrame) {
        // Code running inside a frame cannot pull the scene from under the notices still
        // running: the load waits for the end of this frame.
        loadSceneFile(file, buildIndex);
        // True here means only that the load was queued. A file error turns up later, in the log,
        // when advance() takes the load.
        return true;
    }
    return replaceWithFile(file, buildIndex);
}

bool SceneLoader::replaceWithFile(const std::filesystem::path& file, int buildIndex) {
    // Built beside the active scene and not playing, so if the file turns out bad the staged scene
    // is discarded and the active one stays as it was.
    Scene& staged = newScene(file.stem().string(), false);
    try {
        SceneStager stager(runtime_, file, staged);
        stager.buildAll();
    } catch (const SceneFileError& e) {
        runtime_.log().error(e.what());
        discardScene(staged);
        return false;
    }
    replaceActiveScene(staged, buildIndex, file);
    runtime_.destroyPending();
    return true;
}

// The end-of-frame step ------------------------------------------------------------------------

void SceneLoader::abandonStaging() {
    // The scene is reached through the stager, so it has to be discarded before the stager is
    // reset.
    discardScene(stager_->scene());
    stager_.reset();
    if (stagerHandle_) stagerHandle_->failed_ = true;
    stagerHandle_.reset();
}

void SceneLoader::advance() {
    if (pendingLoad_) {
        PendingLoad p = std::move(*pendingLoad_);
        // Cleared before any loading starts: a load requested by a notice during the replacement
        // lands in the empty slot and waits for the next advance(), where a later reset would wipe
        // it.
        pendingLoad_.reset();
        if (stager_) abandonStaging();  // a newer request replaces the load still being built
        if (!p.async) {
            replaceWithFile(p.file, p.buildIndex);
            return;
        }
        Scene& staged = newScene(p.file.stem().string(), false);
        try {
            // If the constructor throws, stager_ stays null and stagerHandle_ is not yet set, so
            // the catch cleans up by hand instead of calling abandonStaging(). On success control
            // falls through, and the first step runs in this same call.
            stager_ = std::make_unique<SceneStager>(runtime_, p.file, staged);
        } catch (const SceneFileError& e) {
            runtime_.log().error(e.what());
            discardScene(staged);
            p.async->failed_ = true;
            return;
        }
        stagerHandle_ = p.async;
        stagerBuildIndex_ = p.buildIndex;
        stagerFile_ = p.file;
    }
    if (!stager_) return;
    bool done = false;
    try {
        const RuntimeOptions& options = runtime_.options();
        done = stager_->step(options.asyncObjectsPerFrame, options.asyncSecondsPerFrame);
    } catch (const SceneFileError& e) {
        runtime_.log().error(e.what());
        abandonStaging();
        return;
    }
    // Building fills only the first 0.9: half the work done reads 0.45, and a finished build 0.9.
    // The rest is added once the scene has replaced the active one.
    stagerHandle_->progress_ = 0.9f * stager_->fraction();
    if (!done) return;
    Scene& staged = stager_->scene();
    // The staged scene belongs to scenes_, so the reference taken above outlives the stager.
    stager_.reset();
    auto handle = std::move(stagerHandle_);
    replaceActiveScene(staged, stagerBuildIndex_, stagerFile_);
    // Set after the switch, so a sceneLoaded listener still sees the load as not done.
    handle->progress_ = 1.0f;
    handle->done_ = true;
}

void SceneLoader::dropStaging() {
    // Only the stager goes; its half-built scene stays in scenes_ until clearScenes().
    stager_.reset();
}

void SceneLoader::forgetRoots() {
    // Drops the pointers without destroying the objects; the scenes themselves remain.
    for (auto& s : scenes_) s->roots.clear();
}

}  // namespace platform
