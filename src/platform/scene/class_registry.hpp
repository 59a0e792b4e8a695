#pragma once
// One registry of component classes. Each class describes itself in one static function:
//
//     static void describe(ClassBuilder<Rotate>& c) {
//         c.name("Rotate").field<&Rotate::speed>("speed").method<&Rotate::Spin>("Spin");
//     }
//
// and is added with ClassRegistry::global().add<Rotate>(). Fields feed scene files; named methods
// serve bindings, messages, delayed calls and scenario `call` lines. Member pointers are template
// arguments, so a wrong type fails to compile.
//
// The same function lists what belongs to the class rather than to a component: its public
// class-level operations (`.staticMethod<&X::F>("F")`; overloads share a name and differ in how
// many arguments they take), its static events (`.staticEvent<&X::Ev>("Ev")`) and its class-level
// fields (`.classField<&X::f>("f")`, or with a function that gives a readable form). Scenario
// `call-class`, `raise` and `expect-class-field` lines reach them by class and name. The builders
// of operations and events are defined in class_statics.hpp, which component_class.hpp brings in;
// that of class-level fields, like `field`, in field_codec.hpp.

#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component.hpp"

namespace platform {

struct ClassNeed;  // class_needs.hpp: only the classes that state needs and their readers use it

enum class CallStatus {
    Done,          ///< the method ran (an error it raised was caught and logged)
    NoSuchMethod,  ///< the class has no method of that name
    BadArgument,   ///< the argument could not be read as the method's parameter
};

/// Optional text argument of a call by name; converted to the method's parameter type.
using MethodArg = std::optional<std::string_view>;

enum class ArgKind { None, String, Int, Float, Bool };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Runs the method; exceptions escape to the caller (the runtime guards every call site).
    CallStatus (*invoke)(Component&, MethodArg) = nullptr;
};

class FieldReadContext;
class FieldWriteContext;
class SceneObject;

// Class-level members ------------------------------------------------------------------------

/// A value as the engine shows it: what a class-level operation returned, what a class-level
/// field or a component's field holds. `text` is its readable form: "true"/"false", a text, an
/// object's name ("none" for an empty reference), a number, an enumeration value's name. How a
/// scenario line compares it with the value it expects is the scenario runner's business.
struct ClassValue {
    std::string text;
    std::optional<double> number;     ///< set for numbers
    std::optional<int> enumNumber{};  ///< set for enumeration values: the number behind the name
};

/// Finds the scene objects that the words of a class-level call name.
class StaticCallContext {
public:
    virtual ~StaticCallContext() = default;
    [[nodiscard]] virtual SceneObject* objectNamed(std::string_view word) = 0;
};

struct StaticCallResult {
    enum class Status {
        Done,         ///< the operation ran
        BadArgument,  ///< `argument` could not be read as its parameter
        NoObject,     ///< `argument` names no scene object
    };
    Status status = Status::Done;
    std::size_t argument = 0;
    std::optional<ClassValue> value;  ///< the result, for operations that return one
};

struct StaticMethodInfo {
    std::string name;
    /// Parameter kinds in order, as the components page names them: "string", "int", "object"...
    std::vector<std::string> params;
    /// Runs the operation with exactly params.size() words; exceptions escape to the caller.
    StaticCallResult (*invoke)(std::span<const std::string> args, StaticCallContext& ctx) = nullptr;
};

struct StaticEventInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Raises the event; false (raising nothing) when the value is missing, unwanted or unreadable.
    bool (*raise)(MethodArg value) = nullptr;
};

struct ClassFieldInfo {
    std::string name;
    std::string typeName;
    ClassValue (*value)() = nullptr;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  ///< as the scene-format page names it: "int", "list of object", ...
    /// Reads the field from JSON; throws FieldError naming what was expected.
    void (*read)(Component&, const nlohmann::json&, FieldReadContext&) = nullptr;
    void (*write)(const Component&, nlohmann::json&, FieldWriteContext&) = nullptr;
    /// The value as text: numbers in decimal, an object reference as the object's name or "none".
    std::string (*display)(const Component&) = nullptr;
    /// The value with that text and, for numbers and enumerations, the number it holds.
    ClassValue (*value)(const Component&) = nullptr;
};

