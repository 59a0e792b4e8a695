/*
 * Adapts ordinary functions and StaticEvent objects, given as template arguments, to the uniform
 * entries that staticMethod and staticEvent add to a ClassBuilder's class info. An operation call
 * arrives as words: readParam converts each word into a ParamStore slot, and only when all slots
 * are filled does passParam hand them to the function, whose result resultValue turns into a
 * ClassValue. A word that cannot be converted ends the call with a status and the argument's
 * index. Events take a shorter path through raiseEvent, which reports refusal with false.
 */
#pragma once
// The builders of a class's class-level members (see class_registry.hpp): operations and static
// events, with the conversions from a scenario's words to their parameters and from their
// results to readable values (ClassValue). It needs no JSON, so every component header can have
// it; class-level fields are shown through their field codec, so their builder (classField) is
// defined in field_codec.hpp, which the files that describe fields include.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/scene/class_registry.hpp"
#include "platform/scene/field_types.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/static_event.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

/// Picks one overload of a class-level operation for staticMethod:
///     .staticMethod<platform::overload<std::string_view, int>(&X::ShowOV)>("ShowOV")
template <class... A>
struct OverloadPicker {
    // The parameter types A are spelled out by the caller while R is deduced, so only the overload
    // with exactly that parameter list can bind.
    template <class R>
    constexpr auto operator()(R (*function)(A...)) const {
        return function;
    }
};
template <class... A>
inline constexpr OverloadPicker<A...> overload{};

namespace detail {

// Left undefined, so anything but a plain function pointer fails to compile.
template <class T>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
// Since C++17 noexcept is part of a function's type, so such functions need their own match; they
// inherit everything from the plain form.
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <class P>
using Plain = std::remove_cvref_t<P>;

/// What a parameter's value is kept in between reading it and the call.
template <class P>
struct ParamStore {
    using type =
        std::conditional_t<std::is_same_v<Plain<P>, std::string_view>, std::string_view, Plain<P>>;
};
// A reference parameter is kept as a pointer, so the slot can start empty and be filled later;
// passParam dereferences it for the call.
template <>
struct ParamStore<SceneObject&> {
    using type = SceneObject*;
};
template <>
struct ParamStore<Transform&> {
    using type = Transform*;
};

// Names the kind of word a parameter expects, for the entry's parameter list. bool is tested
// before the integral types because it is one of them, and whatever matches no branch is listed as
// "string".
template <class P>
const char* paramKind() {
    using V = Plain<P>;
    if constexpr (std::is_same_v<V, SceneObject>)
        return "object";
    else if constexpr (std::is_same_v<V, Transform>)
        return "transform";
    else if constexpr (FieldEnum<V>)
        return "enum";
    else if constexpr (std::is_same_v<V, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<V>)
        return "int";
    else if constexpr (std::is_floating_point_v<V>)
        return "float";
    else
        return "string";
}

// Converts one word to the stored form of parameter P. On any status but Done, `out` stays empty,
// so the caller must not dereference it. A stored string_view does not own its text, so the words
// must outlive the call.
template <class P>
StaticCallResult::Status readParam(const std::string& word, StaticCallContext& ctx,
                                   std::optional<typename ParamStore<P>::type>& out) {
    using V = Plain<P>;
    using Status = StaticCallResult::Status;
    if constexpr (std::is_same_v<V, SceneObject> || std::is_same_v<V, Transform>) {
        static_assert(std::is_lvalue_reference_v<P>,
                      "scene objects and transforms are taken by reference");
        SceneObject* o = ctx.objectNamed(word);
        if (!o) return Status::NoObject;
        // A Transform parameter is also given by its object's name: the object is looked up first,
        // then its transform is taken.
        if constexpr (std::is_same_v<V, SceneObject>)
            out = o;
        else
            out = &o->transform();
    } else if constexpr (FieldEnum<V>) {
        // An enum word may be the entry's name or its decimal value: for an entry named Left with
        // value 2, both "Left" and "2" match. V{} only selects the right enumEntries overload.
        for (const EnumEntry& e : enumEntries(V{}))
            if (word == e.name || word == std::to_string(e.value)) out = static_cast<V>(e.value);
        if (!out) return Status::BadArgument;
    } else {
        out = ArgTraits<typename ParamStore<P>::type>::parse(MethodArg(word));
        if (!out) return Status::BadArgument;
    }
    return Status::Done;
}

// The parentheses around the returned expressions matter: with decltype(auto) they yield a
// reference to the stored value instead of a copy. Only a by-value std::string is moved out, since
// its slot is not used again after the call.
template <class P>
decltype(auto) passParam(typename ParamStore<P>::type& stored) {
    using V = Plain<P>;
    if constexpr (std::is_same_v<V, SceneObject> || std::is_same_v<V, Transform>)
        return (*stored);
    else if constexpr (std::is_same_v<P, std::string>)
        return std::move(stored);
    else
        return (stored);
}

inline ClassValue textValue(std::string text) {
    return ClassValue{std::move(text), std::nullopt};
}

// Only numbers fill the numeric half of the ClassValue; bool is handled first because it also
// counts as arithmetic. Objects, transforms and pointers are shown by object name, with "none" for
// a null pointer.
template <class R>
ClassValue resultValue(R&& r) {
    using V = Plain<R>;
    if constexpr (std::is_same_v<V, bool>)
        return textValue(r ? "true" : "false");
    else if constexpr (std::is_arithmetic_v<V>)
        return ClassValue{formatNumber(static_cast<double>(r)), static_cast<double>(r)};
    else if constexpr (std::is_same_v<V, SceneObject>)
        return textValue(r.name());
    else if constexpr (std::is_same_v<V, Transform>)
        return textValue(r.object().name());
    else if constexpr (std::is_pointer_v<V>)
        return textValue(objectDisplayName(r ? &r->object() : nullptr));
    else
        return textValue(std::string(r));
}

// Expects at least as many words in `args` as the function has parameters, because args[I] is read
// without a size check here.
template <auto Function, std::size_t... I>
StaticCallResult invokeStatic(std::span<const std::string> args, StaticCallContext& ctx,
                              std::index_sequence<I...>) {
    using Traits = FunctionTraits<decltype(Function)>;
    (void)args;  // unused by operations without parameters
    (void)ctx;
    // Every parameter gets its own optional slot, so all conversions finish before the function
    // runs and a bad last word cannot leave it half done.
    std::tuple<
        std::optional<typename ParamStore<std::tuple_element_t<I, typename Traits::Args>>::type>...>
        stored;
    StaticCallResult result;
    // The fold over && goes left to right and stops at the first failure, so `argument` is the
    // lowest bad index: if words 1 and 2 are both bad, it reports 1. With no parameters the fold
    // is true.
    const bool ready = ([&] {
        const auto status = readParam<std::tuple_element_t<I, typename Traits::Args>>(
            args[I], ctx, std::get<I>(stored));
        if (status == StaticCallResult::Status::Done) return true;
        result.status = status;
        result.argument = I;
        return false;
    }() && ...);
    if (!ready) return result;
    // A void function has no result to convert, so `value` keeps its default.
    if constexpr (std::is_void_v<typename Traits::Result>)
        Function(
            passParam<std::tuple_element_t<I, typename Traits::Args>>(*std::get<I>(stored))...);
    else
        result.value = resultValue(Function(
            passParam<std::tuple_element_t<I, typename Traits::Args>>(*std::get<I>(stored))...));
    return result;
}

template <auto Function>
StaticCallResult invokeStaticWords(std::span<const std::string> args, StaticCallContext& ctx) {
    using Traits = FunctionTraits<decltype(Function)>;
    return invokeStatic<Function>(args, ctx, std::make_index_sequence<Traits::arity>{});
}

template <class E>
struct EventTraits;
template <class... A>
struct EventTraits<StaticEvent<A...>> {
    static constexpr std::size_t arity = sizeof...(A);
    using Args = std::tuple<A...>;
};

// Raises the event only if the value fits: an event without a parameter refuses a supplied value,
// and one with a parameter refuses a missing or unparsable one. On false, nothing has been raised.
template <auto Event>
bool raiseEvent(MethodArg value) {
    using E = std::remove_pointer_t<decltype(Event)>;
    using Traits = EventTraits<E>;
    if constexpr (Traits::arity == 0) {
        if (value) return false;
        Event->raise();
    } else {
        static_assert(Traits::arity == 1, "static events take no value or one");
        using P = typename ParamStore<std::tuple_element_t<0, typename Traits::Args>>::type;
        if (!value) return false;
        auto v = ArgTraits<P>::parse(value);
        if (!v) return false;
        Event->raise(*v);
    }
    return true;
}

}  // namespace detail

