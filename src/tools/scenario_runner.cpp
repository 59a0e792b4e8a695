/*
 * Runs a scenario file in two stages. The planning stage parses the file and checks each line
 * against the command table, so a malformed line is reported before a world exists. The running
 * stage builds the world, hands it to the commands in file order and stops at the first one that
 * returns a failure; an empty result means the command held.
 */
#include "tools/scenario_runner.hpp"

#include <exception>
#include <memory>

namespace tools {

std::vector<ScenarioStep> planScenario(const std::vector<ScenarioLine>& lines) {
    std::vector<ScenarioStep> steps;
    steps.reserve(lines.size());
    for (const ScenarioLine& line : lines) {
        // Relies on the parser keeping just the lines with at least one word; front() on an empty
        // list would be undefined.
        const std::string& name = line.words.front();
        const CommandSpec* command = findScenarioCommand(name);
        if (!command) throw ScenarioSyntaxError(line.number, "unknown command " + inQuotes(name));
        std::vector<std::string> args(line.words.begin() + 1, line.words.end());
        if (auto why = checkArguments(*command, args)) throw ScenarioSyntaxError(line.number, *why);
        steps.push_back(ScenarioStep{line.number, command, std::move(args)});
    }
    return steps;
}

ScenarioExit runScenarioFile(const std::filesystem::path& file, const ScenarioSettings& settings,
                             std::ostream& out, std::ostream& err) {
    const std::string name = file.string();
    std::vector<ScenarioStep> steps;
    try {
        steps = planScenario(parseScenarioFile(file));
    } catch (const ScenarioSyntaxError& e) {
        err << name << (e.line() > 0 ? ":" + std::to_string(e.line()) : std::string()) << ": "
            << e.what() << "\n";
        return ScenarioExit::Unusable;
    }

    std::unique_ptr<ScenarioWorld> world;
    try {
        world = std::make_unique<ScenarioWorld>(settings);
    } catch (const std::exception& e) {
        err << name << ": the game cannot be set up: " << e.what() << "\n";
        return ScenarioExit::Unusable;
    }

    int checks = 0;
    for (const ScenarioStep& step : steps) {
        CommandResult result;
        try {
            // An exception from a command becomes an ordinary failure of its line, so the exit is
            // Failed, not Unusable.
            result = step.command->run(*world, step.args);
        } catch (const std::exception& e) {
            result = CommandFailure{"\"" + std::string(step.command->name) + "\" to run",
                                    "an error: " + std::string(e.what()),
                                    {}};
        }
        if (result) {
            err << name << ":" << step.line << ": expected " << result->expected << ", got "
                << result->got << "\n";
            for (const std::string& c : result->context) err << "    " << c << "\n";
            return ScenarioExit::Failed;
        }
        if (step.command->name.starts_with("expect-")) ++checks;
    }
    out << name << ": passed (" << steps.size() << " command" << (steps.size() == 1 ? "" : "s")
        << ", " << checks << " check" << (checks == 1 ? "" : "s") << ")\n";
    return ScenarioExit::Passed;
}

}  // namespace tools
