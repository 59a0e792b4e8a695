#pragma once
// Reading scene-file text into flat records in one streaming pass: no document of the whole
// file is built, only the field values are kept as JSON. Every check that does not need objects
// to exist (syntax, keys, types, ids, class and field names) is made here, so that a file that
// reaches the stager can only still fail on field values and references.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace platform {

struct ClassInfo;
struct FieldInfo;

/// A malformed or inconsistent scene file. The message names the file and the place in it.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// `scene file "<source>": at <where>: <what>` (`where` empty: the whole document, "/").
[[noreturn]] void throwSceneFileError(const std::string& source, const std::string& where, const std::string& what);

/// A member name as one step of a JSON pointer ("~" and "/" escaped).
[[nodiscard]] std::string pointerKey(std::string_view key);
/// The text in double quotes.
[[nodiscard]] std::string inQuotes(std::string_view s);
/// "line L, column C: not valid JSON (<detail>)" for a parser's error at byte `byte` of `text`;
/// `what` is the parser's own message, of which only the description is kept.
[[nodiscard]] std::string notValidJson(std::string_view text, std::size_t byte, std::string_view what);

struct StagedField {
    std::string key;
    nlohmann::json value;
    const FieldInfo* info = nullptr;
};

struct StagedComponent {
    std::optional<std::string> className;
    const ClassInfo* info = nullptr;
    std::optional<std::string> id;
    std::optional<bool> enabled;
    std::uint32_t firstField = 0;  ///< into SceneFileContents::fields
    std::uint32_t fieldCount = 0;
};

struct StagedObject {
    int parent = -1;         ///< index into SceneFileContents::objects; -1 for a root
    std::uint32_t place = 0;  ///< position in its parent's "children" (or in "objects")
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotation;
    std::optional<glm::vec3> scale;
    std::uint32_t firstComponent = 0;  ///< into SceneFileContents::components
    std::uint32_t componentCount = 0;
};

struct SceneFileContents {
    std::optional<std::string> name;
    /// Every object of the file, each parent before its children, siblings in file order.
    std::vector<StagedObject> objects;
    std::vector<StagedComponent> components;
    std::vector<StagedField> fields;

    /// The JSON pointer of an object in the file, e.g. "/objects/0/children/2".
    [[nodiscard]] std::string objectPath(std::size_t object) const;
};

/// Reads and checks scene-file text; throws SceneFileError naming `source` and the place.
[[nodiscard]] SceneFileContents readSceneText(std::string_view text, const std::string& source);

}  // namespace platform
