#pragma once
// Scenes: the build list, loaded scenes and asynchronous loads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneObject;

struct Scene {
    std::uint32_t id = 0;
    std::string name;
    std::filesystem::path path;
    int buildIndex = -1;
    bool loaded = false;   ///< finished loading and not yet unloaded
    bool playing = true;   ///< objects get life-cycle notices (false while staged or edited)
    std::vector<SceneObject*> roots;
};

/// Maps build indices to scene files (index 0 menu, 1 gameplay).
class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<std::filesystem::path> scenes) : scenes_(std::move(scenes)) {}
    /// Reads {"scenes": ["menu.json", ...]}; paths are relative to the list's folder.
    /// Throws std::runtime_error with a clear message when the file is missing or malformed.
    static BuildList fromFile(const std::filesystem::path& file);

    [[nodiscard]] std::size_t size() const { return scenes_.size(); }
    [[nodiscard]] const std::filesystem::path* at(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < scenes_.size() ? &scenes_[index] : nullptr;
    }
    [[nodiscard]] int indexOf(const std::filesystem::path& p) const;

private:
    std::vector<std::filesystem::path> scenes_;
};

/// Progress of an asynchronous scene load, as the loader reads it every frame.
class AsyncSceneLoad {
public:
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] int buildIndex() const { return buildIndex_; }

private:
    friend class SceneLoader;
    friend class SceneStager;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int buildIndex_ = -1;
};

}  // namespace platform
