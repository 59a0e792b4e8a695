#pragma once
// The scenario commands: one table entry per command, with the arguments it takes and the
// handler that runs it. Handlers live in scenario_commands*.cpp, grouped by the part of the game
// they drive; every one of them is given arguments that checkArguments() accepted.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SceneObject;
}

namespace tools {

class ScenarioWorld;

/// How an argument is read and checked before the scenario runs.
enum class ArgKind {
    Text,             ///< any text, the empty one included
    Name,             ///< a non-empty text (method names, keys, object names)
    Target,           ///< A/B/C or tag:NAME
    Count,            ///< an integer >= 0
    PositiveCount,    ///< an integer > 0
    Integer,          ///< any int
    Number,           ///< a decimal number
    Seconds,          ///< a number >= 0 (seconds, tolerances)
    PositiveSeconds,  ///< a number > 0
    Boolean,          ///< true or false
    OnOff,            ///< on or off
    Key,              ///< a letter A-Z, a digit, Escape, Space, Return, Up, Down, Left, Right
    IntegerOrAbsent,  ///< an int, or the word absent
    ClassField,       ///< CLASS.FIELD
    Date,             ///< YYYY-MM-DD
    Time,             ///< HH:MM:SS
    Literal,          ///< exactly the argument's label (the "AT" of place)
};

enum class Arity { One, Optional, OneOrMore, ZeroOrMore };

struct ArgSpec {
    ArgKind kind;
    const char* label;  ///< as the usage line shows it
    Arity arity = Arity::One;
};

/// Why a command did not hold: printed as "expected <expected>, got <got>", then `context`
/// lines (what the log or the host saw) indented below.
struct CommandFailure {
    std::string expected;
    std::string got;
    std::vector<std::string> context;
};

using CommandResult = std::optional<CommandFailure>;
using CommandHandler = CommandResult (*)(ScenarioWorld& world, std::span<const std::string> args);

struct CommandSpec {
    std::string_view name;
    std::vector<ArgSpec> args;
    CommandHandler run = nullptr;
};

[[nodiscard]] const std::vector<CommandSpec>& scenarioCommands();
[[nodiscard]] const CommandSpec* findScenarioCommand(std::string_view name);

/// "NAME ARG [ARG] ARG..." for messages.
[[nodiscard]] std::string usageOf(const CommandSpec& command);

/// Checks the words after the command name; the reason when they do not fit.
[[nodiscard]] std::optional<std::string> checkArguments(const CommandSpec& command,
                                                        std::span<const std::string> args);

/// Finds the object that the checked TARGET word names into `out`; when there is none, the
/// failure that names the target ("expected an object "A/B", got none").
[[nodiscard]] CommandResult needTarget(ScenarioWorld& world, const std::string& word,
                                       platform::SceneObject*& out);

/// A text as a scenario would write it in quotes, with its escapes.
[[nodiscard]] std::string inQuotes(std::string_view text);

}  // namespace tools
