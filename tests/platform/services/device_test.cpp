/*
 * Checks calendar arithmetic, the clocks, the seeded random source and the address openers.
 * Expected times are compared as text: at() builds a date without its weekday, the code under test
 * fills in the rest, and show() prints the result with the weekday name, so one string covers
 * every field. Clock and opener tests run inside a TestWorld, whose frames move real time on and
 * whose log collects the refusals.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>

#include "platform/services/address_opener.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/random_source.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

// Fields are stored as given, with no range check, so a test can pass second 60, month 13 or day 0
// and leave the carrying to normalised().
LocalDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.weekday = -1;  // never trusted: always computed
    return t;
}

// The weekday is printed from the field, not worked out here. A result that kept the -1 from at()
// would therefore print Saturday and fail wherever another day is expected.
std::string show(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf + std::string(weekdayName(t.weekday));
}

}  // namespace

// Calendar
// ------------------------------------------------------------------------------------------

TEST(Calendar, WeekdaysOfKnownDates) {
    struct Case {
        int y, m, d;
        const char* name;
    };
    // The dates reach both sides of 1970 and past 2100, a century year without a leap day, so a
    // count of days that goes negative or adds a wrong 29 February shows up.
    const Case cases[] = {
        {1970, 1, 1, "Thursday"}, {2000, 1, 1, "Saturday"},   {2024, 2, 29, "Thursday"},
        {2026, 1, 1, "Thursday"}, {2025, 10, 1, "Wednesday"}, {2019, 1, 1, "Tuesday"},
        {2023, 12, 25, "Monday"}, {2025, 7, 3, "Thursday"},   {2025, 10, 31, "Friday"},
        {2100, 3, 1, "Monday"},   {1899, 12, 31, "Sunday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weekdayName(weekdayOf(c.y, c.m, c.d)), c.name) << c.y << "-" << c.m << "-" << c.d;
    // Numbers outside 0..6 wrap by sevens: 7 names the same day as 0, and -1 the same day as 6.
    EXPECT_EQ(weekdayName(7), "Sunday");
    EXPECT_EQ(weekdayName(-1), "Saturday");
}

TEST(Calendar, FieldsCarryIntoTheNextLargerOne) {
    struct Case {
        LocalDateTime in;
        std::string out;
    };
    // Carrying works in both directions and through several fields at once. In the last case 130 s
    // is 2 min 10 s, 75 + 2 minutes is 1 h 17 min, and so 10:75:130 becomes 11:17:10. Day 0 of
    // March is the last day of February.
    const std::vector<Case> cases = {
        {at(2025, 10, 31, 23, 59, 60), "2025-11-01 00:00:00 Saturday"},
        {at(2025, 12, 31, 23, 59, 60), "2026-01-01 00:00:00 Thursday"},
        {at(2024, 2, 28, 24, 0, 0), "2024-02-29 00:00:00 Thursday"},  // leap year
        {at(2023, 2, 29), "2023-03-01 00:00:00 Wednesday"},
        {at(2100, 2, 29), "2100-03-01 00:00:00 Monday"},   // century: no leap day
        {at(2000, 2, 29), "2000-02-29 00:00:00 Tuesday"},  // 400th year: leap day
        {at(2025, 13, 1), "2026-01-01 00:00:00 Thursday"},
        {at(2025, 1, 1, 0, 0, -1), "2024-12-31 23:59:59 Tuesday"},
        {at(2025, 3, 0), "2025-02-28 00:00:00 Friday"},
        {at(2025, 1, 1, 0, 0, 86400 * 365), "2026-01-01 00:00:00 Thursday"},
        {at(2025, 6, 15, 10, 75, 130), "2025-06-15 11:17:10 Sunday"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(normalised(c.in)), c.out);
    EXPECT_EQ(show(addSeconds(at(2024, 12, 31, 23, 59, 59), 1)), "2025-01-01 00:00:00 Wednesday");
    // 2024 is a leap year, so one second before 1 March falls on the 29th.
    EXPECT_EQ(show(addSeconds(at(2024, 3, 1), -1)), "2024-02-29 23:59:59 Thursday");
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2100, 2), 28);
    EXPECT_EQ(daysInMonth(2025, 4), 30);
    EXPECT_EQ(daysInMonth(2025, 12), 31);
}

// Clocks
// --------------------------------------------------------------------------------------------

TEST(Clocks, SystemClockReadsAConsistentLocalDate) {
    // The real time is unknown here, so only ranges and the agreement between fields are checked.
    // The year check relies on the machine's clock being set.
    const LocalDateTime t = SystemClock().now();
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                t.day <= daysInMonth(t.year, t.month));
    EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
                t.second < 60);
    EXPECT_EQ(t.weekday, weekdayOf(t.year, t.month, t.day));
}

TEST(Clocks, ScriptedClockRunsOnWithRealTime) {
    TestWorld w;
    ScriptedClock clock;
    // The clock adds the real time that has passed in the runtime since set() to the time it was
    // given.
    clock.followTime(&w.rt().time());
    clock.set(at(2025, 12, 31, 23, 59, 58));
    EXPECT_EQ(show(clock.now()), "2025-12-31 23:59:58 Wednesday");
    // Sixty frames make a second, so 59 frames are about 0.98 s. The reading is cut down to whole
    // seconds, not rounded, and stays at 58.
    w.frames(59);
    EXPECT_EQ(show(clock.now()), "2025-12-31 23:59:58 Wednesday");
    w.frames(1);
    EXPECT_EQ(show(clock.now()), "2025-12-31 23:59:59 Wednesday");
    w.rt().setTimeScale(0);  // a paused game does not stop the device's clock
    w.seconds(1);
    EXPECT_EQ(show(clock.now()), "2026-01-01 00:00:00 Thursday");
    // 59 * 60 + 30 is 3570 s, which takes 00:00:00 to 00:59:30.
    clock.advance(59 * 60 + 30);
    EXPECT_EQ(show(clock.now()), "2026-01-01 00:59:30 Thursday");
    // Setting again anchors at the runtime's present real time.
    clock.set(at(2025, 10, 31, 20, 59, 30));
    // Only these 30 s count. Had the time run before the second set() been added too, the reading
    // would be past 21:00:00.
    w.seconds(30);
    EXPECT_EQ(show(clock.now()), "2025-10-31 21:00:00 Friday");
}

TEST(Clocks, ScriptedClockCarriesOverToAFreshRuntime) {
    auto clock =
        std::make_shared<ScriptedClock>(at(2025, 2, 28, 23, 59, 58));  // before any runtime
    auto world = std::make_unique<TestWorld>();
    // Handing the clock to the runtime is enough to make it run: followTime() is not called in
    // this test.
    world->rt().setClock(clock);
    world->frames(90);  // 1.5 s
    EXPECT_EQ(show(clock->now()), "2025-02-28 23:59:59 Friday");
    world.reset();  // the ending runtime lets the clock go, keeping its reading
    EXPECT_EQ(show(clock->now()), "2025-02-28 23:59:59 Friday");
    world = std::make_unique<TestWorld>();
    world->rt().setClock(clock);
    EXPECT_EQ(show(clock->now()), "2025-02-28 23:59:59 Friday");
    // The first world left the clock at 59.5 s, shown as 59. Thirty more frames add 0.5 s and
    // reach midnight; had the fraction been dropped at the handover, the reading would still be
    // 23:59:59.
    world->frames(30);  // the half second already run counts
    EXPECT_EQ(show(clock->now()), "2025-03-01 00:00:00 Saturday");

    // A clock that follows no runtime reads the time it was set to.
    ScriptedClock unbased;
    unbased.set(at(2025, 5, 5, 12, 0, 0));
    // These 120 frames would move a following clock on by two seconds.
    world->frames(120);
    world.reset();
    world = std::make_unique<TestWorld>();
    EXPECT_EQ(show(unbased.now()), "2025-05-05 12:00:00 Monday");
}

TEST(Clocks, RuntimeStartsWithDeviceServices) {
    TestWorld w;
    EXPECT_NE(dynamic_cast<SystemClock*>(&w.rt().clock()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingAddressOpener*>(&w.rt().opener()),
              nullptr);  // headless: opens nothing
    // The upper bound is exclusive, so the draw is one of 3, 4, 5 or 6.
    const int r = w.rt().random().range(3, 7);
    EXPECT_TRUE(r >= 3 && r < 7);
    EXPECT_FALSE(w.rt().opener().open("-x"));  // refused, not started
}

// Random source
// ---------------------------------------------------------------------------------------

TEST(Random, SeededUniformIntegersInRange) {
    // Equal seeds must give equal sequences, and another seed a different one.
    StdRandomSource a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    std::set<int> seen;
    // With 400 draws over five values, each value is all but certain to turn up, and the fixed
    // seeds make the outcome repeatable.
    for (int i = 0; i < 400; ++i) {
        fromA.push_back(a.range(-2, 3));
        fromB.push_back(b.range(-2, 3));
        fromC.push_back(c.range(-2, 3));
        seen.insert(fromA.back());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));  // every value, and never the upper bound
    // An empty or reversed range yields its lower bound instead of failing.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 1), 5);
    // The span here is 2^32 - 1, which does not fit in an int, so the range has to be worked out
    // in a wider or unsigned type.
    const int wide = a.range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

// Address openers
// -------------------------------------------------------------------------------------

TEST(AddressOpeners, RefusalRule) {
    struct Case {
        std::string address;
        std::optional<std::string> reason;
    };
    const std::vector<Case> cases = {
        {"https://example.com/privacy?x=1&y=2", std::nullopt},
        {"mailto:service@example.com", std::nullopt},
        {"market://details?id=some.game", std::nullopt},
        {"https://example.com/a b;$(rm -rf ~)",
         std::nullopt},  // one argument, never a shell: harmless
        {"", "the address is empty"},
        {"-", "it starts with '-'"},
        {"--help", "it starts with '-'"},
        {"https://example.com/\nInjected", "it holds a control character"},
        {std::string("https://a\0b", 11), "it holds a control character"},
        {"https://example.com/\x7f", "it holds a control character"},
        {"\thttps://example.com", "it holds a control character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressRefusal(c.address), c.reason) << addressRefusalLine(c.address, "");
    // Control characters are written as \x and two capital hex digits, so a refused address cannot
    // break the log into extra lines.
    EXPECT_EQ(addressRefusalLine("a\nb\x01", "why"), "open address \"a\\x0Ab\\x01\" refused: why");
}

TEST(AddressOpeners, RecordingOpenerAppliesTheRule) {
    TestWorld w;
    RecordingAddressOpener opener(w.rt().services().log);
    EXPECT_TRUE(opener.open("https://example.com/more"));
    EXPECT_FALSE(opener.open("--version"));
    EXPECT_FALSE(opener.open(""));
    // opened() holds just the accepted address, while requests() holds all three attempts with
    // their outcome.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/more"}));
    ASSERT_EQ(opener.requests().size(), 3u);
    EXPECT_FALSE(opener.requests()[1].accepted);
    EXPECT_EQ(w.logLines(),
              (std::vector<std::string>{"open address \"--version\" refused: it starts with '-'",
                                        "open address \"\" refused: the address is empty"}));
}

TEST(AddressOpeners, DesktopOpenerRefusesBeforeStartingAnything) {
    // The program does not exist, so even an accepted address starts no process here.
    TestWorld w;
    DesktopAddressOpener opener(w.rt().services().log, "/nonexistent/opener-program");
    EXPECT_FALSE(opener.open("-oProxyCommand=evil"));
    EXPECT_FALSE(opener.open("https://example.com/\r\n"));
    EXPECT_FALSE(opener.open("https://example.com/"));
    // The first two lines come from the refusal rule, before any start is tried. Only the third
    // address gets as far as the program.
    const auto lines = w.logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "open address \"-oProxyCommand=evil\" refused: it starts with '-'");
    EXPECT_EQ(
        lines[1],
        "open address \"https://example.com/\\x0D\\x0A\" refused: it holds a control character");
    EXPECT_EQ(
        lines[2],
        "open address: cannot start \"/nonexistent/opener-program\": No such file or directory");
}

TEST(AddressOpeners, DesktopOpenerSaysWhyItsProgramCannotStart) {
    // Found along PATH or named by a path; missing, or there and not a program.
    const struct {
        const char* program;
        const char* reason;
    } cases[] = {{"no-such-opener-program", "No such file or directory"},
                 {"/", "Permission denied"},
                 {"", "No such file or directory"}};
    for (const auto& c : cases) {
        TestWorld w;
        DesktopAddressOpener opener(w.rt().services().log, c.program);
        EXPECT_FALSE(opener.open("https://example.com/")) << c.program;
        EXPECT_EQ(w.logLines(), (std::vector<std::string>{"open address: cannot start \"" +
                                                          std::string(c.program) + "\": " +
                                                          c.reason}));
    }
}
