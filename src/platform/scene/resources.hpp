#pragma once
// Stored resources by name: texts, JSON-authored assets decoded into C++ types, and object
// templates instantiated into the running scene. All of them are files under one root folder
// (assets/resources/ by default).
//
// Names. A name is a relative path with '/' between folders ("BadWord", "ui/QKTestCanvas").
// When its last segment has an extension ("BadWord.txt", "click.wav") the name is the file name
// as it stands; otherwise the kind's extension is added: ".txt" for texts, ".json" for assets
// and templates. A name that could leave the root or name something odd is refused with one
// log line and treated as missing: an empty name or segment, "." or "..", a leading '/', a
// backslash, a control character (NUL included). A file reached through a link that points
// outside the root is refused too.
//
// Missing resources are not an error: the caller gets nullopt or nullptr and decides; nothing is
// logged for them. A resource that exists but cannot be read or decoded is logged as one line
// naming the resource, its file and the place in it, and is reported as missing.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/input_file.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

class SceneObject;
class Runtime;

/// A type that decodes itself from its JSON-authored asset. A decoder reports a value that does
/// not fit by throwing FieldError (its `where` a JSON pointer into the document) or one of
/// nlohmann::json's exceptions.
template <class T>
concept JsonAsset = requires(const nlohmann::json& j) {
    { T::fromJson(j) } -> std::convertible_to<T>;
};

class ResourceStore {
public:
    /// Resources under `root` (it need not exist: every resource is then missing). Lines about
    /// missing, refused and malformed resources go to `log` (standard error without one).
    explicit ResourceStore(std::filesystem::path root, std::shared_ptr<Log> log = nullptr);
    /// The resource folder of the game's assets.
    [[nodiscard]] static std::filesystem::path defaultRoot();

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    /// The file of an existing resource; nullopt when missing or refused. `defaultExtension`
    /// (with its dot) is added to a name without one.
    [[nodiscard]] std::optional<std::filesystem::path> locate(
        std::string_view name, std::string_view defaultExtension) const;

    /// The bytes of the resource's file, checked as every outside file is (a regular file
    /// inside the root, at most `maxBytes`); nullopt when missing, or refused (logged). `file`,
    /// when given, receives the file's path once the name is accepted.
    [[nodiscard]] std::optional<std::string> bytes(
        std::string_view name, std::string_view defaultExtension,
        std::uint64_t maxBytes = input_limits::kResource,
        std::optional<std::filesystem::path>* file = nullptr) const;

    /// The text resource as stored (UTF-8; a leading byte-order mark is dropped, line ends are
    /// kept as they are).
    [[nodiscard]] std::optional<std::string> text(std::string_view name) const;

    /// The JSON document of an asset; a file that is not valid JSON (syntax, a number beyond the
    /// double range, nesting too deep, text that is not UTF-8) is logged with line and column.
    [[nodiscard]] std::optional<nlohmann::json> json(std::string_view name) const;

    /// Decoders for asset types that do not decode themselves; a type's own fromJson is used
    /// when none is registered. Decoders belong to the code, not to a runtime: one registration
    /// serves every store of the process. Registering again replaces the decoder.
    template <class T>
    static void registerAssetType(std::function<T(const nlohmann::json&)> decode) {
        decoders()[std::type_index(typeid(T))] =
            std::make_shared<std::function<T(const nlohmann::json&)>>(std::move(decode));
    }

    /// The asset `name` (".json" added when it has no extension) decoded into T, by its
    /// registered decoder or T::fromJson. A malformed asset is logged and yields nullopt.
    template <class T>
    [[nodiscard]] std::optional<T> asset(std::string_view name) const {
        std::function<T(const nlohmann::json&)> decode;
        if (auto it = decoders().find(std::type_index(typeid(T))); it != decoders().end()) {
            decode = *std::static_pointer_cast<std::function<T(const nlohmann::json&)>>(it->second);
        } else if constexpr (JsonAsset<T>) {
            decode = [](const nlohmann::json& j) -> T { return T::fromJson(j); };
        } else {
            reportNoDecoder(name, typeid(T).name());
            return std::nullopt;
        }
        std::optional<std::filesystem::path> file;
        std::optional<nlohmann::json> doc = readJson(name, file);
        if (!doc) return std::nullopt;
        try {
            return decode(*doc);
        } catch (const FieldError& e) {
            reportMalformed(name, *file, e.where(), e.what());
        } catch (const std::exception& e) {
            reportMalformed(name, *file, {}, e.what());
        }
        return std::nullopt;
    }

    /// Builds the object template `name` (a scene file, ".json" added when it has no extension,
    /// whose "objects" array holds exactly one root) and puts it into the running active scene
    /// of `runtime` with its life-cycle notices. Nothing reaches the scene unless the whole
    /// template reads without error. nullptr when missing or malformed (logged).
    SceneObject* instantiate(Runtime& runtime, std::string_view name) const;

private:
    using DecoderMap = std::unordered_map<std::type_index, std::shared_ptr<void>>;
    static DecoderMap& decoders();

    /// The name checked, with the default extension added where it has none; nullopt (logged)
    /// when refused.
    [[nodiscard]] std::optional<std::filesystem::path> fileFor(
        std::string_view name, std::string_view defaultExtension) const;
    [[nodiscard]] InputFileRule fileRule(std::uint64_t maxBytes = input_limits::kResource) const;
    [[nodiscard]] std::optional<nlohmann::json> readJson(
        std::string_view name, std::optional<std::filesystem::path>& file) const;
    void reportMalformed(std::string_view name, const std::filesystem::path& file,
                         std::string_view where, std::string_view what) const;
    void reportNoDecoder(std::string_view name, const char* type) const;
    void logError(const std::string& line) const;

    std::filesystem::path root_;
    std::shared_ptr<Log> log_;
};

}  // namespace platform