struct ClassInfo {
    // Made and ended in class_registry.cpp, where ClassNeed is complete.
    ClassInfo();
    ~ClassInfo();
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    std::string name;
    /// Makes a component; nullptr for a class that has class-level members only (no component).
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticMethodInfo> staticMethods;
    std::vector<StaticEventInfo> staticEvents;
    std::vector<ClassFieldInfo> classFields;
    /// What its components need of the scene beyond their fields' values (class_needs.hpp).
    std::vector<ClassNeed> needs;
    void (*resetStatics)() = nullptr;
    bool hasFrameStep = false;
    bool hasLateStep = false;
    /// The class overrides onPointerPressed: its objects handle presses of the elements below.
    bool takesPointerPresses = false;

    [[nodiscard]] const MethodInfo* findMethod(std::string_view method) const {
        for (const MethodInfo& m : methods)
            if (m.name == method) return &m;
        return nullptr;
    }
    [[nodiscard]] const FieldInfo* findField(std::string_view field) const {
        for (const FieldInfo& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
    /// The overload of the class-level operation that takes `arity` arguments.
    [[nodiscard]] const StaticMethodInfo* findStaticMethod(std::string_view method,
                                                           std::size_t arity) const {
        for (const StaticMethodInfo& m : staticMethods)
            if (m.name == method && m.params.size() == arity) return &m;
        return nullptr;
    }
    [[nodiscard]] bool hasStaticMethod(std::string_view method) const {
        for (const StaticMethodInfo& m : staticMethods)
            if (m.name == method) return true;
        return false;
    }
    [[nodiscard]] const StaticEventInfo* findStaticEvent(std::string_view event) const {
        for (const StaticEventInfo& e : staticEvents)
            if (e.name == event) return &e;
        return nullptr;
    }
    [[nodiscard]] const ClassFieldInfo* findClassField(std::string_view field) const {
        for (const ClassFieldInfo& f : classFields)
            if (f.name == field) return &f;
        return nullptr;
    }
};

// Argument conversion for named methods -------------------------------------------------------

namespace detail {

template <class T> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...) noexcept>
    : MemberTraits<R (C::*)(A...)> {};
template <class C, class M> struct MemberTraits<M C::*> {
    using Class = C;
    using Type = M;
};

template <class P> struct ArgTraits;
template <> struct ArgTraits<std::string_view> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::optional<std::string_view> parse(MethodArg a) { return a.value_or(std::string_view{}); }
};
template <> struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::optional<std::string> parse(MethodArg a) { return std::string(a.value_or(std::string_view{})); }
};
template <> struct ArgTraits<const std::string&> : ArgTraits<std::string> {};
template <std::integral I>
    requires(!std::same_as<I, bool>)
struct ArgTraits<I> {
    static constexpr ArgKind kind = ArgKind::Int;
    static std::optional<I> parse(MethodArg a) {
        if (!a || a->empty()) return std::nullopt;
        I v{};
        auto [p, ec] = std::from_chars(a->data(), a->data() + a->size(), v);
        if (ec != std::errc{} || p != a->data() + a->size()) return std::nullopt;
        return v;
    }
};
std::optional<double> parseFloatArg(std::string_view s);
template <std::floating_point F> struct ArgTraits<F> {
    static constexpr ArgKind kind = ArgKind::Float;
    static std::optional<F> parse(MethodArg a) {
        if (!a) return std::nullopt;
        auto d = parseFloatArg(*a);
        if (!d) return std::nullopt;
        return static_cast<F>(*d);
    }
};
template <> struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static std::optional<bool> parse(MethodArg a) {
        if (!a) return std::nullopt;
        if (*a == "true" || *a == "1") return true;
        if (*a == "false" || *a == "0") return false;
        return std::nullopt;
    }
};

template <class T, auto Method>
CallStatus invokeMethod(Component& c, MethodArg arg) {
    using Traits = MemberTraits<decltype(Method)>;
    auto& self = static_cast<T&>(c);
    if constexpr (Traits::arity == 0) {
        (void)arg;
        (self.*Method)();
    } else {
        static_assert(Traits::arity == 1, "named methods take no argument or one");
        using P = std::tuple_element_t<0, typename Traits::Args>;
        using Arg = std::conditional_t<std::is_same_v<std::remove_cvref_t<P>, std::string>,
                                       std::string, std::remove_cvref_t<P>>;
        auto v = ArgTraits<Arg>::parse(arg);
        if (!v) return CallStatus::BadArgument;
        (self.*Method)(std::move(*v));
    }
    return CallStatus::Done;
}

