/*
 * Pins down the scenario language from the outside in: a single line split into words, a whole
 * text or file turned into numbered commands, and single words read as numbers, booleans, targets
 * or dates. Splitting and text parsing report trouble by throwing ScenarioSyntaxError with a line
 * number, where 0 stands for the file as a whole. The value readers return an empty optional
 * instead, which leaves the wording of the complaint to their caller. The tests share no state,
 * and just the two file tests go to the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tools/scenario_parser.hpp"

using tools::ScenarioSyntaxError;
using Words = std::vector<std::string>;

namespace {

struct SplitCase {
    const char* line;
    // Words expected after quotes, escapes and comments are resolved; empty for a blank or
    // comment-only line.
    Words words;
};

TEST(ScenarioLineSplit, WordsQuotesEscapesAndComments) {
    // The inputs carry C++ escapes on top of the scenario's own. The source text \"a \\\"b\\\" c\"
    // reaches the splitter as "a \"b\" c" and must come out as the one word a "b" c. An empty pair
    // of quotes still yields a word, while a # starts a comment anywhere outside quotes, even
    // glued to a word.
    const SplitCase cases[] = {
        {"start", {"start"}},
        {"  frame   3  ", {"frame", "3"}},
        {"call\tProbe\tSay", {"call", "Probe", "Say"}},
        {"expect-log \"two words\"", {"expect-log", "two words"}},
        {"expect-log \"\"", {"expect-log", ""}},
        {"expect-log \"a \\\"b\\\" c\"", {"expect-log", "a \"b\" c"}},
        {"expect-log \"back\\\\slash\"", {"expect-log", "back\\slash"}},
        {"expect-log \"line\\nbreak\\ttab\"", {"expect-log", "line\nbreak\ttab"}},
        {"expect-log \"# not a comment\" # a comment", {"expect-log", "# not a comment"}},
        {"frame 2# comment right after a word", {"frame", "2"}},
        {"# only a comment", {}},
        {"", {}},
        {"   ", {}},
        {"expect-log 接口：ShowPause()没有实现", {"expect-log", "接口：ShowPause()没有实现"}},
        {"expect-log back\\slash", {"expect-log", "back\\slash"}},  // no escapes outside quotes
        {"call \"QK_BGM Manager/Child\" Play", {"call", "QK_BGM Manager/Child", "Play"}},
        {"frame\r", {"frame"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(tools::splitScenarioLine(c.line, 1), c.words) << c.line;
}

TEST(ScenarioLineSplit, MalformedLinesNameTheProblem) {
    // Each message is a fragment to be found in the full text, so the rest of the wording may
    // change. Columns count from 1: expect-log fills columns 1 to 10, the space is 11, and the
    // quote is 12.
    const std::pair<const char*, const char*> cases[] = {
        {"expect-log \"open", "the quote opened at column 12 is not closed"},
        {"expect-log \"ends with backslash\\", "is not closed"},
        {"expect-log \"bad \\q escape\"", "unknown escape \"\\q\""},
        {"expect-log \"glued\"word", "a quoted word must end at a space"},
        {"expect-log wo\"rd", "a quote inside a word"},
    };
    for (const auto& [line, message] : cases) {
        try {
            (void)tools::splitScenarioLine(line, 7);
            // Reached only when the splitter returned normally, so a malformed line that is
            // accepted fails the test instead of passing silently.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ScenarioSyntaxError& e) {
            // The splitter sees one line and cannot count; it must hand back the number its caller
            // passed in.
            EXPECT_EQ(e.line(), 7);
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << line << " -> " << e.what();
        }
    }
}

TEST(ScenarioText, KeepsLineNumbersOfCommandsOnly) {
    // Seven physical lines, three of them commands: the header is 1, a blank 2, start 3, the
    // indented comment 4, frame 5, a blank 6 and wait 7. The byte order mark must not become part
    // of the first word, CRLF and LF endings may be mixed, and the last line needs no newline.
    const auto lines = tools::parseScenarioText(
        "\xEF\xBB\xBF# header\r\n\r\nstart\r\n  # indented comment\nframe 2\n\nwait 1");
    // Must stop the test on a mismatch, since the lines below index up to element 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].words, Words{"start"});
    EXPECT_EQ(lines[1].number, 5);
    EXPECT_EQ(lines[1].words, (Words{"frame", "2"}));
    EXPECT_EQ(lines[2].number, 7);
    EXPECT_EQ(lines[2].words, (Words{"wait", "1"}));
}

TEST(ScenarioText, RefusesBytesThatAreNotUtf8WithTheirLine) {
    // Three ways to break UTF-8: a lead byte with no continuation, an overlong form of "/", and an
    // encoded surrogate half. Each sits on the second line, so the reported number shows that
    // lines are counted up to the bad bytes.
    for (const char* bad : {"start\nexpect-log \xC3\n", "start\nexpect-log \xC0\xAF\n",
                            "start\nexpect-log \xED\xA0\x80\n"}) {
        try {
            (void)tools::parseScenarioText(bad);
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const ScenarioSyntaxError& e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_NE(std::string(e.what()).find("not UTF-8"), std::string::npos);
        }
    }
}

TEST(ScenarioText, UnreadableFileIsReportedForTheWholeFile) {
    try {
        (void)tools::parseScenarioFile(CARGO_TEST_FIXTURES "/scenario/no_such_file.scn");
        ADD_FAILURE() << "read a file that does not exist";
    } catch (const ScenarioSyntaxError& e) {
        // No line was read, so the error carries 0 instead of a line number.
        EXPECT_EQ(e.line(), 0);
        EXPECT_STREQ(e.what(), "cannot be read");
    }
    // A folder can be opened on some systems although it cannot be read as text; it has to end in
    // the same exception type.
    EXPECT_THROW((void)tools::parseScenarioFile(CARGO_TEST_FIXTURES "/scenario"),
                 ScenarioSyntaxError);
}

// A scenario path that leads to something other than a file is refused at once, saying what it
// is: a FIFO would wait for a writer for ever, a device would never end.
TEST(ScenarioText, SpecialFilesAreRefusedWithWhatTheyAre) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("scenario_special_" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left; mkfifo fails if its path
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.scn");
    ASSERT_EQ(::mkfifo((dir / "fifo.scn").c_str(), 0600), 0);
    // The link leads to a device, so the parser has to judge the target and not the link itself.
    fs::create_symlink("/dev/zero", dir / "zeros.scn");
    const std::pair<const char*, const char*> cases[] = {
        {"folder.scn", "is a folder"},
        {"fifo.scn", "is not a regular file"},
        {"zeros.scn", "is not a regular file"},
    };
    for (const auto& [name, what] : cases) {
        try {
            (void)tools::parseScenarioFile(dir / name);
            ADD_FAILURE() << name;
        } catch (const ScenarioSyntaxError& e) {
            EXPECT_EQ(e.line(), 0);
            EXPECT_STREQ(e.what(), what);
        }
    }
    // Removes the link and not the device behind it, as remove_all does not follow symbolic links.
    fs::remove_all(dir);
}

TEST(ScenarioValues, NumbersAreDecimalOnly) {
    // Exact comparison is sound here because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(tools::parseNumber("3"), 3.0);
    EXPECT_EQ(tools::parseNumber("-1"), -1.0);
    EXPECT_EQ(tools::parseNumber("0.5"), 0.5);
    EXPECT_EQ(tools::parseNumber("-0.25"), -0.25);
    // A decimal point needs digits on both sides, and signs other than a leading minus, exponents,
    // hex, named values and surrounding spaces are all refused.
    for (const char* bad :
         {"", "-", ".5", "5.", "1e3", "+1", "0x10", "inf", "nan", "1,5", " 1", "1 "})
        EXPECT_FALSE(tools::parseNumber(bad).has_value()) << bad;

    EXPECT_EQ(tools::parseInteger("42"), 42);
    EXPECT_EQ(tools::parseInteger("-7"), -7);
    // 2147483648 is one more than a 32-bit int holds, so overflow yields no value instead of
    // wrapping round. "1.0" is refused although it is a whole number.
    for (const char* bad : {"", "1.0", "2147483648", "+3", "3a"})
        EXPECT_FALSE(tools::parseInteger(bad).has_value()) << bad;

    EXPECT_EQ(tools::parseBoolean("true"), true);
    EXPECT_EQ(tools::parseBoolean("false"), false);
    for (const char* bad : {"True", "1", "yes", ""})
        EXPECT_FALSE(tools::parseBoolean(bad).has_value()) << bad;
}

TEST(ScenarioValues, TargetsArePathsOrTags) {
    const auto path = tools::parseTarget("QK_BGM Manager/Child");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->kind, tools::Target::Kind::Path);
    EXPECT_EQ(path->text, "QK_BGM Manager/Child");
    const auto tag = tools::parseTarget("tag:Player");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->kind, tools::Target::Kind::Tag);
    // The text holds the bare tag; spelled() puts the prefix back, giving the form a scenario
    // would use.
    EXPECT_EQ(tag->text, "Player");
    EXPECT_EQ(tag->spelled(), "tag:Player");
    // "A//B", "/A" and "A/" each contain an empty name between or beside slashes, and "tag:" names
    // no tag.
    for (const char* bad : {"", "tag:", "A//B", "/A", "A/"})
        EXPECT_FALSE(tools::parseTarget(bad).has_value()) << bad;
}

TEST(ScenarioValues, DatesAreRealCalendarDatesWithTheirWeekday) {
    const auto start = tools::parseDateTime("2026-01-07", "12:00:00");
    ASSERT_TRUE(start);
    // Weekdays are numbered so that Monday is 1, which makes Wednesday 3.
    EXPECT_EQ(start->weekday, 3);  // Wednesday
    EXPECT_EQ(start->hour, 12);
    const auto leap = tools::parseDateTime("2024-02-29", "23:59:59");
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->weekday, 4);  // Thursday
    EXPECT_EQ(leap->second, 59);
    // 2100 is divisible by 100 but not by 400, so it has no 29 February. Other rows cover fields
    // out of range, a missing leading zero, missing seconds and a wrong separator.
    const std::pair<const char*, const char*> bad[] = {
        {"2026-02-29", "00:00:00"}, {"2100-02-29", "00:00:00"}, {"2026-13-01", "00:00:00"},
        {"2026-04-31", "00:00:00"}, {"2026-1-7", "12:00:00"},   {"2026-01-07", "24:00:00"},
        {"2026-01-07", "12:60:00"}, {"2026-01-07", "12:00"},    {"2026/01/07", "12:00:00"},
        {"2026-01-07", "-1:00:00"},
    };
    for (const auto& [d, t] : bad)
        EXPECT_FALSE(tools::parseDateTime(d, t).has_value()) << d << " " << t;
}

}  // namespace
