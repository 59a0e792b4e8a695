#pragma once
// The runtime's scene loader: the loaded scenes (the active one and the survivors among them),
// the build list, loads by build index or by file, now or at the end of the frame, and the async
// load being staged over several frames. Owned by its runtime, which advances it in frame
// stage 8; building, activating and destroying objects stays the runtime's.
//
// Sections: scenes · loads · the end-of-frame step.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {

class Runtime;
class SceneStager;

class SceneLoader {
public:
    /// Makes the survivor scene and an empty active scene.
    explicit SceneLoader(Runtime& runtime);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Scenes -----------------------------------------------------------------------------------
    [[nodiscard]] Scene& active() const { return *active_; }
    [[nodiscard]] Scene& survivors() const { return *survivors_; }
    /// Every scene in memory in the order made: loaded, staged and edited ones.
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// A scene of no file; `playing` scenes' objects get life-cycle notices.
    Scene& newScene(std::string name, bool playing);
    /// Frees a scene that never played and its objects, without notices.
    void discardScene(Scene& scene);
    /// Moves a staged scene's roots into `target` and, when it plays, sends their notices.
    void commitRoots(Scene& staged, Scene& target);

    // Loads ------------------------------------------------------------------------------------
    void setBuildList(BuildList list) { buildList_ = std::move(list); }
    [[nodiscard]] const BuildList& buildList() const { return buildList_; }
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
    void loadSceneFile(std::filesystem::path file, int buildIndex);
    /// Between frames it loads at once; `inFrame` defers it to the end of the frame.
    bool loadSceneFileNow(const std::filesystem::path& file, int buildIndex, bool inFrame);

    // The end-of-frame step --------------------------------------------------------------------
    /// Stage 8: takes up a pending load, or builds the next part of the async one.
    void advance();
    /// The runtime is ending: drops the async load and the roots lists, then the scenes.
    void dropStaging();
    void forgetRoots();
    void clearScenes() { scenes_.clear(); }

private:
    struct PendingLoad {
        std::filesystem::path file;
        int buildIndex = -1;
        std::shared_ptr<AsyncSceneLoad> async;  ///< null for a replacing load
    };

    bool replaceWithFile(const std::filesystem::path& file, int buildIndex);
    void replaceActiveScene(Scene& staged, int buildIndex, const std::filesystem::path& file);
    void unloadScene(Scene& scene);
    const std::filesystem::path* buildPath(int buildIndex);
    void eraseScene(const Scene& scene);
    /// The async load stops unfinished (a newer load, or a file error): its scene goes.
    void abandonStaging();

    Runtime& runtime_;
    BuildList buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* survivors_ = nullptr;
    std::uint32_t nextSceneId_ = 1;
    std::optional<PendingLoad> pendingLoad_;
    std::unique_ptr<SceneStager> stager_;  ///< the async load being built
    std::shared_ptr<AsyncSceneLoad> stagerHandle_;
    int stagerBuildIndex_ = -1;
    std::filesystem::path stagerFile_;
};

}  // namespace platform
