/*
 * Turns typed C++ members into JSON values and back, and into display text, by picking a
 * FieldCodec specialization from the member's type at compile time. ClassBuilder::field stores
 * pointers to small functions instantiated for one member; called with a component, these cast it
 * to its class, take the member and hand it to the codec. Codecs for lists call the codec of their
 * element type, so nesting follows the C++ type. References go through the read or write context,
 * which maps file ids to live objects. A value that does not fit raises FieldError, whose `where`
 * gains an index at each list level on the way out.
 */
#pragma once
// Reading and writing component fields in scene files, and showing them as text. Only the files
// that describe a class with fields (and the scene-file code) include this, and with it the whole
// JSON library; component headers reach the field types through component_class.hpp.
//
//   int, float, bool, string   JSON number / number / boolean / string (UTF-8)
//   enumerations               the value's name, or its number
//   vec2, vec3, vec4 (colours) arrays of 2, 3 or 4 numbers
//   object                     the file id of an object, or null
//   component                  the file id of a component, or of an object (its first component
//                              of the field's class), or null
//   list of T                  an array of T
//   curve                      {"keys": [[time, value, inTangent, outTangent], ...],
//                                "before": "clamp"|"loop"|"pingpong", "after": ...}
//   bindings                   [{"target": id, "method": name, "argument": value}, ...]

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/binding.hpp"
#include "platform/scene/field_types.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/class_statics.hpp"
#include "platform/core/easing_curve.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

class SceneObject;

namespace detail {
[[nodiscard]] const char* jsonTypeName(nlohmann::json::value_t type);
[[nodiscard]] inline std::string jsonTypeName(const nlohmann::json& j) { return jsonTypeName(j.type()); }
/// A large or whole number in plain decimal, for range errors.
[[nodiscard]] std::string formatWhole(long double v);
/// A float as JSON: the double nearest its shortest decimal text, so files read "0.1", not
/// "0.10000000149011612", and read back to the same float.
[[nodiscard]] double floatToJson(float v);
[[nodiscard]] SceneObject* objectOf(Component* c);
[[nodiscard]] const std::string& fileIdOf(const Component* c);
[[nodiscard]] const char* registeredName(const ClassInfo& info);
// Codecs rely on this not returning: the code after a failed check uses the value as if the check
// had passed, with no else branch.
[[noreturn]] void throwExpected(const char* what, const nlohmann::json& got);
}  // namespace detail

// Left undefined on purpose of lookup: a member whose type matches no specialization below fails
// to compile when it is registered, not when a scene is loaded.
template <class T> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static constexpr const char* typeName = "bool";
    static void read(const nlohmann::json& j, bool& v, FieldReadContext&) {
        // Numbers are refused, so 0 and 1 do not stand for false and true.
        if (!j.is_boolean()) detail::throwExpected("a boolean", j);
        v = j.get<bool>();
    }
    static void write(const bool& v, nlohmann::json& j, FieldWriteContext&) { j = v; }
    static std::string display(const bool& v) { return v ? "true" : "false"; }
};

template <std::integral I>
    requires(!std::same_as<I, bool>)
struct FieldCodec<I> {
    static constexpr const char* typeName = "int";
    static void read(const nlohmann::json& j, I& v, FieldReadContext&) {
        // Whole numbers written as 3.0 are accepted; anything out of the field's range is not.
        long double d = 0;
        // The library counts an unsigned number as an integer too, so unsigned has to be tested
        // first. Through long long, 18446744073709551615 would come out as -1 and could pass the
        // range check of a signed field.
        if (j.is_number_unsigned())
            d = static_cast<long double>(j.get<unsigned long long>());
        else if (j.is_number_integer())
            d = static_cast<long double>(j.get<long long>());
        else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>())
            d = j.get<double>();
        else
            detail::throwExpected("an integer", j);
        // Compared before any cast to I, so 300 for an 8-bit unsigned field throws instead of
        // wrapping to 44.
        if (d < static_cast<long double>(std::numeric_limits<I>::min()) ||
            d > static_cast<long double>(std::numeric_limits<I>::max()))
            throw FieldError(detail::formatWhole(d) + " is out of range (" + std::to_string(std::numeric_limits<I>::min()) +
                             " to " + std::to_string(std::numeric_limits<I>::max()) + ")");
        // Fetched again in its stored form rather than cast from d: long double is no wider than
        // double on some platforms, and a large 64-bit integer would lose its low digits there.
        if (j.is_number_unsigned())
            v = static_cast<I>(j.get<unsigned long long>());
        else if (j.is_number_integer())
            v = static_cast<I>(j.get<long long>());
        else
            v = static_cast<I>(j.get<double>());
    }
    static void write(const I& v, nlohmann::json& j, FieldWriteContext&) { j = v; }
    static std::string display(const I& v) { return std::to_string(v); }
};

