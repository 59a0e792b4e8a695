#pragma once
// Running a scenario file: every line is read and checked first (exit 2 and nothing runs when
// one is malformed), then the commands run in order until the first expectation that does not
// hold (exit 1) or the end (exit 0).

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/scenario_commands.hpp"
#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"

namespace tools {

enum class ScenarioExit { Passed = 0, Failed = 1, Unusable = 2 };

/// A line ready to run: its command and the words after it.
struct ScenarioStep {
    int line = 0;
    const CommandSpec* command = nullptr;
    std::vector<std::string> args;
};

/// Checks every line against the command table; throws ScenarioSyntaxError naming the line.
[[nodiscard]] std::vector<ScenarioStep> planScenario(const std::vector<ScenarioLine>& lines);

/// Runs the scenario `file` in a world made from `settings`. Failures go to `err` as
/// "FILE:LINE: expected ..., got ...", where FILE is `file` as given; the summary of a passed
/// scenario goes to `out`.
[[nodiscard]] ScenarioExit runScenarioFile(const std::filesystem::path& file,
                                           const ScenarioSettings& settings, std::ostream& out,
                                           std::ostream& err);

}  // namespace tools
