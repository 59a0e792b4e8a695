/*
 * Runs the scenario commands that work on component classes and on the game's requests to open
 * addresses. A handler first turns its words into a ClassInfo, and where needed an object, and
 * returns a failure as soon as one is not found; an empty result means the command held.
 * call-class and expect-result are linked through world.lastClassCall, which the first writes and
 * the second only reads, so their order in a scenario matters. expect-opened and expect-not-opened
 * share world.openedCursor, the index of the next request not yet matched.
 */
#include "tools/scenario_commands_classes.hpp"

#include <algorithm>
#include <exception>

#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"
#include "tools/value_match.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"

namespace tools {

using platform::ClassInfo;
using platform::SceneObject;

namespace {

CommandFailure failure(std::string expected, std::string got) {
    return CommandFailure{std::move(expected), std::move(got), {}};
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

/// "a, b or c"
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes in front of an item, so the first gets none. With three items, i = 1
        // adds a comma and i = 2, where i + 1 equals the size, adds " or "; a single item stands
        // alone and an empty list gives an empty text.
        if (i) out += i + 1 == items.size() ? " or " : ", ";
        out += items[i];
    }
    return out;
}

/// The registered class named `name` into `out`, or the failure that names it.
CommandResult needClass(const std::string& name, const ClassInfo*& out) {
    out = platform::ClassRegistry::global().find(name);
    if (out) return std::nullopt;
    return failure("a component class " + inQuotes(name), "no class of that name");
}

const char* kindText(platform::ArgKind kind) {
    switch (kind) {
        case platform::ArgKind::None:
            return "nothing";
        case platform::ArgKind::String:
            return "a text";
        case platform::ArgKind::Int:
            return "a whole number";
        case platform::ArgKind::Float:
            return "a number";
        case platform::ArgKind::Bool:
            return "true or false";
    }
    // The switch has no default, so a compiler that checks switches can point out a kind added
    // later; until then such a kind gets this general wording.
    return "a value";
}

// Parameter kinds of class-level operations are strings, unlike the enum kindText reads. A kind
// not listed here is described as a text.
std::string paramText(const std::string& kind) {
    if (kind == "object" || kind == "transform") return "a target naming an object";
    if (kind == "int") return "a whole number";
    if (kind == "float") return "a number";
    if (kind == "bool") return "true or false";
    if (kind == "enum") return "a value of the enumeration (by name or number)";
    return "a text";
}

// Lets an invoked operation turn a target word into an object of this world. It keeps only a
// reference, so it must not outlive the world; runCallClass creates one on the stack for each
// call.
class WorldObjects final : public platform::StaticCallContext {
public:
    explicit WorldObjects(ScenarioWorld& world) : world_(world) {}
    SceneObject* objectNamed(std::string_view word) override {
        const std::string w(word);
        // needTarget expects a word already checked as a target, so the form is tested here first
        // and any other word yields null.
        if (!parseTarget(w)) return nullptr;
        SceneObject* o = nullptr;
        (void)needTarget(world_, w, o);
        // The failure needTarget may return is dropped, because runCallClass words its own
        // message, with the argument's position, from the status of the call.
        return o;
    }

private:
    ScenarioWorld& world_;
};

}  // namespace

CommandResult runCallClass(ScenarioWorld& world, std::span<const std::string> args) {
    const ClassInfo* info = nullptr;
    if (auto missing = needClass(args[0], info)) return missing;
    const std::string& method = args[1];
    const std::string operation = info->name + "." + method;
    // With just a class and a method this span is empty, which selects the overload without
    // parameters.
    const std::span<const std::string> values = args.subspan(2);
    // The name is checked apart from the argument count, so the failure can tell an unknown
    // operation from a known one called with the wrong number of values.
    if (!info->hasStaticMethod(method)) {
        std::vector<std::string> names;
        // Overloads share a name, so each name is collected once, in the order of the class's
        // list.
        for (const auto& m : info->staticMethods)
            if (std::find(names.begin(), names.end(), m.name) == names.end())
                names.push_back(m.name);
        return failure("a class-level operation " + inQuotes(method) + " of " + info->name,
                       names.empty() ? "none (the class has no class-level operations)"
                                     : "none (it has " + listed(names) + ")");
    }
    const platform::StaticMethodInfo* m = info->findStaticMethod(method, values.size());
    if (!m) {
        // Lists the counts that would have fitted: an operation with overloads of one and two
        // parameters, called with three values, reports "overloads taking 1 or 2".
        std::vector<std::string> counts;
        for (const auto& o : info->staticMethods)
            if (o.name == method) counts.push_back(std::to_string(o.params.size()));
        return failure("an overload of " + operation + " taking " + std::to_string(values.size()) +
                           " argument" + (values.size() == 1 ? "" : "s"),
                       "overloads taking " + listed(counts));
    }
    WorldObjects objects(world);
    platform::StaticCallResult r;
    try {
        r = m->invoke(values, objects);
    } catch (const std::exception& e) {
        // As an error leaving a class-level operation reaches the engine: logged, play goes on.
        world.runtime().log().error(operation + " failed: " + e.what());
        // The call is recorded without a result, which replaces that of an earlier call; an
        // expect-result that follows then cannot match an old value. The command itself still
        // counts as held.
        world.lastClassCall = ScenarioWorld::ClassCall{operation, std::nullopt};
        return std::nullopt;
    }
    using Status = platform::StaticCallResult::Status;
    // A call that was not done returns before lastClassCall is written, so the record there stays
    // as it was.
    if (r.status != Status::Done) {
        // r.argument counts from zero and the message from one: index 0 reads "argument 1". The
        // same index serves values and m->params, since the overload was chosen by the number of
        // values.
        const std::string which = "argument " + std::to_string(r.argument + 1) + " of " + operation;
        if (r.status == Status::NoObject)
            return failure("an object " + inQuotes(values[r.argument]) + " for " + which, "none");
        return failure(paramText(m->params[r.argument]) + " for " + which,
                       inQuotes(values[r.argument]));
    }
    // r.value may be empty for an operation that returns nothing; runExpectResult reports that
    // case separately.
    world.lastClassCall = ScenarioWorld::ClassCall{operation, r.value};
    return std::nullopt;
}

