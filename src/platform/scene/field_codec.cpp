/*
 * Reads, writes and displays easing curves and bindings as JSON fields, and holds the number and
 * name formatting they share with other code. Each read builds its result in locals and assigns
 * the output as its last step, so a FieldError leaves the old value untouched; most errors carry a
 * path relative to the field, such as "/keys/2/0". Writes leave out what reading would fill in by
 * default. Bindings are also run here: invoke hands the method name and argument to the runtime as
 * a message to the target object.
 */
#include "platform/scene/field_codec.hpp"

#include <charconv>
#include <cstdio>
#include <limits>
#include <cmath>

#include "platform/scene/runtime.hpp"

namespace platform {

namespace detail {

// The names carry their article because they are placed straight after "got " in error messages.
const char* jsonTypeName(nlohmann::json::value_t type) {
    switch (type) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

void throwExpected(const char* what, const nlohmann::json& got) {
    throw FieldError(std::string("expected ") + what + ", got " + jsonTypeName(got));
}

// Zero is handled first so that negative zero also shows as "0". Going through float hides the
// digits that widening adds: 0.1f held as the double 0.10000000149011612 is shown as "0.1".
std::string formatNumber(double v) {
    if (v == 0) return "0";
    char buf[64];
    // Floats are shown as the shortest text that reads back as the same float.
    const float f = static_cast<float>(v);
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc{}) return std::to_string(v);
    return std::string(buf, p);
}

// Below 1e21 the value is written out without an exponent or fraction, at most 22 digits and a
// sign, which fits the buffer. Larger values use the short form, so 1e39 gives "1e+39".
std::string formatWhole(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, std::fabs(v) < 1e21L ? "%.0Lf" : "%Lg", v);
    return buf;
}

// Goes through the shortest float text and reads that back as a double, so 0.1f is stored in JSON
// as 0.1 and not as 0.10000000149011612. Converting the result to float gives the original value
// again.
double floatToJson(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc{}) return v;
    double d = v;
    std::from_chars(buf, p, d);
    return d;
}

std::string objectDisplayName(const SceneObject* o) { return o ? o->name() : "none"; }

SceneObject* objectOf(Component* c) { return c ? &c->object() : nullptr; }

// The static empty string gives a null component something to refer to after the return. Otherwise
// the reference is to the component's own id and is valid only while the component lives.
const std::string& fileIdOf(const Component* c) {
    static const std::string none;
    return c ? c->fileId() : none;
}

// The pointer refers to the text inside `info`, so it must not be kept beyond it or across a
// change of the name.
const char* registeredName(const ClassInfo& info) { return info.name.c_str(); }

}  // namespace detail

namespace {
// A missing member means Clamp, which is why the curve's write leaves clamp out. `key` also forms
// the error path, for example "/before".
CurveWrap wrapFromJson(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) return CurveWrap::Clamp;
    const auto& w = j[key];
    if (!w.is_string()) throw FieldError("expected \"clamp\", \"loop\" or \"pingpong\"", std::string("/") + key);
    const auto s = w.get<std::string>();
    if (s == "clamp") return CurveWrap::Clamp;
    if (s == "loop") return CurveWrap::Loop;
    if (s == "pingpong") return CurveWrap::PingPong;
    throw FieldError("expected \"clamp\", \"loop\" or \"pingpong\", got \"" + s + "\"", std::string("/") + key);
}
const char* wrapName(CurveWrap w) {
    switch (w) {
        case CurveWrap::Loop: return "loop";
        case CurveWrap::PingPong: return "pingpong";
        default: return "clamp";
    }
}
}  // namespace

