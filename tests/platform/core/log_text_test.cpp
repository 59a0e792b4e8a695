// Text from outside as a log line shows it: one line, valid UTF-8, of a bounded length.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.hpp"

namespace {

TEST(LogText, EscapesWhatIsNotPrintableUtf8AndCutsLongText) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"QK_EmailManager", 200, "QK_EmailManager"},
        {"健康提示", 200, "健康提示"},
        {std::string("a\0b\nc\x7f", 6), 200, "a\\x00b\\x0Ac\\x7F"},
        {"back\\slash", 200, "back\\\\slash"},
        {"\xC3\x28", 200, "\\xC3("},                        // a lead byte without its follower
        {"\xE0\x80\xAF", 200, "\\xE0\\x80\\xAF"},           // overlong
        {"\xED\xA0\x80", 200, "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", 200, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"abcdef", 3, "abc... (cut, 6 bytes in all)"},
        {"健康提示", 4, "健康... (cut, 12 bytes in all)"},  // cut between characters
    };
    for (const Case& c : cases) EXPECT_EQ(platform::logText(c.text, c.max), c.shown) << c.text;
}

}  // namespace
