#pragma once
// Scene files: reading them into a staged scene (all at once, or a few objects per frame for
// asynchronous loads), and writing a scene back. The format is described in docs/scene-format.md.
// Nothing of a file reaches the running scene until the whole file has been read without error.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/scene_file_reader.hpp"

namespace platform {

class Runtime;
struct Scene;
class SceneObject;
class Component;

class SceneStager : private FieldReadContext {
public:
    /// Reads and checks the file's structure; throws SceneFileError.
    SceneStager(Runtime& runtime, const std::filesystem::path& file, Scene& staging);
    /// Builds from a document already in memory; `source` names it in errors.
    SceneStager(Runtime& runtime, const nlohmann::json& document, std::string source, Scene& staging);
    SceneStager(const SceneStager&) = delete;
    SceneStager& operator=(const SceneStager&) = delete;

    /// Builds up to `maxObjects` objects (or stops past `maxSeconds` of wall time, after at
    /// least one); true when all is built. Throws SceneFileError; the staged scene is then only
    /// fit for discarding.
    bool step(int maxObjects, double maxSeconds);
    void buildAll();
    [[nodiscard]] float fraction() const;
    [[nodiscard]] Scene& scene() const { return staging_; }
    [[nodiscard]] const std::string& sceneName() const { return name_; }

private:
    SceneStager(Runtime& runtime, std::string_view text, std::string source, Scene& staging);

    void createObject(std::size_t index);
    void applyFields(std::size_t index);

    SceneObject* objectById(std::string_view id) override;
    Component* componentById(std::string_view id) override;

    Runtime& runtime_;
    Scene& staging_;
    std::string source_;
    std::string name_;
    SceneFileContents contents_;
    std::vector<SceneObject*> objects_;  ///< built so far, one per record
    std::size_t applied_ = 0;
    /// Looked up by string_view, without making a string per reference.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SceneObject*, IdHash, std::equal_to<>> objectIds_;
    std::unordered_map<std::string, Component*, IdHash, std::equal_to<>> componentIds_;
};

/// Reads a whole file of at most `maxBytes` as text, checked as every outside file is; throws
/// SceneFileError naming the file (`what` "scene file", "build list") and what stopped it.
std::string readTextFile(const std::filesystem::path& file, const char* what, std::uint64_t maxBytes);

/// The scene as a document in the scene format.
nlohmann::json sceneToJson(const Scene& scene);
/// The scene as the text a saved file holds: keys in a fixed order (id, name, tag, active,
/// transform, components, children; fields in the order their class declares them).
[[nodiscard]] std::string sceneToText(const Scene& scene);
/// Writes the scene to a file; throws std::runtime_error when the file cannot be written.
void writeSceneFile(const Scene& scene, const std::filesystem::path& file);

}  // namespace platform