// Unknown members are refused, so a misspelt "befor" is an error instead of a silent clamp. An
// empty "keys" array is accepted.
void FieldCodec<EasingCurve>::read(const nlohmann::json& j, EasingCurve& v, FieldReadContext&) {
    if (!j.is_object()) detail::throwExpected("a curve object {\"keys\": [...]}", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "keys" && it.key() != "before" && it.key() != "after")
            throw FieldError("unknown curve member \"" + it.key() + "\"", "/" + it.key());
    if (!j.contains("keys") || !j["keys"].is_array())
        throw FieldError("a curve needs an array \"keys\"", "/keys");
    std::vector<CurveKey> keys;
    const auto& ks = j["keys"];
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const auto& k = ks[i];
        const std::string where = "/keys/" + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            throw FieldError("a key is [time, value] or [time, value, inTangent, outTangent]", where);
        // Tangents that are not given stay 0: [1, 2] becomes time 1, value 2 and two zero
        // tangents. A key with three numbers has already been refused.
        float parts[4] = {0, 0, 0, 0};
        for (std::size_t n = 0; n < k.size(); ++n) {
            const std::string at = where + "/" + std::to_string(n);
            // A tangent may be "inf" or "-inf": the segment holds its value, then steps.
            if (n >= 2 && k[n].is_string() && (k[n] == "inf" || k[n] == "-inf")) {
                parts[n] = k[n] == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
                continue;
            }
            if (!k[n].is_number())
                throw FieldError(std::string(n >= 2 ? "expected a number, \"inf\" or \"-inf\"" : "expected a number") +
                                     ", got " + detail::jsonTypeName(k[n]),
                                 at);
            // The range is checked on the double, before narrowing, because converting a value
            // beyond the float range is undefined. 1e39 is refused here.
            const double d = k[n].get<double>();
            if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                throw FieldError(detail::formatWhole(d) + " is out of range for a float", at);
            parts[n] = static_cast<float>(d);
        }
        // Equal times are allowed; only a step back is an error. Times 0, 1, 1 pass, while 0, 1,
        // 0.5 fail at "/keys/2/0". The test on i keeps back() away from an empty list.
        if (i > 0 && parts[0] < keys.back().time)
            throw FieldError("keys must be in order of time (" + detail::formatNumber(parts[0]) + " comes after " +
                                 detail::formatNumber(keys.back().time) + ")",
                             where + "/0");
        keys.push_back(CurveKey{parts[0], parts[1], parts[2], parts[3]});
    }
    v = EasingCurve(std::move(keys), wrapFromJson(j, "before"), wrapFromJson(j, "after"));
}

namespace {
// JSON has no infinite numbers, so stepped tangents are written as the same words that read
// accepts.
nlohmann::json tangentToJson(float t) {
    if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
    return detail::floatToJson(t);
}
}  // namespace

// Keys are written with all four numbers, even when the tangents are zero, so read takes its
// four-element form.
void FieldCodec<EasingCurve>::write(const EasingCurve& v, nlohmann::json& j, FieldWriteContext&) {
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& k : v.keys())
        keys.push_back({detail::floatToJson(k.time), detail::floatToJson(k.value), tangentToJson(k.inTangent),
                        tangentToJson(k.outTangent)});
    // The nested braces make an object, because the JSON library treats a list of pairs that begin
    // with a string as members. The assignment replaces whatever `j` held, so an old "before" or
    // "after" cannot remain.
    j = {{"keys", keys}};
    if (v.wrapBefore() != CurveWrap::Clamp) j["before"] = wrapName(v.wrapBefore());
    if (v.wrapAfter() != CurveWrap::Clamp) j["after"] = wrapName(v.wrapAfter());
}

std::string FieldCodec<EasingCurve>::display(const EasingCurve& v) {
    return "curve of " + std::to_string(v.keys().size()) + " keys";
}

namespace {
// Tests an argument by trial parsing and discards the parsed value. Methods of kind None or String
// accept any text, so only Int, Float and Bool can fail.
bool argumentFits(ArgKind kind, std::string_view a) {
    switch (kind) {
        case ArgKind::Int: return detail::ArgTraits<long long>::parse(a).has_value();
        case ArgKind::Float: return detail::ArgTraits<double>::parse(a).has_value();
        case ArgKind::Bool: return detail::ArgTraits<bool>::parse(a).has_value();
        case ArgKind::None:
        case ArgKind::String: return true;
    }
    return true;
}
// The default also covers None, but that name does not reach an error message, since argumentFits
// never refuses an argument for it.
const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "true or false";
        default: return "a string";
    }
}
}  // namespace

