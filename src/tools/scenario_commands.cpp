// Scenario commands. Sections: argument checks · helpers for handlers · commands that act ·
// commands that check · the table.

#include "tools/scenario_commands.hpp"

#include <algorithm>
#include <cmath>

#include "session/session_services.hpp"
#include "tools/scenario_commands_classes.hpp"
#include "tools/scenario_commands_input_audio.hpp"
#include "tools/scenario_commands_interface.hpp"
#include "tools/scenario_commands_physics.hpp"
#include "tools/scenario_commands_screenshot.hpp"
#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"
#include "tools/value_match.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"

namespace tools {

using platform::SceneObject;

// Returns `text` in double quotes, with a quote, backslash, newline or tab replaced by a
// two-character escape; other characters are copied as they are. The text a, tab, b becomes six
// characters: quote, a, backslash, t, b, quote. Empty text gives a bare pair of quotes.
std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Argument checks
// ----------------------------------------------------------------------------------

namespace {

/// Nothing when `word` fits `arg`, else what was expected.
std::optional<std::string> checkWord(const ArgSpec& arg, const std::string& word) {
    bool ok = true;
    std::string what;
    switch (arg.kind) {
        case ArgKind::Text:
            break;
        case ArgKind::Name:
            ok = !word.empty();
            what = "a non-empty text";
            break;
        case ArgKind::Target:
            ok = parseTarget(word).has_value();
            what = "a target (A/B/C or tag:NAME)";
            break;
        case ArgKind::Count: {
            auto v = parseInteger(word);
            ok = v && *v >= 0;
            what = "a whole number >= 0";
            break;
        }
        case ArgKind::PositiveCount: {
            auto v = parseInteger(word);
            ok = v && *v > 0;
            what = "a whole number > 0";
            break;
        }
        case ArgKind::Integer:
            ok = parseInteger(word).has_value();
            what = "a whole number";
            break;
        case ArgKind::Number:
            ok = parseNumber(word).has_value();
            what = "a decimal number";
            break;
        case ArgKind::Seconds: {
            auto v = parseNumber(word);
            // This kind means no more than a number from zero up, which is why the table also uses
            // it for SPEED, ACCELERATION and TOL.
            ok = v && *v >= 0;
            what = "a number >= 0";
            break;
        }
        case ArgKind::PositiveSeconds: {
            auto v = parseNumber(word);
            ok = v && *v > 0;
            what = "a number > 0";
            break;
        }
        case ArgKind::Boolean:
            ok = parseBoolean(word).has_value();
            what = "true or false";
            break;
        case ArgKind::OnOff:
            ok = word == "on" || word == "off";
            what = "on or off";
            break;
        case ArgKind::Key:
            ok = platform::keyFromName(word).has_value();
            what = "a key (A-Z, 0-9, Escape, Space, Return, Up, Down, Left, Right)";
            break;
        case ArgKind::IntegerOrAbsent:
            ok = word == "absent" || parseInteger(word).has_value();
            what = "a whole number or absent";
            break;
        case ArgKind::ClassField: {
            const auto dot = word.find('.');
            // Both halves need at least one character: `.speed` fails because its dot is at 0, and
            // `Car.` because 3 + 1 is not below 4. Only the first dot is looked at, so `Car.a.b`
            // passes, and runExpectField then splits it into `Car` and `a.b`.
            ok = dot != std::string::npos && dot > 0 && dot + 1 < word.size();
            what = "CLASS.FIELD";
            break;
        }
        case ArgKind::Date:
            // parseDateTime wants a date and a time together, so each half is checked here beside
            // a fixed partner. runClock later parses the two real words as one pair.
            ok = parseDateTime(word, "00:00:00").has_value();
            what = "a date YYYY-MM-DD";
            break;
        case ArgKind::Time:
            ok = parseDateTime("2000-01-01", word).has_value();
            what = "a time of day HH:MM:SS";
            break;
        case ArgKind::Literal:
            // The label is both the text in the usage line and the word that must be typed, so
            // changing `AT` in the table's `place` entry changes the scenario syntax. The
            // comparison respects case.
            ok = word == arg.label;
            what = "the word " + std::string(arg.label);
            break;
    }
    if (ok) return std::nullopt;
    return "expected " + what + " for " + arg.label + ", got " + inQuotes(word);
}

}  // namespace

// Writes the command name followed by its labels, with brackets around what may be left out and
// dots after what may repeat; ZeroOrMore gets both. The table gives, for example, `call TARGET
// METHOD [VALUE]`, `key-down KEY...` and `call-class CLASS METHOD [VALUE...]`.
std::string usageOf(const CommandSpec& command) {
    std::string out(command.name);
    for (const ArgSpec& a : command.args) {
        const bool optional = a.arity == Arity::Optional || a.arity == Arity::ZeroOrMore;
        const bool repeats = a.arity == Arity::OneOrMore || a.arity == Arity::ZeroOrMore;
        out += optional ? " [" : " ";
        out += a.label;
        if (repeats) out += "...";
        if (optional) out += ']';
    }
    return out;
}

// Checks the number of words first, then hands them out to the specs from left to right and tests
// each against its kind. Returns nothing when all fit, else the first problem with the usage line.
// The handlers depend on this: they index `args` and dereference parse results untested, so a
// command must not run on unchecked words.
std::optional<std::string> checkArguments(const CommandSpec& command,
                                          std::span<const std::string> args) {
    // Counts the specs from `i` on that cannot go without a word. From 0 it is the least number of
    // words for the command; from i + 1 it is the number to keep back for later specs.
    auto requiredFrom = [&command](std::size_t i) {
        std::size_t n = 0;
        for (; i < command.args.size(); ++i)
            if (command.args[i].arity == Arity::One || command.args[i].arity == Arity::OneOrMore) ++n;
        return n;
    };
    bool unbounded = false;
    std::size_t most = 0;
    for (const ArgSpec& a : command.args) {
        if (a.arity == Arity::OneOrMore || a.arity == Arity::ZeroOrMore) unbounded = true;
        ++most;
    }
    const std::string usage = "usage: " + usageOf(command);
    // This test also protects the subtraction further down: `left` starts no smaller than the
    // number of required words, and each step of the loop keeps that true, so `left - later`
    // cannot wrap below zero.
    if (args.size() < requiredFrom(0))
        return "\"" + std::string(command.name) + "\" needs more words (" + usage + ")";
    if (!unbounded && args.size() > most)
        return "\"" + std::string(command.name) + "\" takes at most " + std::to_string(most) +
               " word" + (most == 1 ? "" : "s") + " after it, got " + std::to_string(args.size()) +
               " (" + usage + ")";
    std::size_t used = 0;
    for (std::size_t i = 0; i < command.args.size(); ++i) {
        const ArgSpec& a = command.args[i];
        const std::size_t left = args.size() - used;
        const std::size_t later = requiredFrom(i + 1);
        std::size_t take = 0;
        switch (a.arity) {
            case Arity::One:
                take = 1;
                break;
            case Arity::Optional:
                // An optional spec gets a word only if one is spare after the required specs
                // behind it. For `expect-position` with four words, TOL finds left 0 and later 0
                // and takes none; with five, left is 1 and it takes one.
                take = left > later ? 1 : 0;
                break;
            case Arity::OneOrMore:
            case Arity::ZeroOrMore:
                // A repeating spec takes all but the words kept back for the specs after it. In
                // `call-class Shop Buy 3 7`, VALUE is reached with used 2, left 2 and later 0 and
                // takes both. For OneOrMore the count test above guarantees at least one word.
                take = left - later;
                break;
        }
        for (std::size_t k = 0; k < take; ++k)
            if (auto why = checkWord(a, args[used + k])) return *why + " (" + usage + ")";
        used += take;
    }
    return std::nullopt;
}

// Helpers for handlers
// -------------------------------------------------------------------------------

namespace {

// The text has to begin with a one-word article, since runExpectMissing cuts everything up to the
// first space and puts `no` in its place.
std::string describe(const Target& t) {
    return t.kind == Target::Kind::Tag ? "an active object tagged " + inQuotes(t.text)
                                       : "an object " + inQuotes(t.text);
}

// A tag is searched among active objects only, so a tagged object that is inactive counts as not
// found. A path goes through a separate lookup.
SceneObject* find(ScenarioWorld& world, const Target& t) {
    return t.kind == Target::Kind::Tag ? world.runtime().findActiveWithTag(t.text)
                                       : world.runtime().findPath(t.text);
}

}  // namespace

// Looks the target up when the command runs, so the scene is judged as it stands at that moment.
// On success `out` points at the object and nothing is returned. Otherwise `out` is null, and the
// caller must return the failure before it touches the pointer.
CommandResult needTarget(ScenarioWorld& world, const std::string& word, SceneObject*& out) {
    const Target t = *parseTarget(word);  // checked before the scenario ran
    out = find(world, t);
    if (out) return std::nullopt;
    return CommandFailure{describe(t), "none", {}};
}

namespace {

/// Slack when summing frame durations, so 174 frames of 1/60 s make 2.9 s.
constexpr double kTimeSlack = 1e-9;

CommandFailure failure(std::string expected, std::string got,
                       std::vector<std::string> context = {}) {
    return CommandFailure{std::move(expected), std::move(got), std::move(context)};
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

std::string numberText(double v) {
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string hostCallText(const platform::ScriptedNativeHost::Call& c) {
    std::string s = c.method;
    for (const std::string& a : c.args) {
        s += ' ';
        s += inQuotes(a);
    }
    if (!c.succeeded) s += " (not implemented on the host)";
    return s;
}

/// Up to the last `most` log lines from `from` on, as context for a failed log check.
std::vector<std::string> logContext(const ScenarioWorld& world, std::size_t from,
                                    std::size_t most = 12) {
    const auto& lines = world.logLines();
    std::vector<std::string> out;
    if (from >= lines.size()) return out;
    // Starts at `from` or `most` lines before the end, whichever is later. With 40 lines, from 10
    // and most 12 this is max(10, 28) = 28, and the header, counting from 1, says 29 to 40. The
    // size is tested first because an unsigned subtraction from a shorter log would wrap to a huge
    // number.
    std::size_t start = std::max(from, lines.size() > most ? lines.size() - most : 0);
    out.push_back("log lines " + std::to_string(start + 1) + " to " + std::to_string(lines.size()) +
                  ":");
    for (std::size_t i = start; i < lines.size(); ++i) out.push_back(inQuotes(lines[i].text));
    return out;
}

// Commands that act
// --------------------------------------------------------------------------------

CommandResult runStart(ScenarioWorld& world, std::span<const std::string> args) {
    const int index = args.empty() ? 0 : *parseInteger(args[0]);
    std::string error;
    if (!world.session().loadFirstScene(index, error))
        return failure("build index " + std::to_string(index) + " to load", error);
    // One frame runs straight after the load, so the next command, a check included, meets the
    // scene after that frame.
    world.frame();
    return std::nullopt;
}

CommandResult runFrame(ScenarioWorld& world, std::span<const std::string> args) {
    const int n = args.empty() ? 1 : *parseInteger(args[0]);
    for (int i = 0; i < n; ++i) world.frame();
    return std::nullopt;
}

CommandResult runWait(ScenarioWorld& world, std::span<const std::string> args) {
    const double seconds = *parseNumber(args[0]);
    double passed = 0.0;
    // Advances by whole frames, so a wait is rounded up: 0.04 s at 1/60 s per frame takes three
    // frames, or 0.05 s. The slack keeps a sum that falls short by rounding alone from costing one
    // more frame. The loop ends only because each frame adds time, so the frame duration must stay
    // above zero, as frame-time demands.
    while (passed + kTimeSlack < seconds) {
        world.frame();
        passed += world.frameDuration();
    }
    return std::nullopt;
}

CommandResult runFrameTime(ScenarioWorld& world, std::span<const std::string> args) {
    world.setFrameDuration(*parseNumber(args[0]));
    return std::nullopt;
}

CommandResult runScreen(ScenarioWorld& world, std::span<const std::string> args) {
    world.setScreen(*parseInteger(args[0]), *parseInteger(args[1]));
    return std::nullopt;
}

CommandResult runCall(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    const std::string& method = args[1];
    // The components are scanned before anything is sent, so that a method no component has can be
    // told apart from a value the method does not take. After this scan, a 0 from sendMessage is
    // reported as a problem with the value.
    std::vector<std::string> classes;
    bool any = false;
    for (const auto& c : object.components()) {
        classes.push_back(c->classInfo().name);
        any = any || c->classInfo().findMethod(method) != nullptr;
    }
    if (!any) {
        std::string got = "none";
        if (!classes.empty()) {
            got += " among its components (";
            for (std::size_t i = 0; i < classes.size(); ++i) got += (i ? ", " : "") + classes[i];
            got += ")";
        }
        return failure(
            "a component of " + inQuotes(args[0]) + " with the method " + inQuotes(method), got);
    }
    // A VALUE left out becomes an empty optional, which differs from a quoted empty word: that one
    // is passed on as a present but empty text.
    const platform::MethodArg value = args.size() > 2 ? platform::MethodArg(args[2]) : std::nullopt;
    if (world.runtime().sendMessage(object, method, value) == 0)
        return failure("a value that " + inQuotes(method) + " takes",
                       inQuotes(args.size() > 2 ? args[2] : ""));
    return std::nullopt;
}

CommandResult runHostSend(ScenarioWorld& world, std::span<const std::string> args) {
    std::optional<std::string> value;
    if (args.size() > 2) value = args[2];
    world.host().answer(world.runtime(), args[0], args[1], value);
    return std::nullopt;
}

// Shared by host-missing and host-implements, which differ only in the flag. The words are applied
// in order, and a `*` addresses all methods at once instead of naming one.
CommandResult setHostMethods(ScenarioWorld& world, std::span<const std::string> methods,
                             bool implemented) {
    for (const std::string& m : methods) {
        if (m == "*")
            world.host().setAllImplemented(implemented);
        else
            world.host().setImplemented(m, implemented);
    }
    return std::nullopt;
}

CommandResult runHostMissing(ScenarioWorld& world, std::span<const std::string> args) {
    return setHostMethods(world, args, false);
}

CommandResult runHostImplements(ScenarioWorld& world, std::span<const std::string> args) {
    return setHostMethods(world, args, true);
}

CommandResult runClock(ScenarioWorld& world, std::span<const std::string> args) {
    world.clock().set(*parseDateTime(args[0], args[1]));
    return std::nullopt;
}

CommandResult runPrefSet(ScenarioWorld& world, std::span<const std::string> args) {
    world.writeDurablePreference(args[0], *parseInteger(args[1]));
    return std::nullopt;
}

// Sets the object's own flag. Since tags are looked up among active objects, an object that was
// deactivated cannot be reached through its tag to activate it again.
CommandResult setActive(ScenarioWorld& world, const std::string& target, bool active) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, target, objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    object.setActive(active);
    return std::nullopt;
}

CommandResult runActivate(ScenarioWorld& world, std::span<const std::string> args) {
    return setActive(world, args[0], true);
}

CommandResult runDeactivate(ScenarioWorld& world, std::span<const std::string> args) {
    return setActive(world, args[0], false);
}

CommandResult runRestart(ScenarioWorld& world, std::span<const std::string>) {
    world.restart();
    return std::nullopt;
}

// Commands that check
// ------------------------------------------------------------------------------

CommandResult findLog(ScenarioWorld& world, const std::string& text, bool whole) {
    const auto& lines = world.logLines();
    // The search begins behind the last line matched and moves the cursor past the hit, so
    // successive checks must name lines in the order they were written, though lines between may
    // be skipped. With lines a, b, c, matching b sets the cursor to 2; c can still be found, a no
    // longer. A failed search leaves the cursor alone.
    for (std::size_t i = world.logCursor; i < lines.size(); ++i) {
        const bool hit =
            whole ? lines[i].text == text : lines[i].text.find(text) != std::string::npos;
        if (hit) {
            world.logCursor = i + 1;
            return std::nullopt;
        }
    }
    // Counts the lines not yet matched. The min keeps the unsigned subtraction at 0 should the
    // cursor lie beyond the end of the log.
    const std::size_t since = lines.size() - std::min(world.logCursor, lines.size());
    return failure(
        std::string(whole ? "a log line " : "a log line containing ") + inQuotes(text) +
            (world.logCursor > 0 ? " after log line " + std::to_string(world.logCursor) : ""),
        "none among the " + std::to_string(since) + " line" + (since == 1 ? "" : "s") +
            (world.logCursor > 0 ? " after it" : " written"),
        logContext(world, world.logCursor));
}

CommandResult runExpectLog(ScenarioWorld& world, std::span<const std::string> args) {
    return findLog(world, args[0], true);
}

CommandResult runExpectLogContains(ScenarioWorld& world, std::span<const std::string> args) {
    return findLog(world, args[0], false);
}

CommandResult runExpectNoLog(ScenarioWorld& world, std::span<const std::string> args) {
    const auto& lines = world.logLines();
    // Looks only behind the cursor and does not move it, so a line already matched by expect-log
    // does not count, and neither does one that merely contains the text. Lines written after this
    // command runs are not covered.
    for (std::size_t i = world.logCursor; i < lines.size(); ++i)
        if (lines[i].text == args[0])
            return failure(
                "no log line " + inQuotes(args[0]) +
                    (world.logCursor > 0 ? " after log line " + std::to_string(world.logCursor)
                                         : ""),
                "it at log line " + std::to_string(i + 1));
    return std::nullopt;
}

CommandResult runExpectHost(ScenarioWorld& world, std::span<const std::string> args) {
    const auto& calls = world.host().calls();
    // The first word is the method and the rest are its arguments. The `true` only makes
    // hostCallText leave out its remark; the comparison below reads method and arguments alone, so
    // a call that did not succeed on the host matches too.
    platform::ScriptedNativeHost::Call wanted{args[0], {args.begin() + 1, args.end()}, true};
    std::string expected = "the host call " + hostCallText(wanted);
    if (world.hostCursor >= calls.size()) return failure(expected, "no further host call");
    const auto& call = calls[world.hostCursor];
    // Unlike the log search this skips nothing: the very next unmatched call must agree in method,
    // number of arguments and each argument. On a mismatch the cursor stays, so the same call is
    // still next.
    if (call.method != wanted.method || call.args != wanted.args) {
        std::vector<std::string> context;
        if (world.hostCursor + 1 < calls.size()) {
            context.push_back("host calls after it:");
            for (std::size_t i = world.hostCursor + 1; i < calls.size() && context.size() < 12; ++i)
                context.push_back(hostCallText(calls[i]));
        }
        return failure(expected, hostCallText(call), context);
    }
    ++world.hostCursor;
    return std::nullopt;
}

CommandResult runExpectHostCount(ScenarioWorld& world, std::span<const std::string> args) {
    // Asks the host for its count and neither reads nor moves hostCursor, so calls counted here
    // must still be matched by expect-host before expect-no-host can pass.
    const std::size_t n = world.host().countOf(args[0]);
    // The Count kind has already ruled out negative numbers, which this cast would turn into huge
    // ones.
    const auto wanted = static_cast<std::size_t>(*parseInteger(args[1]));
    if (n == wanted) return std::nullopt;
    return failure(std::to_string(wanted) + " host call" + (wanted == 1 ? "" : "s") + " of " +
                       inQuotes(args[0]),
                   std::to_string(n));
}

CommandResult runExpectNoHost(ScenarioWorld& world, std::span<const std::string>) {
    const auto& calls = world.host().calls();
    // Passes once the cursor is behind the last recorded call, not only when there was no call.
    // After three calls and two matches it fails and shows the third.
    if (world.hostCursor >= calls.size()) return std::nullopt;
    return failure("no further host call", hostCallText(calls[world.hostCursor]));
}

CommandResult runExpectActive(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    const bool wanted = *parseBoolean(args[1]);
    // Compares the object's own flag, whatever its parents are, while runExpectVisible asks about
    // the whole hierarchy. An active child of an inactive parent is thus active true but visible
    // false.
    if (object.activeSelf() == wanted) return std::nullopt;
    return failure(inQuotes(args[0]) + " active " + boolText(wanted),
                   boolText(object.activeSelf()));
}

CommandResult runExpectVisible(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    const bool wanted = *parseBoolean(args[1]);
    if (object.activeInHierarchy() == wanted) return std::nullopt;
    return failure(inQuotes(args[0]) + " visible (active in the hierarchy) " + boolText(wanted),
                   boolText(object.activeInHierarchy()));
}

CommandResult runExpectExists(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    return std::nullopt;
}

CommandResult runExpectMissing(ScenarioWorld& world, std::span<const std::string> args) {
    const Target t = *parseTarget(args[0]);
    // With a tag this also passes when a tagged object exists but is inactive.
    if (!find(world, t)) return std::nullopt;
    // Swaps the article for `no`: `an active object tagged "Coin"` loses its first three
    // characters and becomes `no active object tagged "Coin"`.
    return failure("no " + describe(t).substr(describe(t).find(' ') + 1), "one");
}

CommandResult runExpectName(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    if (object.name() == args[1]) return std::nullopt;
    return failure(inQuotes(args[0]) + " named " + inQuotes(args[1]), inQuotes(object.name()));
}

CommandResult runExpectPref(ScenarioWorld& world, std::span<const std::string> args) {
    platform::PreferenceStore& prefs = world.runtime().preferences();
    // hasKey is asked separately because getInt is given 0 as its fallback for a missing key.
    // Without it `expect-pref Coins 0` would pass on a preference that does not exist; with it the
    // check fails and reports `absent`.
    const bool has = prefs.hasKey(args[0]);
    const std::string got = has ? std::to_string(prefs.getInt(args[0], 0)) : "absent";
    if (args[1] == "absent") {
        if (!has) return std::nullopt;
        return failure("no preference " + inQuotes(args[0]), got);
    }
    const int wanted = *parseInteger(args[1]);
    if (has && prefs.getInt(args[0], 0) == wanted) return std::nullopt;
    return failure("preference " + inQuotes(args[0]) + " = " + args[1], got);
}

CommandResult compareNumber(const std::string& what, double wanted, double got) {
    // A difference equal to the tolerance still passes. If `got` is not a number, the comparison
    // is false and the check fails.
    if (std::fabs(got - wanted) <= kValueTolerance) return std::nullopt;
    return failure(what + " " + numberText(wanted), numberText(got));
}

CommandResult runExpectTimeScale(ScenarioWorld& world, std::span<const std::string> args) {
    return compareNumber("time scale", *parseNumber(args[0]), world.runtime().timeScale());
}

CommandResult runExpectVolume(ScenarioWorld& world, std::span<const std::string> args) {
    return compareNumber("master volume", *parseNumber(args[0]), world.runtime().masterVolume());
}

CommandResult runExpectScene(ScenarioWorld& world, std::span<const std::string> args) {
    const int wanted = *parseInteger(args[0]);
    const platform::Scene& scene = world.runtime().activeScene();
    if (scene.buildIndex == wanted) return std::nullopt;
    // A negative build index is taken to mean a scene outside the build list, so it is described
    // in words and gets no scene name. INDEX is of kind Integer, so a scenario may also ask for a
    // negative one.
    std::string got = scene.buildIndex < 0 ? "no scene from the build list"
                                           : "scene " + std::to_string(scene.buildIndex);
    if (!scene.name.empty() && scene.buildIndex >= 0) got += " (" + inQuotes(scene.name) + ")";
    return failure("scene " + std::to_string(wanted), got);
}

CommandResult runExpectField(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* objectPtr = nullptr;
    if (auto missing = needTarget(world, args[0], objectPtr)) return missing;
    SceneObject& object = *objectPtr;
    const auto dot = args[1].find('.');
    // The ClassField check guarantees a dot with text on both sides. `Car.speed` has it at 3,
    // giving `Car` from substr(0, 3) and `speed` from substr(4).
    const std::string className = args[1].substr(0, dot), fieldName = args[1].substr(dot + 1);
    const platform::Component* component = nullptr;
    // The name must equal that of the component's own class. The first such component is used, and
    // further ones of the same class are not examined.
    for (const auto& c : object.components())
        if (c->classInfo().name == className) {
            component = c.get();
            break;
        }
    if (!component)
        return failure("a component " + inQuotes(className) + " on " + inQuotes(args[0]), "none");
    const platform::FieldInfo* field = component->classInfo().findField(fieldName);
    if (!field) return failure(className + " with a field " + inQuotes(fieldName), "no such field");
    const platform::ClassValue value = field->value(*component);
    if (valueMatches(value, args[2])) return std::nullopt;
    return failure(args[1] + " = " + inQuotes(args[2]), inQuotes(value.text));
}

}  // namespace

// The table
// ----------------------------------------------------------------------------------------

const std::vector<CommandSpec>& scenarioCommands() {
    using K = ArgKind;
    using A = Arity;
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. Specs and handler must change together: handlers read `args` by position, and a
    // word used without a look at args.size() has to be required here. The kind must also
    // guarantee what the handler parses, as PositiveCount does for the parseInteger calls in
    // runScreen.
    static const std::vector<CommandSpec> table = {
        // Commands that act
        {"start", {{K::Count, "INDEX", A::Optional}}, &runStart},
        {"frame", {{K::Count, "N", A::Optional}}, &runFrame},
        {"wait", {{K::Seconds, "SECONDS"}}, &runWait},
        {"frame-time", {{K::PositiveSeconds, "SECONDS"}}, &runFrameTime},
        {"screen", {{K::PositiveCount, "W"}, {K::PositiveCount, "H"}}, &runScreen},
        {"click", {{K::Target, "TARGET"}}, &runClick},
        {"press", {{K::Target, "TARGET"}}, &runPress},
        {"release", {{K::Target, "TARGET"}}, &runRelease},
        {"tap", {{K::Number, "X"}, {K::Number, "Y"}}, &runTap},
        {"key-down", {{K::Key, "KEY", A::OneOrMore}}, &runKeyDown},
        {"key-up", {{K::Key, "KEY", A::OneOrMore}}, &runKeyUp},
        {"pointer-down", {{K::Number, "X"}, {K::Number, "Y"}}, &runPointerDown},
        {"pointer-up", {{K::Number, "X"}, {K::Number, "Y"}}, &runPointerUp},
        {"pointer-move", {{K::Number, "X"}, {K::Number, "Y"}}, &runPointerMove},
        {"pointer-click", {{K::Number, "X"}, {K::Number, "Y"}}, &runPointerClick},
        {"touch-begin", {{K::Count, "ID"}, {K::Number, "X"}, {K::Number, "Y"}}, &runTouchBegin},
        {"touch-move", {{K::Count, "ID"}, {K::Number, "X"}, {K::Number, "Y"}}, &runTouchMove},
        {"touch-end", {{K::Count, "ID"}, {K::Number, "X"}, {K::Number, "Y"}}, &runTouchEnd},
        {"call",
         {{K::Target, "TARGET"}, {K::Name, "METHOD"}, {K::Text, "VALUE", A::Optional}},
         &runCall},
        {"host-send",
         {{K::Name, "OBJECTNAME"}, {K::Name, "METHOD"}, {K::Text, "VALUE", A::Optional}},
         &runHostSend},
        {"host-missing", {{K::Name, "METHOD", A::OneOrMore}}, &runHostMissing},
        {"host-implements", {{K::Name, "METHOD", A::OneOrMore}}, &runHostImplements},
        {"clock", {{K::Date, "YYYY-MM-DD"}, {K::Time, "HH:MM:SS"}}, &runClock},
        {"pref-set", {{K::Name, "KEY"}, {K::Integer, "VALUE"}}, &runPrefSet},
        {"place", {{K::Target, "TARGET"}, {K::Literal, "AT"}, {K::Target, "OTHER"}}, &runPlace},
        {"move",
         {{K::Target, "TARGET"}, {K::Number, "X"}, {K::Number, "Y"}, {K::Number, "Z"}},
         &runMove},
        {"autopilot",
         {{K::Target, "VEHICLE"},
          {K::Target, "WAYPOINTS"},
          {K::Seconds, "SPEED"},
          {K::Seconds, "ACCELERATION", A::Optional}},
         &runAutopilot},
        {"activate", {{K::Target, "TARGET"}}, &runActivate},
        {"deactivate", {{K::Target, "TARGET"}}, &runDeactivate},
        {"slide", {{K::Target, "TARGET"}, {K::Number, "VALUE"}}, &runSlide},
        {"toggle", {{K::Target, "TARGET"}, {K::OnOff, "on|off"}}, &runToggle},
        {"restart", {}, &runRestart},
        {"call-class",
         {{K::Name, "CLASS"}, {K::Name, "METHOD"}, {K::Text, "VALUE", A::ZeroOrMore}},
         &runCallClass},
        {"raise",
         {{K::Name, "CLASS"}, {K::Name, "EVENT"}, {K::Text, "VALUE", A::Optional}},
         &runRaise},
        {"attach", {{K::Target, "TARGET"}, {K::Name, "CLASS"}}, &runAttach},
        {"screenshot", {{K::Name, "FILE"}}, &runScreenshot},
        // Commands that check
        {"expect-log", {{K::Text, "TEXT"}}, &runExpectLog},
        {"expect-log-contains", {{K::Text, "TEXT"}}, &runExpectLogContains},
        {"expect-no-log", {{K::Text, "TEXT"}}, &runExpectNoLog},
        {"expect-host", {{K::Name, "METHOD"}, {K::Text, "ARG", A::ZeroOrMore}}, &runExpectHost},
        {"expect-host-count", {{K::Name, "METHOD"}, {K::Count, "N"}}, &runExpectHostCount},
        {"expect-no-host", {}, &runExpectNoHost},
        {"expect-active", {{K::Target, "TARGET"}, {K::Boolean, "true|false"}}, &runExpectActive},
        {"expect-visible", {{K::Target, "TARGET"}, {K::Boolean, "true|false"}}, &runExpectVisible},
        {"expect-exists", {{K::Target, "TARGET"}}, &runExpectExists},
        {"expect-missing", {{K::Target, "TARGET"}}, &runExpectMissing},
        {"expect-name", {{K::Target, "TARGET"}, {K::Text, "NAME"}}, &runExpectName},
        {"expect-text", {{K::Target, "TARGET"}, {K::Text, "TEXT"}}, &runExpectText},
        {"expect-interactable",
         {{K::Target, "TARGET"}, {K::Boolean, "true|false"}},
         &runExpectInteractable},
        {"expect-pref", {{K::Name, "KEY"}, {K::IntegerOrAbsent, "VALUE|absent"}}, &runExpectPref},
        {"expect-timescale", {{K::Number, "X"}}, &runExpectTimeScale},
        {"expect-volume", {{K::Number, "X"}}, &runExpectVolume},
        {"expect-scene", {{K::Integer, "INDEX"}}, &runExpectScene},
        {"expect-field",
         {{K::Target, "TARGET"}, {K::ClassField, "CLASS.FIELD"}, {K::Text, "VALUE"}},
         &runExpectField},
        {"expect-position",
         {{K::Target, "TARGET"},
          {K::Number, "X"},
          {K::Number, "Y"},
          {K::Number, "Z"},
          {K::Seconds, "TOL", A::Optional}},
         &runExpectPosition},
        {"expect-kinematic",
         {{K::Target, "TARGET"}, {K::Boolean, "true|false"}},
         &runExpectKinematic},
        {"expect-playing", {{K::Target, "TARGET"}, {K::Boolean, "true|false"}}, &runExpectPlaying},
        {"expect-enabled",
         {{K::Target, "TARGET"}, {K::Name, "CLASS"}, {K::Boolean, "true|false"}},
         &runExpectEnabled},
        {"expect-rotation",
         {{K::Target, "TARGET"},
          {K::Number, "X"},
          {K::Number, "Y"},
          {K::Number, "Z"},
          {K::Seconds, "TOL", A::Optional}},
         &runExpectRotation},
        {"expect-result", {{K::Text, "VALUE"}}, &runExpectResult},
        {"expect-class-field",
         {{K::Name, "CLASS"}, {K::Name, "FIELD"}, {K::Text, "VALUE"}},
         &runExpectClassField},
        {"expect-opened", {{K::Text, "ADDRESS"}}, &runExpectOpened},
        {"expect-not-opened", {}, &runExpectNotOpened},
    };
    return table;
}

// Compares names exactly, case included, and returns null for an unknown one, which the caller has
// to test. The pointer refers into the static table and must not be freed.
const CommandSpec* findScenarioCommand(std::string_view name) {
    for (const CommandSpec& c : scenarioCommands())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace tools