template <std::floating_point F> struct FieldCodec<F> {
    static constexpr const char* typeName = "float";
    static void read(const nlohmann::json& j, F& v, FieldReadContext&) {
        if (!j.is_number()) detail::throwExpected("a number", j);
        const double d = j.get<double>();
        // Must come before the cast, because converting a double beyond F's range is undefined
        // behaviour. For a float field, 1e39 stops here, while 1e38 goes through.
        if (std::abs(d) > static_cast<double>(std::numeric_limits<F>::max()))
            throw FieldError(detail::formatWhole(d) + " is out of range for a float");
        v = static_cast<F>(d);
    }
    static void write(const F& v, nlohmann::json& j, FieldWriteContext&) {
        // Only float needs the shortened form; the JSON library already holds its floating-point
        // numbers as double, so a double goes in unchanged.
        if constexpr (std::is_same_v<F, float>)
            j = detail::floatToJson(v);
        else
            j = v;
    }
    static std::string display(const F& v) { return detail::formatNumber(v); }
};

template <> struct FieldCodec<std::string> {
    static constexpr const char* typeName = "string";
    static void read(const nlohmann::json& j, std::string& v, FieldReadContext&) {
        if (!j.is_string()) detail::throwExpected("a string", j);
        v = j.get<std::string>();
    }
    static void write(const std::string& v, nlohmann::json& j, FieldWriteContext&) { j = v; }
    static std::string display(const std::string& v) { return v; }
};

template <FieldEnum E> struct FieldCodec<E> {
    static constexpr const char* typeName = "enum";
    static void read(const nlohmann::json& j, E& v, FieldReadContext&) {
        // E{} only selects the enumEntries overload that belongs to E, found through
        // argument-dependent lookup in the enumeration's namespace. It need not be a listed value.
        const auto entries = enumEntries(E{});
        if (j.is_string()) {
            const auto s = j.get<std::string>();
            // Names are compared by content, case included, and v is assigned only on a match, so
            // a refused name leaves the field as it was.
            for (const EnumEntry& e : entries)
                if (s == e.name) {
                    v = static_cast<E>(e.value);
                    return;
                }
            throw FieldError("\"" + s + "\" is not a value of this enumeration (" + numbered() + ")");
        }
        if (j.is_number_integer()) {
            // Entry values are ints, so a number above the long long maximum can match none of
            // them. Holding it at that maximum keeps it that way: converted directly,
            // 18446744073709551615 would turn into -1 and match an entry with that value.
            const auto n = j.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                        j.get<unsigned long long>(), std::numeric_limits<long long>::max()))
                                                  : j.get<long long>();
            for (const EnumEntry& e : entries)
                if (n == e.value) {
                    v = static_cast<E>(e.value);
                    return;
                }
            throw FieldError(std::to_string(n) + " is not a value of this enumeration (" + numbered() + ")");
        }
        // Also reached by a number written with a fraction part: 1.0 is accepted by an int field
        // but not by an enumeration, since is_number_integer is false for it.
        detail::throwExpected("an enumeration name or number", j);
    }
    static void write(const E& v, nlohmann::json& j, FieldWriteContext&) {
        // The first entry with the value wins, so when two names share a number, the one listed
        // earlier is the one written. A value without an entry is written as its number.
        for (const EnumEntry& e : enumEntries(E{}))
            if (static_cast<int>(v) == e.value) {
                j = e.name;
                return;
            }
        j = static_cast<int>(v);
    }
    static std::string display(const E& v) {
        for (const EnumEntry& e : enumEntries(E{}))
            if (static_cast<int>(v) == e.value) return e.name;
        return std::to_string(static_cast<int>(v));
    }
    /// "Clamp = 0, Loop = 1": the values an author may write, by name or by number.
    static std::string numbered() {
        std::string out;
        for (const EnumEntry& e : enumEntries(E{})) {
            if (!out.empty()) out += ", ";
            out += std::string(e.name) + " = " + std::to_string(e.value);
        }
        return out;
    }
};

