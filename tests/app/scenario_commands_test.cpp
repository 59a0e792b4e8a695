/*
 * Tests how scenario text becomes checked steps, without running any of them. A command is looked
 * up by name, its words are checked against its specification, and a whole text is parsed and then
 * planned into steps that hold the command, its words and its line. Two tables drive the first
 * tests, so a command added to the format needs a name in the first and rows for its argument
 * rules in the second. The last test covers quoting, which has to survive being split again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/scenario_commands.hpp"
#include "tools/scenario_runner.hpp"

namespace {

using Words = std::vector<std::string>;

/// Every command of the scenario format, as scenario files written elsewhere use them.
const char* const kFormatCommands[] = {
    "start",
    "frame",
    "wait",
    "frame-time",
    "screen",
    "click",
    "press",
    "release",
    "tap",
    "key-down",
    "key-up",
    "call",
    "host-send",
    "host-missing",
    "host-implements",
    "clock",
    "pref-set",
    "place",
    "move",
    "activate",
    "deactivate",
    "slide",
    "toggle",
    "restart",
    "expect-log",
    "expect-log-contains",
    "expect-no-log",
    "expect-host",
    "expect-host-count",
    "expect-no-host",
    "expect-active",
    "expect-visible",
    "expect-exists",
    "expect-missing",
    "expect-name",
    "expect-text",
    "expect-interactable",
    "expect-pref",
    "expect-timescale",
    "expect-volume",
    "expect-scene",
    "expect-field",
    "expect-position",
    "expect-kinematic",
    "expect-playing",
    "call-class",
    "raise",
    "attach",
    "expect-enabled",
    "expect-rotation",
    "expect-result",
    "expect-class-field",
    "expect-opened",
    "expect-not-opened",
};

// Being known and being runnable are separate checks, since a specification can be found and still
// hold no handler. The null check stops the test before the pointer is used.
TEST(ScenarioCommands, EveryCommandOfTheFormatIsKnownAndRuns) {
    for (const char* name : kFormatCommands) {
        const tools::CommandSpec* command = tools::findScenarioCommand(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_NE(command->run, nullptr) << name << " has no handler in this build";
    }
    // One letter short of "expect-scene": a lookup that accepted prefixes would find it.
    EXPECT_EQ(tools::findScenarioCommand("expect-scen"), nullptr);
}

// One command with the words that follow it, and the verdict expected for them.
struct ArgumentCase {
    const char* command;
    Words args;
    const char* error;  ///< nullptr when the words fit; else a part of the message
};

// checkArguments gets only the specification and the words, no world, so these cases are about the
// form of the words and not about whether an object or method exists.
TEST(ScenarioCommands, ArgumentsAreCheckedBeforeAnythingRuns) {
    // Neighbouring rows show where a rule turns. frame takes 0 but frame-time needs more than 0,
    // and start refuses -1 while expect-scene takes it. The date 2026-02-30 has the right shape
    // but is no real day, and 7:00:00 lacks a digit for the hour. An empty string still counts as
    // a word, so host-send with "" as its third word fits, as does expect-result with "" alone.
    const ArgumentCase cases[] = {
        {"start", {}, nullptr},
        {"start", {"1"}, nullptr},
        {"start", {"-1"}, "a whole number >= 0 for INDEX"},
        {"start", {"1", "2"}, "takes at most 1 word after it, got 2"},
        {"frame", {"0"}, nullptr},
        {"wait", {}, "needs more words (usage: wait SECONDS)"},
        {"wait", {"2.9"}, nullptr},
        {"wait", {"-0.5"}, "a number >= 0"},
        {"frame-time", {"0"}, "a number > 0"},
        {"screen", {"1280", "720"}, nullptr},
        {"screen", {"1280"}, "needs more words"},
        {"call", {"MenuManager", "LevelSelction"}, nullptr},
        {"call", {"MenuManager", "LevelSelction", "1"}, nullptr},
        {"call", {"MenuManager", "LevelSelction", "1", "2"}, "takes at most 3 words"},
        {"call", {"A//B", "M"}, "a target"},
        {"host-send", {"QK_RewardManager", "RewardCallBack", ""}, nullptr},
        {"host-missing", {"*"}, nullptr},
        {"host-missing", {"ShowStart", "ShowNext", "ShowPause"}, nullptr},
        {"host-implements", {}, "needs more words (usage: host-implements METHOD...)"},
        {"clock", {"2026-01-07", "12:00:00"}, nullptr},
        {"clock", {"2026-02-30", "12:00:00"}, "a date YYYY-MM-DD"},
        {"clock", {"2026-01-07", "7:00:00"}, "a time of day HH:MM:SS"},
        {"pref-set", {"car0", "1"}, nullptr},
        {"pref-set", {"car0", "1.5"}, "a whole number for VALUE"},
        {"key-down", {"A", "Space", "7", "Escape"}, nullptr},
        {"key-down", {"a"}, "a key"},
        {"place", {"tag:Player", "AT", "Levels/Level1/StartPoint"}, nullptr},
        {"place", {"tag:Player", "ON", "Levels/Level1/StartPoint"}, "the word AT"},
        {"toggle", {"Panel/Music", "on"}, nullptr},
        {"toggle", {"Panel/Music", "true"}, "on or off"},
        {"restart", {"now"}, "takes at most 0 words"},
        {"expect-host", {"ShowVideo"}, nullptr},
        {"expect-host", {"ShowVideo", "QK_RewardManager", "RewardCallBack", ""}, nullptr},
        {"expect-pref", {"UnLockedLevels", "absent"}, nullptr},
        {"expect-pref", {"UnLockedLevels", "none"}, "a whole number or absent"},
        {"expect-field", {"Probe", "ScenarioProbe.count", "2"}, nullptr},
        {"expect-field", {"Probe", "count", "2"}, "CLASS.FIELD"},
        {"expect-field", {"Probe", ".count", "2"}, "CLASS.FIELD"},
        {"expect-position", {"tag:Player", "0", "0.5", "0"}, nullptr},
        {"expect-position", {"tag:Player", "0", "0.5", "0", "0.1"}, nullptr},
        {"expect-scene", {"-1"}, nullptr},
        {"expect-visible", {"A", "yes"}, "true or false for true|false, got \"yes\""},
        {"call-class", {"QKADManager", "ShowOV"}, nullptr},
        {"call-class",
         {"QKADManager", "ShowAD", "ShowPause", "QK_ADManager", "Done", "yes"},
         nullptr},
        {"call-class",
         {"QKADManager"},
         "needs more words (usage: call-class CLASS METHOD [VALUE...])"},
        {"raise", {"QK_BgmManager", "BGM_ON"}, nullptr},
        {"raise",
         {"PlayVideoIcon", "ShowPlayerVideoIcon", "true", "false"},
         "takes at most 3 words"},
        {"attach", {"A//B", "BadWordTest"}, "a target"},
        {"expect-enabled", {"Car", "BoxCollider", "on"}, "true or false"},
        {"expect-rotation", {"Car", "0", "90", "0"}, nullptr},
        {"expect-rotation", {"Car", "0", "90", "0", "-1"}, "a number >= 0 for TOL"},
        {"expect-result", {""}, nullptr},
        {"expect-class-field", {"MenuManager", "levelNumber"}, "needs more words"},
        {"expect-opened", {"https://example.com"}, nullptr},
        {"expect-not-opened", {"x"}, "takes at most 0 words"},
    };
    for (const ArgumentCase& c : cases) {
        const tools::CommandSpec* command = tools::findScenarioCommand(c.command);
        ASSERT_NE(command, nullptr) << c.command;
        // No value means the words fit; otherwise the value is the message to compare.
        const auto error = tools::checkArguments(*command, c.args);
        if (!c.error) {
            EXPECT_FALSE(error.has_value()) << c.command << ": " << error.value_or("");
        } else if (!error) {
            // This branch also keeps the one below from reading a message that is not there.
            ADD_FAILURE() << c.command << " accepted words it should refuse";
        } else {
            // A part of the message is enough: "needs more words" matches for screen with one
            // word, whatever usage text follows it.
            EXPECT_NE(error->find(c.error), std::string::npos) << c.command << ": " << *error;
        }
    }
}

// The first text fails on its second line, so the reported line must come from the text and not
// from a count of planned steps, which would be 1 at that point.
TEST(ScenarioPlan, RefusesUnknownCommandsWithTheirLine) {
    try {
        (void)tools::planScenario(tools::parseScenarioText("start\nwiat 3\n"));
        // Reached only when nothing was thrown; without it a plan that accepted the unknown
        // command would pass unnoticed.
        ADD_FAILURE() << "an unknown command was planned";
    } catch (const tools::ScenarioSyntaxError& e) {
        EXPECT_EQ(e.line(), 2);
        // The message is compared whole, so the line number has to stay out of it and be read
        // through line().
        EXPECT_STREQ(e.what(), "unknown command \"wiat\"");
    }
    const auto steps =
        tools::planScenario(tools::parseScenarioText("start 1\ncall \"A B/C\" Say \"x y\"\n"));
    // The steps are read by index below, so the test stops here if the count is wrong.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].line, 2);
    EXPECT_EQ(steps[1].command->name, "call");
    // The command word is not among the arguments, and quotes group without being kept: "A B/C" is
    // one word despite its space, next to the unquoted Say.
    EXPECT_EQ(steps[1].args, (Words{"A B/C", "Say", "x y"}));
}

// inQuotes and splitScenarioLine must be exact inverses, or a text written out in quotes would be
// read back as something else.
TEST(ScenarioCommands, QuotedTextsReadBackAsTheSameWord) {
    // Each text after the first puts something in the word that quoting has to carry: a space,
    // quotes with a hash, a backslash, a tab with a newline, and nothing at all.
    for (const std::string text :
         {"plain", "two words", "a \"quoted\" # hash", "back\\slash", "tab\tnew\nline", ""}) {
        const auto words = tools::splitScenarioLine("expect-log " + tools::inQuotes(text), 1);
        // The command is word 0 and the text must be word 1. A text split at its space would give
        // more than two words, and a lost empty text only one.
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[1], text);
    }
}

}  // namespace