template <class T> std::unique_ptr<Component> createComponent() { return std::make_unique<T>(); }

}  // namespace detail

template <class T> struct FieldCodec;  // defined in field_codec.hpp

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& name(std::string n) {
        info_.name = std::move(n);
        return *this;
    }

    /// A field for scene files. The member may belong to a base class of T.
    template <auto Member>
    ClassBuilder& field(std::string fieldName);

    /// A named method: no argument, or one string, integer, float or boolean.
    template <auto Method>
    ClassBuilder& method(std::string methodName) {
        using Traits = detail::MemberTraits<decltype(Method)>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "method of another class");
        MethodInfo m;
        m.name = std::move(methodName);
        if constexpr (Traits::arity == 1) {
            using P = std::remove_cvref_t<std::tuple_element_t<0, typename Traits::Args>>;
            m.arg = detail::ArgTraits<P>::kind;
        }
        m.invoke = &detail::invokeMethod<T, Method>;
        info_.methods.push_back(std::move(m));
        return *this;
    }

    /// A public class-level operation; overloads are registered under one name, one per number
    /// of arguments. Parameters: texts, integers, floats, booleans, enumerations, and scene
    /// objects or transforms (named by a scenario TARGET).
    template <auto Function>
    ClassBuilder& staticMethod(std::string methodName);

    /// A static event (a StaticEvent with no parameter or one text, integer, float or boolean).
    template <auto Event>
    ClassBuilder& staticEvent(std::string eventName);

    /// A class-level field, shown as an instance field of its type is.
    template <auto Variable>
    ClassBuilder& classField(std::string fieldName);
    /// A class-level field shown through `readable`, for values with no field type of their own.
    ClassBuilder& classField(std::string fieldName, std::string typeName,
                             ClassValue (*readable)()) {
        info_.classFields.push_back(
            ClassFieldInfo{std::move(fieldName), std::move(typeName), readable});
        return *this;
    }

    /// Something its components need of the scene; defined in class_needs.hpp, with ClassNeed.
    ClassBuilder& needs(ClassNeed need);

    /// How to reset the class's static state, so that each runtime starts as a fresh process.
    ClassBuilder& resetStatics(void (*fn)()) {
        info_.resetStatics = fn;
        return *this;
    }

    /// Brings in the fields and methods a base class describes about itself.
    template <class Base>
    ClassBuilder& inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        ClassBuilder<T>& self = *this;
        Base::describeMembers(self);
        return *this;
    }

private:
    ClassInfo& info_;
};

class ClassRegistry {
public:
    [[nodiscard]] static ClassRegistry& global();

    /// Registers T (once; later calls return the same entry): a component class, or a class with
    /// class-level members only, which scene files cannot place.
    template <class T>
    const ClassInfo& add() {
        if (slot<T>()) return *slot<T>();
        auto info = std::make_unique<ClassInfo>();
        ClassBuilder<T> builder(*info);
        T::describe(builder);
        if constexpr (std::is_base_of_v<Component, T>) {
            info->create = &detail::createComponent<T>;
            info->hasFrameStep = !std::is_same_v<decltype(&T::frameStep), void (Component::*)()>;
            info->hasLateStep = !std::is_same_v<decltype(&T::lateStep), void (Component::*)()>;
            info->takesPointerPresses = !std::is_same_v<decltype(&T::onPointerPressed),
                                                        void (Component::*)(const PointerEvent&)>;
        }
        slot<T>() = info.get();
        return insert(std::move(info));
    }

    template <class T>
    [[nodiscard]] const ClassInfo& infoOf() {
        return slot<T>() ? *slot<T>() : add<T>();
    }

    [[nodiscard]] const ClassInfo* find(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

    /// Runs every registered class's static reset.
    void resetAllStatics() const;

private:
    template <class T>
    static const ClassInfo*& slot() {
        static const ClassInfo* info = nullptr;
        return info;
    }
    const ClassInfo& insert(std::unique_ptr<ClassInfo> info);

    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace platform