// Shared body of the three vector codecs; each specialization below derives from it and adds only
// its type name. N is 2, 3 or 4 there, which the wording of the size error depends on.
template <int N>
struct VecCodec {
    using V = glm::vec<N, float>;
    static void read(const nlohmann::json& j, V& v, FieldReadContext&) {
        // The size has to be settled before the loop, because indexing a const JSON array past its
        // end is undefined behaviour.
        if (!j.is_array() || j.size() != N)
            detail::throwExpected(N == 2 ? "an array of 2 numbers"
                                  : N == 3 ? "an array of 3 numbers"
                                           : "an array of 4 numbers",
                                  j);
        for (int i = 0; i < N; ++i) {
            // The index goes into `where`, not the message: for [1, "x", 3] the error carries
            // "/1". An enclosing list puts its own index in front.
            if (!j[i].is_number()) throw FieldError("expected a number, got " + detail::jsonTypeName(j[i]), "/" + std::to_string(i));
            v[i] = j[i].get<float>();
        }
    }
    static void write(const V& v, nlohmann::json& j, FieldWriteContext&) {
        j = nlohmann::json::array();
        for (int i = 0; i < N; ++i) j.push_back(detail::floatToJson(v[i]));
    }
    static std::string display(const V& v) {
        std::string s = "(";
        for (int i = 0; i < N; ++i) {
            if (i) s += ", ";
            s += detail::formatNumber(v[i]);
        }
        return s + ")";
    }
};
template <> struct FieldCodec<glm::vec2> : VecCodec<2> { static constexpr const char* typeName = "vec2"; };
template <> struct FieldCodec<glm::vec3> : VecCodec<3> { static constexpr const char* typeName = "vec3"; };
template <> struct FieldCodec<glm::vec4> : VecCodec<4> { static constexpr const char* typeName = "vec4"; };

template <> struct FieldCodec<ObjectRef> {
    static constexpr const char* typeName = "object";
    static void read(const nlohmann::json& j, ObjectRef& v, FieldReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) detail::throwExpected("an object id or null", j);
        const auto id = j.get<std::string>();
        // Ids are resolved here and now, with no later pass, so the context must already know each
        // object a field can point to when the field is read.
        SceneObject* o = ctx.objectById(id);
        // Serves only to give a clearer message when the id exists but names a component; the
        // field is refused either way.
        if (!o && ctx.componentById(id)) throw FieldError("\"" + id + "\" is the id of a component; this field takes an object");
        if (!o) throw FieldError("no object with id \"" + id + "\" in this file");
        v = ObjectRef(o);
    }
    static void write(const ObjectRef& v, nlohmann::json& j, FieldWriteContext& ctx) {
        // get() resolves the handle, so a reference to a destroyed object is written as null. So
        // is one to an object outside the scene being written, for which idOf returns an empty
        // string.
        const SceneObject* o = v.get();
        std::string id = o ? ctx.idOf(*o) : std::string{};
        j = id.empty() ? nlohmann::json(nullptr) : nlohmann::json(id);
    }
    static std::string display(const ObjectRef& v) { return detail::objectDisplayName(v.get()); }
};

/// Finds the first component of class T on an object; defined with the scene object.
template <class T> T* firstComponentOf(SceneObject& o);

