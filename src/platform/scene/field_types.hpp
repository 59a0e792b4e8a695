#pragma once
// The field types a component header may need without the JSON library: the error a field value
// raises when it does not fit, the contexts that map file ids to objects, and the enumeration
// names a field of enum type is read and written with.

#include <concepts>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class SceneObject;
class Component;

/// A field value that does not fit its field. `where` is a JSON-pointer suffix inside the field.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what, std::string where = {})
        : std::runtime_error(what), where_(std::move(where)) {}
    [[nodiscard]] const std::string& where() const { return where_; }

private:
    std::string where_;
};

class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    [[nodiscard]] virtual SceneObject* objectById(std::string_view id) = 0;
    [[nodiscard]] virtual Component* componentById(std::string_view id) = 0;
};

class FieldWriteContext {
public:
    virtual ~FieldWriteContext() = default;
    /// The file id of an object in the scene being written; empty when it is not in that scene.
    [[nodiscard]] virtual std::string idOf(const SceneObject& o) = 0;
    [[nodiscard]] virtual std::string idOf(const Component& c) = 0;
};

struct EnumEntry {
    int value;
    const char* name;
};

namespace detail {
/// A number as scenario lines show it: the shortest text that reads back as the same float.
[[nodiscard]] std::string formatNumber(double v);
/// An object's name, or "none" for no object.
[[nodiscard]] std::string objectDisplayName(const SceneObject* o);
}  // namespace detail

/// Enumerations usable as fields provide, next to their declaration:
///     std::span<const EnumEntry> enumEntries(MyEnum);
template <class E>
concept FieldEnum = std::is_enum_v<E> && requires(E e) {
    { enumEntries(e) } -> std::convertible_to<std::span<const EnumEntry>>;
};

}  // namespace platform
