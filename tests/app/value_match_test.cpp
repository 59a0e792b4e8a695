// How scenario lines compare the values the engine shows with the words they expect.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tools/value_match.hpp"

using platform::ClassValue;

namespace {

ClassValue number(std::string text, double v) { return ClassValue{std::move(text), v}; }
ClassValue text(std::string t) { return ClassValue{std::move(t), std::nullopt}; }
ClassValue enumValue(std::string name, int n) { return ClassValue{std::move(name), std::nullopt, n}; }

TEST(ValueMatch, EachKindComparesAsScenarioLinesSay) {
    struct Case {
        ClassValue value;
        std::string expected;
        bool matches;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        // Numbers: within 0.0001 of the word read as a number; the text is not compared.
        {number("0.3", 0.3), "0.3", true},
        {number("0.3", 0.3), "0.30009", true},
        {number("0.3", 0.3), "0.2999", true},
        {number("0.3", 0.3), "0.3002", false},
        {number("0.3", 0.3), "0.301", false},
        {number("-42", -42), "-42", true},
        {number("-42", -42), "-42.00001", true},
        {number("7", 7), "7.0", true},
        {number("7", 7), "fast", false},
        {number("7", 7), "", false},
        {number("7", 7), "7 ", false},
        {number("7", 7), "+7", false},
        {number("inf", inf), "inf", false},  // no finite number: never within any distance
        // Enumeration values: by name or by number, exactly.
        {enumValue("Blink", 5), "Blink", true},
        {enumValue("Blink", 5), "5", true},
        {enumValue("Blink", 5), "5.0", false},
        {enumValue("Blink", 5), "blink", false},
        {enumValue("Blink", 5), "On", false},
        // Everything else: its readable form exactly.
        {text("true"), "true", true},
        {text("true"), "1", false},
        {text("none"), "none", true},
        {text("Player"), "player", false},
        {text("12"), "12.0", false},
        {text("健康游戏提醒"), "健康游戏提醒", true},
        {text(""), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.value.text + "\" against \"" + c.expected + "\"");
        EXPECT_EQ(tools::valueMatches(c.value, c.expected), c.matches);
    }
}

}  // namespace