CommandResult runRaise(ScenarioWorld& world, std::span<const std::string> args) {
    (void)world;
    const ClassInfo* info = nullptr;
    if (auto missing = needClass(args[0], info)) return missing;
    const platform::StaticEventInfo* event = info->findStaticEvent(args[1]);
    if (!event) {
        std::vector<std::string> names;
        for (const auto& e : info->staticEvents) names.push_back(e.name);
        return failure("a static event " + inQuotes(args[1]) + " of " + info->name,
                       names.empty() ? "none (the class has no static events)"
                                     : "none (it has " + listed(names) + ")");
    }
    // A missing value is passed as nullopt, which differs from an empty text given as the third
    // word.
    const platform::MethodArg value = args.size() > 2 ? platform::MethodArg(args[2]) : std::nullopt;
    // raise decides whether the value suits the event and returns false if not. The lines below
    // only choose the wording, by the kind of argument the event takes.
    if (event->raise(value)) return std::nullopt;
    const std::string what = info->name + "." + event->name;
    if (event->arg == platform::ArgKind::None)
        return failure("no value for " + what, inQuotes(args[2]));
    return failure(std::string(kindText(event->arg)) + " for " + what,
                   value ? inQuotes(args[2]) : "none");
}

CommandResult runAttach(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, args[0], object)) return missing;
    const ClassInfo* info = nullptr;
    if (auto missing = needClass(args[1], info)) return missing;
    // A false return is reported as a class that cannot be a component, although needClass found
    // it in the registry.
    if (!object->addComponentAsInEditor(info->name))
        return failure("a component class " + inQuotes(args[1]),
                       "a class with class-level members only");
    return std::nullopt;
}

// Tells three failures apart: no call yet, a call that returned no value, and a value that
// differs. The record is not used up, so several of these lines can check one call.
CommandResult runExpectResult(ScenarioWorld& world, std::span<const std::string> args) {
    if (!world.lastClassCall)
        return failure("the result " + inQuotes(args[0]) + " of a call-class",
                       "no call-class before");
    const ScenarioWorld::ClassCall& call = *world.lastClassCall;
    if (!call.result)
        return failure(call.operation + " to return " + inQuotes(args[0]),
                       "nothing (it returns no value)");
    if (valueMatches(*call.result, args[0])) return std::nullopt;
    return failure(call.operation + " to return " + inQuotes(args[0]), inQuotes(call.result->text));
}

CommandResult runExpectClassField(ScenarioWorld& world, std::span<const std::string> args) {
    (void)world;
    const ClassInfo* info = nullptr;
    if (auto missing = needClass(args[0], info)) return missing;
    const platform::ClassFieldInfo* field = info->findClassField(args[1]);
    if (!field) {
        std::vector<std::string> names;
        for (const auto& f : info->classFields) names.push_back(f.name);
        return failure("a class-level field " + inQuotes(args[1]) + " of " + info->name,
                       names.empty() ? "none (the class has no class-level fields)"
                                     : "none (it has " + listed(names) + ")");
    }
    const platform::ClassValue value = field->value();
    if (valueMatches(value, args[2])) return std::nullopt;
    return failure(info->name + "." + field->name + " = " + inQuotes(args[2]),
                   inQuotes(value.text));
}

CommandResult runExpectEnabled(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* object = nullptr;
    if (auto missing = needTarget(world, args[0], object)) return missing;
    const ClassInfo* info = nullptr;
    if (auto missing = needClass(args[1], info)) return missing;
    // Dereferencing without a test relies on checkArguments having accepted the word as true or
    // false.
    const bool wanted = *parseBoolean(args[2]);
    for (const auto& c : object->components()) {
        // Class infos are compared by address, so a component counts only if its own class info is
        // the registered one. The first such component settles the result, even if a later one of
        // the same class differs.
        if (&c->classInfo() != info) continue;
        if (c->enabled() == wanted) return std::nullopt;
        return failure(info->name + " on " + inQuotes(args[0]) + " enabled " + boolText(wanted),
                       boolText(c->enabled()));
    }
    return failure("a component " + info->name + " on " + inQuotes(args[0]), "none");
}

CommandResult runExpectOpened(ScenarioWorld& world, std::span<const std::string> args) {
    const auto& requests = world.opener().requests();
    const std::string expected = "the address " + inQuotes(args[0]) + " asked to be opened";
    // The cursor equals the size once every request has been matched, so this test must come
    // before the indexing below.
    if (world.openedCursor >= requests.size())
        return failure(expected, "no further request to open an address");
    const std::string& got = requests[world.openedCursor].address;
    if (got != args[0]) return failure(expected, inQuotes(got));
    // Only a match moves the cursor. With requests a and b, expecting a moves it from 0 to 1 and
    // expecting b to 2, after which expect-not-opened holds.
    ++world.openedCursor;
    return std::nullopt;
}

// Looks only at requests from the cursor on, so those already matched do not count, and it leaves
// the cursor where it is.
CommandResult runExpectNotOpened(ScenarioWorld& world, std::span<const std::string>) {
    const auto& requests = world.opener().requests();
    if (world.openedCursor >= requests.size()) return std::nullopt;
    return failure("no further request to open an address",
                   inQuotes(requests[world.openedCursor].address));
}

}  // namespace tools