// Since Function is a template argument, the address of its invokeStaticWords instance is all the
// entry has to store; no captured state is needed. The parameter kinds are listed in declaration
// order, matching the order of the words.
template <class T>
template <auto Function>
ClassBuilder<T>& ClassBuilder<T>::staticMethod(std::string methodName) {
    using Traits = detail::FunctionTraits<decltype(Function)>;
    StaticMethodInfo m;
    m.name = std::move(methodName);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (m.params.emplace_back(detail::paramKind<std::tuple_element_t<I, typename Traits::Args>>()),
         ...);
    }
    (std::make_index_sequence<Traits::arity>{});
    m.invoke = &detail::invokeStaticWords<Function>;
    info_.staticMethods.push_back(std::move(m));
    return *this;
}

// The argument kind is set only for events with one parameter. An event with more is rejected at
// compile time by the assertion in raiseEvent, which is instantiated here.
template <class T>
template <auto Event>
ClassBuilder<T>& ClassBuilder<T>::staticEvent(std::string eventName) {
    using Traits = detail::EventTraits<std::remove_pointer_t<decltype(Event)>>;
    StaticEventInfo e;
    e.name = std::move(eventName);
    if constexpr (Traits::arity == 1)
        e.arg = detail::ArgTraits<typename detail::ParamStore<
            std::tuple_element_t<0, typename Traits::Args>>::type>::kind;
    e.raise = &detail::raiseEvent<Event>;
    info_.staticEvents.push_back(std::move(e));
    return *this;
}

}  // namespace platform