template <class T> struct FieldCodec<ComponentRef<T>> {
    static constexpr const char* typeName = "component";
    static void read(const nlohmann::json& j, ComponentRef<T>& v, FieldReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) detail::throwExpected("a component or object id, or null", j);
        const auto id = j.get<std::string>();
        // Component ids are tried before object ids. Once a component is found the search ends:
        // one of the wrong class is an error, not a reason to try the id as an object's.
        if (Component* c = ctx.componentById(id)) {
            // The class must be proved here, because ComponentRef::get later uses an unchecked
            // static_cast to T.
            if (auto* t = dynamic_cast<T*>(c)) {
                v = ComponentRef<T>(t);
                return;
            }
            throw FieldError("component \"" + id + "\" is not a " + className());
        }
        if (SceneObject* o = ctx.objectById(id)) {
            if (T* t = firstComponentOf<T>(*o)) {
                v = ComponentRef<T>(t);
                return;
            }
            throw FieldError("object \"" + id + "\" has no " + className() + " component");
        }
        throw FieldError("no component or object with id \"" + id + "\" in this file");
    }
    static void write(const ComponentRef<T>& v, nlohmann::json& j, FieldWriteContext& ctx) {
        T* c = v.get();
        if (!c) {
            j = nullptr;
            return;
        }
        // A component's own id when it has one; else its object's, when the object's first
        // component of this class is the one meant, as authors usually write it.
        SceneObject* o = detail::objectOf(c);
        // The object's id reads back as its first component of class T, so it may stand only for
        // that one. If an object holds two such components and the reference means the second, the
        // component's own id is requested from the context instead.
        const bool viaObject = detail::fileIdOf(c).empty() && o && firstComponentOf<T>(*o) == c;
        std::string id = viaObject ? ctx.idOf(*o) : ctx.idOf(*c);
        j = id.empty() ? nlohmann::json(nullptr) : nlohmann::json(id);
    }
    static std::string display(const ComponentRef<T>& v) {
        T* c = v.get();
        // Shows the name of the owning object, not of the component, and "none" when the reference
        // is empty.
        return detail::objectDisplayName(c ? detail::objectOf(c) : nullptr);
    }
    static std::string className() {
        // A class without a describe member has no registered name to ask for, so the error then
        // reads "has no matching component".
        if constexpr (requires { T::describe; }) return detail::registeredName(ClassRegistry::global().infoOf<T>());
        return "matching";
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    // Built from the element's short typeName, so a list of lists is called "list of list",
    // without naming the innermost type.
    static inline const std::string typeNameStr = std::string("list of ") + FieldCodec<T>::typeName;
    static constexpr const char* typeName = "list";
    static void read(const nlohmann::json& j, std::vector<T>& v, FieldReadContext& ctx) {
        if (!j.is_array()) detail::throwExpected("an array", j);
        // Elements are default-constructed first and then read in place, so T needs a default
        // constructor.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::read(j[i], out[i], ctx);
            } catch (const FieldError& e) {
                // Puts this level's index in front of the path from below. If the second number of
                // item 2 in a list of vec3 is bad, the vector codec throws with "/1" and this
                // makes it "/2/1"; the message stays the same.
                throw FieldError(e.what(), "/" + std::to_string(i) + e.where());
            }
        }
        // Reached only when each element has been read, so an error leaves the field's old list
        // whole, and success replaces it rather than adding to it.
        v = std::move(out);
    }
    static void write(const std::vector<T>& v, nlohmann::json& j, FieldWriteContext& ctx) {
        j = nlohmann::json::array();
        for (const T& e : v) {
            nlohmann::json item;
            FieldCodec<T>::write(e, item, ctx);
            j.push_back(std::move(item));
        }
    }
    static std::string display(const std::vector<T>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) s += ", ";
            s += FieldCodec<T>::display(v[i]);
        }
        return s + "]";
    }
};

template <> struct FieldCodec<EasingCurve> {
    static constexpr const char* typeName = "curve";
    static void read(const nlohmann::json& j, EasingCurve& v, FieldReadContext& ctx);
    static void write(const EasingCurve& v, nlohmann::json& j, FieldWriteContext& ctx);
    static std::string display(const EasingCurve& v);
};

template <> struct FieldCodec<Binding> {
    static constexpr const char* typeName = "binding";
    static void read(const nlohmann::json& j, Binding& v, FieldReadContext& ctx);
    static void write(const Binding& v, nlohmann::json& j, FieldWriteContext& ctx);
    static std::string display(const Binding& v);
};

// ClassBuilder::field ----------------------------------------------------------------------