// Checks the member names first, then the target, method and argument, and last whether they fit
// together. That final check needs the target's components to exist already, so bindings must be
// read after the components have been created.
void FieldCodec<Binding>::read(const nlohmann::json& j, Binding& v, FieldReadContext& ctx) {
    if (!j.is_object()) detail::throwExpected("a binding {\"target\", \"method\", \"argument\"}", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
            throw FieldError("unknown binding member \"" + it.key() + "\"", "/" + it.key());
    Binding b;
    if (!j.contains("target")) throw FieldError("a binding needs a \"target\" object id");
    // The error is thrown again with the path "/target", so that it points at this member of the
    // binding.
    try {
        FieldCodec<ObjectRef>::read(j["target"], b.target, ctx);
    } catch (const FieldError& e) {
        throw FieldError(e.what(), "/target");
    }
    if (!j.contains("method")) throw FieldError("a binding needs a \"method\" name");
    if (!j["method"].is_string() || j["method"].get<std::string>().empty())
        throw FieldError("expected a method name, got " + detail::jsonTypeName(j["method"]), "/method");
    b.method = j["method"].get<std::string>();
    // A null argument counts as none, leaving the binding to pass on the event's value when it is
    // invoked.
    if (j.contains("argument") && !j["argument"].is_null()) {
        const auto& a = j["argument"];
        // Whatever its JSON type, the argument is kept as text: true becomes "true" and 0.1
        // becomes "0.1". Unsigned is tested before integer because the library's integer test also
        // accepts unsigned numbers, and those above the long long range, such as
        // 18446744073709551615, would not survive that conversion.
        if (a.is_string())
            b.argument = a.get<std::string>();
        else if (a.is_boolean())
            b.argument = a.get<bool>() ? "true" : "false";
        else if (a.is_number_unsigned())
            b.argument = std::to_string(a.get<unsigned long long>());
        else if (a.is_number_integer())
            b.argument = std::to_string(a.get<long long>());
        else if (a.is_number())
            b.argument = detail::formatNumber(a.get<double>());
        else
            throw FieldError("a binding argument is a string, number or boolean, not " + detail::jsonTypeName(a),
                             "/argument");
    }
    // Every component of the target is in place by now: a method no component has, or an
    // argument the method cannot take, is a mistake in the file, not something to find on a press.
    if (SceneObject* target = b.target.get()) {
        // An empty target skips these checks, so the binding is still stored and invoke logs an
        // error later. Otherwise every component with the method must accept the argument, not
        // just the first one found. Without a fixed argument only the method's existence is
        // checked, because the event's value is not known yet.
        bool found = false;
        for (const auto& c : target->components()) {
            const MethodInfo* m = c->classInfo().findMethod(b.method);
            if (!m) continue;
            found = true;
            if (b.argument && !argumentFits(m->arg, *b.argument))
                throw FieldError(c->classInfo().name + "." + b.method + " takes " + argKindName(m->arg) + ", not \"" +
                                     *b.argument + "\"",
                                 "/argument");
        }
        if (!found)
            throw FieldError("object \"" + target->name() + "\" has no component with a method \"" + b.method + "\"",
                             "/method");
    }
    v = std::move(b);
}

// The argument is written as a string even if the file had a number: 5 comes back as "5", which
// read turns into the same stored text. Without an argument the member is left out.
void FieldCodec<Binding>::write(const Binding& v, nlohmann::json& j, FieldWriteContext& ctx) {
    j = nlohmann::json::object();
    FieldCodec<ObjectRef>::write(v.target, j["target"], ctx);
    j["method"] = v.method;
    if (v.argument) j["argument"] = *v.argument;
}

// Gives text such as "Door.Open(2)", or "none.Open" when there is no target and no argument.
std::string FieldCodec<Binding>::display(const Binding& v) {
    std::string s = detail::objectDisplayName(v.target.get()) + "." + v.method;
    if (v.argument) s += "(" + *v.argument + ")";
    return s;
}

// A fixed argument takes precedence over the event's value, which is passed on only when the
// binding has none. The target is resolved at each call; if it is gone, the error is logged and
// nothing is sent.
void Binding::invoke(Runtime& runtime, MethodArg eventValue) const {
    SceneObject* o = target.get();
    if (!o) {
        runtime.log().error("binding to \"" + method + "\" has no target object");
        return;
    }
    MethodArg arg = argument ? MethodArg(*argument) : eventValue;
    runtime.sendMessage(*o, method, arg);
}

// Runs the bindings in list order with the same event value. One without a target only logs its
// error, and the rest still run.
void invokeAll(Runtime& runtime, const BindingList& bindings, MethodArg eventValue) {
    for (const Binding& b : bindings) b.invoke(runtime, eventValue);
}

}  // namespace platform