namespace detail {
// Prefers typeNameStr, which the list codec defines, over the plain typeName: std::vector<int>
// gives "list of int", glm::vec3 gives "vec3".
template <class T> std::string fieldTypeName() {
    if constexpr (requires { FieldCodec<T>::typeNameStr; })
        return FieldCodec<T>::typeNameStr;
    else
        return FieldCodec<T>::typeName;
}

// The cast is unchecked: the caller must pass a component that really is a C. The functions stored
// for a class may therefore be called only with components of that class or of one derived from
// it.
template <class C, auto Member> auto& member(Component& c) { return static_cast<C&>(c).*Member; }
template <class C, auto Member> const auto& member(const Component& c) {
    return static_cast<const C&>(c).*Member;
}

// Member is a template argument rather than a parameter, so each field gets its own plain
// function, with nothing captured, whose address FieldInfo can hold.
template <class C, auto Member> void readField(Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
    using V = typename MemberTraits<decltype(Member)>::Type;
    FieldCodec<V>::read(j, member<C, Member>(c), ctx);
}
template <class C, auto Member> void writeField(const Component& c, nlohmann::json& j, FieldWriteContext& ctx) {
    using V = typename MemberTraits<decltype(Member)>::Type;
    FieldCodec<V>::write(member<C, Member>(c), j, ctx);
}
template <class C, auto Member> std::string displayField(const Component& c) {
    using V = typename MemberTraits<decltype(Member)>::Type;
    return FieldCodec<V>::display(member<C, Member>(c));
}
/// A value's readable form, with the number it holds when it is a number or an enumeration value.
template <class V> ClassValue readableValue(const V& v) {
    // An enumeration's number goes into the third slot and leaves the second empty; other numbers
    // fill the second as a double; bool and all other types give text only. An integer above 2^53
    // may be rounded in the double, while its text stays exact.
    if constexpr (FieldEnum<V>)
        return ClassValue{FieldCodec<V>::display(v), std::nullopt, static_cast<int>(v)};
    else if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>)
        return ClassValue{FieldCodec<V>::display(v), static_cast<double>(v)};
    else
        return ClassValue{FieldCodec<V>::display(v), std::nullopt};
}
template <class C, auto Member> ClassValue fieldValue(const Component& c) {
    return readableValue(member<C, Member>(c));
}
}  // namespace detail

template <class T>
template <auto Member>
ClassBuilder<T>& ClassBuilder<T>::field(std::string fieldName) {
    using Traits = detail::MemberTraits<decltype(Member)>;
    // Tests for a base, not for the same class, because a pointer to an inherited member carries
    // the class that declares it: &Derived::x has the type of a Base member when x comes from
    // Base.
    static_assert(std::is_base_of_v<typename Traits::Class, T>, "field of another class");
    using V = typename Traits::Type;
    FieldInfo f;
    f.name = std::move(fieldName);
    f.typeName = detail::fieldTypeName<V>();
    // Instantiated with T, the class being described, even when a base declares the member, so the
    // component is cast to T first.
    f.read = &detail::readField<T, Member>;
    f.write = &detail::writeField<T, Member>;
    f.display = &detail::displayField<T, Member>;
    f.value = &detail::fieldValue<T, Member>;
    // Fields are kept in the order of the calls that add them.
    info_.fields.push_back(std::move(f));
    return *this;
}

// ClassBuilder::classField --------------------------------------------------------------------

namespace detail {
template <auto Variable>
ClassValue classFieldValue() {
    // Reads through the pointer at each call, so the result is the variable's current value, not
    // the one it had when it was registered.
    return readableValue(*Variable);
}
}  // namespace detail

template <class T>
template <auto Variable>
ClassBuilder<T>& ClassBuilder<T>::classField(std::string fieldName) {
    using V = std::remove_cv_t<std::remove_pointer_t<decltype(Variable)>>;
    // V has const removed, so a static constant finds the same codec as a plain variable: a const
    // int* gives "int". Only a name, a type name and a getter are stored, so a class field can be
    // shown but not read from or written to JSON through this entry.
    info_.classFields.push_back(ClassFieldInfo{std::move(fieldName), detail::fieldTypeName<V>(),
                                               &detail::classFieldValue<Variable>});
    return *this;
}

}  // namespace platform
