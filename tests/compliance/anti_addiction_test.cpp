/*
 * Drives the play-time limiter for minors through a scripted host and a scripted clock and judges
 * it by its log lines, host calls and panels. A test sets the clock, adds the limiter to an object
 * named "AntiAddiction" and runs one frame so that it starts; a host answer sent to that name then
 * triggers a check of the date and, if the date passes, of the hour. A permitted check schedules
 * another about a minute later, while a refused one shows a panel and ends the chain. The
 * limiter's Instance is static, so several tests also follow it across duplicates, scene loads and
 * runtimes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compliance/anti_addiction.hpp"
#include "compliance/compliance_classes.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using compliance::Anti_addiction;

namespace compliance {
/// Reaches the limiter's private sequence, which nothing in the game starts.
struct AntiAddictionAccess {
    static void startIsGameTimeInvoke(Anti_addiction& a) {
        a.startSequence("isGameTimeInvoke", a.isGameTimeInvoke());
    }
};
}  // namespace compliance

namespace {

// The limiter writes this line once at the start of each check the tests provoke through an answer
// or a timer, so counting it counts checks, whatever their verdict.
const std::string kMinor = "用户为未成年人，检测是否为未成年人游戏时间";
// This text is the tail of kNotPlayPeriod, which in turn is the head of kBlocked. Compare whole
// lines, because a substring search for one of the three would also hit the others.
const std::string kPlayPeriod = "未成年人游玩时间段";
const std::string kNotPlayPeriod = "非未成年人游玩时间段";
const std::string kBlocked = "非未成年人游玩时间段，游戏将退出";

// Builds a reading from six plain numbers. The weekday is not set here; the decision table checks
// that the clock's reading carries the expected one.
LocalDateTime at(int year, int month, int day, int hour, int minute, int second) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return normalised(t);
}

/// A limiter on its own object with its two inactive panels, a scripted clock and host.
class Limiter : public ::testing::Test {
protected:
    // The host and the clock go in before a limiter exists, because its first frame already reads
    // the time and calls the host. Both panels begin inactive, so a panel found active later was
    // switched on during the test.
    Limiter() {
        compliance::registerComplianceClasses();
        w.rt().setHost(host);
        w.rt().setClock(clock);
        notRealNamePanel = &w.rt().createObject("NotRealNamePanel");
        notAdultPanel = &w.rt().createObject("NotAdultPanel");
        notRealNamePanel->setActive(false);
        notAdultPanel->setActive(false);
    }

    /// Sets the clock, places the limiter and runs the frame in which it starts.
    Anti_addiction& startAt(const LocalDateTime& t) {
        // The clock has to be right before the frame below, since starting logs the hour and the
        // weekday.
        clock->set(t);
        // The name matters: hostSays addresses its answers to "AntiAddiction", not to this
        // pointer.
        limiterObject = &w.rt().createObject("AntiAddiction");
        Anti_addiction& a = limiterObject->addComponent<Anti_addiction>();
        // The panels can still be assigned after addComponent because the start, and any check,
        // comes in a later frame.
        a.notRealNamePanel = notRealNamePanel;
        a.notAdultPanel = notAdultPanel;
        w.frames(1);
        return a;
    }

    /// The host's answer, delivered before the next frame, and that frame.
    void hostSays(const std::string& method, std::optional<std::string> value = std::nullopt) {
        host->answer(w.rt(), "AntiAddiction", method, std::move(value));
        w.frames(1);
    }

    // Counts since the log was last cleared, so tests that never clear it see a running total.
    [[nodiscard]] long checks() const {
        const auto lines = w.logLines();
        return std::count(lines.begin(), lines.end(), kMinor);
    }

    TestWorld w;
    std::shared_ptr<ScriptedNativeHost> host = std::make_shared<ScriptedNativeHost>();
    std::shared_ptr<ScriptedClock> clock = std::make_shared<ScriptedClock>();
    // Plain pointers to objects the runtime created; the fixture does not delete them.
    // limiterObject stays null until startAt has run.
    SceneObject* notRealNamePanel = nullptr;
    SceneObject* notAdultPanel = nullptr;
    SceneObject* limiterObject = nullptr;
};

TEST_F(Limiter, StartLogsHourAndWeekdayThenAsksForRealNameSilently) {
    // Has to precede startAt, because the request for "RealName" goes out in the limiter's first
    // frame.
    host->setImplemented("RealName", false);  // a failing call writes nothing
    startAt(at(2026, 1, 7, 9, 5, 0));
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{"9", "Wednesday"}));
    ASSERT_EQ(host->methods(), (std::vector<std::string>{"RealName"}));
    EXPECT_TRUE(host->calls()[0].args.empty());
    // Two minutes would cover two re-check periods, so a timer started without an answer from the
    // host would show up here as extra lines.
    w.seconds(120);  // an adult: the host answers nothing and the limiter does nothing more
    EXPECT_EQ(w.logLines().size(), 2u);
    EXPECT_EQ(host->calls().size(), 1u);
}

TEST(LimiterDecision, OverDatesAndTimes) {
    // BlockedByDay takes precedence: the date is tested first, and a refused date ends the check
    // before the hour is looked at.
    enum class Verdict { Plays, BlockedByHour, BlockedByDay };
    struct Case {
        LocalDateTime when;
        const char* weekday;  // guards the table's dates
        Verdict verdict;
    };
    // The rows fix the edges of the rule. The hour runs from 20:00:00 up to but not including
    // 21:00:00, so 20:59:59 plays and 21:00:00 does not. The Friday, Saturday and Sunday rows pass
    // the date test; other weekdays pass only on particular dates, as 8 October 2025 does and 9
    // October does not. The row for 3 July 2025 at 10:00 fails on both counts and must be reported
    // as blocked by day.
    const std::vector<Case> cases = {
        {at(2026, 1, 9, 20, 0, 0), "Friday", Verdict::Plays},
        {at(2026, 1, 9, 19, 59, 59), "Friday", Verdict::BlockedByHour},
        {at(2026, 1, 10, 21, 0, 0), "Saturday", Verdict::BlockedByHour},
        {at(2026, 1, 11, 20, 59, 59), "Sunday", Verdict::Plays},
        {at(2025, 10, 1, 20, 30, 0), "Wednesday", Verdict::Plays},
        {at(2025, 10, 8, 20, 30, 0), "Wednesday", Verdict::Plays},
        {at(2025, 10, 9, 20, 30, 0), "Thursday", Verdict::BlockedByDay},
        {at(2030, 1, 1, 20, 10, 0), "Tuesday", Verdict::Plays},
        {at(2030, 1, 2, 20, 10, 0), "Wednesday", Verdict::BlockedByDay},
        {at(2028, 12, 25, 20, 10, 0), "Monday", Verdict::BlockedByDay},
        {at(2025, 7, 3, 10, 0, 0), "Thursday", Verdict::BlockedByDay},
        {at(2025, 7, 3, 20, 5, 9), "Thursday", Verdict::BlockedByDay},
    };
    for (const Case& c : cases) {
        // A world for each row keeps a re-check left pending by a permitted row from running
        // during the next one.
        TestWorld world;
        auto host = std::make_shared<ScriptedNativeHost>();
        auto clock = std::make_shared<ScriptedClock>(c.when);
        world.rt().setHost(host);
        world.rt().setClock(clock);
        SceneObject& panel = world.rt().createObject("NotAdultPanel");
        panel.setActive(false);
        Anti_addiction& a = world.rt().createObject("AntiAddiction").addComponent<Anti_addiction>();
        a.notAdultPanel = &panel;
        world.frames(1);
        // Drops the hour and weekday written at the start, so that the comparison below sees only
        // the check.
        world.log->clear();

        const LocalDateTime t = clock->now();
        SCOPED_TRACE(std::string(c.weekday) + " " + std::to_string(t.year) + "-" +
                     std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
                     std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
                     std::to_string(t.second));
        // A mistyped date stops the test here instead of looking like a wrong verdict from the
        // limiter.
        ASSERT_EQ(weekdayName(t.weekday), c.weekday);

        host->answer(world.rt(), "AntiAddiction", "notAdult");
        world.frames(1);

        // The lines in the order the check writes them. For 1 October 2025 at 20:30:00 they are
        // kMinor, "1", "month:10days:1", the time line with 20h30m0s, and kPlayPeriod.
        std::vector<std::string> expected = {
            kMinor, std::to_string(t.day),
            "month:" + std::to_string(t.month) + "days:" + std::to_string(t.day)};
        // The time line comes from the hour test, so its absence proves that a refused date
        // skipped that test.
        if (c.verdict != Verdict::BlockedByDay)
            expected.push_back("当前时间为：" + std::to_string(t.hour) + "h" +
                               std::to_string(t.minute) + "m" + std::to_string(t.second) + "s");
        if (c.verdict == Verdict::Plays) expected.push_back(kPlayPeriod);
        if (c.verdict == Verdict::BlockedByHour) expected.push_back(kNotPlayPeriod);
        if (c.verdict != Verdict::Plays) expected.push_back(kBlocked);
        EXPECT_EQ(world.logLines(), expected);
        EXPECT_EQ(panel.activeSelf(), c.verdict != Verdict::Plays);

        // A permitted check leaves exactly one re-check pending; a blocked one leaves none.
        world.log->clear();
        // 61 seconds is enough for one re-check and too short for a second. The row at 20:59:59 is
        // blocked when its re-check comes, yet still counts 1, since kMinor is written before the
        // verdict.
        world.seconds(61);
        const auto lines = world.logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kMinor),
                  c.verdict == Verdict::Plays ? 1 : 0);
    }
}

TEST_F(Limiter, TheTimeLineWritesNumbersWithoutLeadingZeros) {
    // 20:05:09 must give "20h5m9s", not "20h05m09s". The two tests are called directly here, which
    // is why no kMinor line precedes their output.
    Anti_addiction& a = startAt(at(2026, 1, 9, 20, 5, 9));
    w.log->clear();
    EXPECT_TRUE(a.isGameTime());
    EXPECT_TRUE(a.isHoliday());
    EXPECT_EQ(w.logLines(),
              (std::vector<std::string>{"当前时间为：20h5m9s", kPlayPeriod, "9", "month:1days:9"}));
}

TEST_F(Limiter, ReCheckAfterNineOClockShowsTheMinorPanel) {
    startAt(at(2026, 1, 11, 20, 59, 30));  // Sunday
    hostSays("notAdult");
    EXPECT_FALSE(notAdultPanel->activeSelf());
    EXPECT_EQ(checks(), 1);

    // 20:59:30 plus 58 seconds is still before nine o'clock and before the re-check is due.
    w.seconds(58);
    EXPECT_EQ(checks(), 1);
    EXPECT_FALSE(notAdultPanel->activeSelf());

    w.seconds(3);  // the re-check, about a minute later: now past 21:00:00
    EXPECT_EQ(checks(), 2);
    EXPECT_TRUE(notAdultPanel->activeSelf());
    const auto lines = w.logLines();
    // Keeps the index size() - 3 below from wrapping round when the log is shorter than expected.
    ASSERT_GE(lines.size(), 3u);
    // Searching from position 0 only makes this a prefix test. The seconds are left out because
    // they depend on the frame in which the re-check lands.
    EXPECT_EQ(lines[lines.size() - 3].rfind("当前时间为：21h0m", 0), 0u) << lines[lines.size() - 3];
    EXPECT_EQ(lines[lines.size() - 2], kNotPlayPeriod);
    EXPECT_EQ(lines.back(), kBlocked);

    // Three more periods: a blocked check that still scheduled a successor would raise the count.
    w.seconds(180);  // no further run once blocked
    EXPECT_EQ(checks(), 2);
    EXPECT_FALSE(notRealNamePanel->activeSelf());
}

TEST_F(Limiter, ReCheckStandsStillWhileTheTimeScaleIsZero) {
    startAt(at(2026, 1, 9, 20, 0, 0));
    hostSays("notAdult");
    w.rt().setTimeScale(0);
    // Five minutes pass without a check because the re-check waits in scaled time. Starting at
    // 20:00:00 leaves the later re-check well inside the permitted hour, so the panel must stay
    // hidden.
    w.seconds(300);
    EXPECT_EQ(checks(), 1);
    w.rt().setTimeScale(1);
    w.seconds(61);
    EXPECT_EQ(checks(), 2);
    EXPECT_FALSE(notAdultPanel->activeSelf());
}

TEST_F(Limiter, EachPermittedAnswerStartsItsOwnChainOfChecks) {
    startAt(at(2026, 1, 9, 20, 0, 0));
    hostSays("notAdult");
    // The second answer neither replaces nor cancels the pending re-check of the first, and its
    // value has no effect. From here the count grows by two a minute, 2, 4, 6, where a shared
    // timer would give 2, 3, 4.
    hostSays("notAdult", "ignored");
    EXPECT_EQ(checks(), 2);
    w.seconds(61);
    EXPECT_EQ(checks(), 4);
    w.seconds(60);
    EXPECT_EQ(checks(), 6);
}

TEST_F(Limiter, NotRealNameShowsItsPanelAndNothingElse) {
    startAt(at(2026, 1, 7, 12, 0, 0));
    w.log->clear();
    // Forgets the "RealName" request of the start, so that an empty call list at the end means the
    // answer itself asked nothing of the host.
    host->clearCalls();
    hostSays("notRealName", "whatever the host sends");
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{"未实名认证，游戏将退出"}));
    EXPECT_TRUE(notRealNamePanel->activeSelf());
    EXPECT_FALSE(notAdultPanel->activeSelf());
    w.seconds(120);  // no timer, no pause, no quit
    EXPECT_EQ(w.logLines().size(), 1u);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(Limiter, UnityExitAsksTheHostAndIgnoresAFailureSilently) {
    startAt(at(2026, 1, 7, 12, 0, 0));
    w.log->clear();
    host->clearCalls();
    EXPECT_EQ(w.rt().callMethod(*limiterObject->getComponent<Anti_addiction>(), "UnityExit"),
              CallStatus::Done);
    // The host records a call even when it fails, so both attempts are counted below. The caller
    // gets Done either way and no line is logged.
    host->setImplemented("UnityExit", false);
    EXPECT_EQ(w.rt().callMethod(*limiterObject->getComponent<Anti_addiction>(), "UnityExit"),
              CallStatus::Done);
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_TRUE(host->calls()[0].succeeded);
    EXPECT_FALSE(host->calls()[1].succeeded);
    EXPECT_TRUE(host->calls()[1].args.empty());
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(Limiter, APanelTheSceneLeftEmptyIsReportedNotFollowed) {
    Anti_addiction& a = startAt(at(2026, 1, 7, 12, 0, 0));
    // 7 January 2026 is a Wednesday, so the check is refused and really reaches the emptied panel
    // field. The refusal is logged first and the error naming the field comes after it.
    a.notAdultPanel.reset();
    w.log->clear();
    hostSays("notAdult");
    const auto& lines = w.log->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, LogLevel::Error);
    EXPECT_NE(lines.back().text.find("notAdultPanel"), std::string::npos);
    EXPECT_EQ(lines[lines.size() - 2].text, kBlocked);
}

TEST_F(Limiter, ASecondLimiterDestroysItsObjectAndTheFirstStaysInCharge) {
    Anti_addiction& first = startAt(at(2026, 1, 7, 12, 0, 0));
    EXPECT_EQ(Anti_addiction::Instance.get(), &first);
    EXPECT_EQ(limiterObject->scene(), &w.rt().survivorScene());

    SceneObject& other = w.rt().createObject("AntiAddiction2");
    SceneObject& child = w.rt().createObject("Child", &other);
    // Handles are taken before the second limiter is added because the references are of no use
    // once the objects are gone; resolve then gives null for both.
    const ObjectHandle otherHandle = other.handle();
    const ObjectHandle childHandle = child.handle();
    other.addComponent<Anti_addiction>();
    w.frames(1);
    EXPECT_EQ(w.rt().resolve(otherHandle), nullptr);
    EXPECT_EQ(w.rt().resolve(childHandle), nullptr);
    EXPECT_EQ(Anti_addiction::Instance.get(), &first);
    EXPECT_EQ(host->countOf("RealName"), 1u);  // the second never started
}

TEST_F(Limiter, TheRealTimeSequenceChecksOnceEvenWhileTheGameStandsStill) {
    Anti_addiction& a = startAt(at(2026, 1, 9, 20, 0, 0));
    w.rt().setTimeScale(0);
    // This sequence waits in real time, so it runs at time scale 0. The re-check it causes waits
    // in scaled time and makes no progress until the scale is 1 again. A sequence that repeated
    // itself would bring the final count above 2.
    compliance::AntiAddictionAccess::startIsGameTimeInvoke(a);
    w.seconds(59);
    EXPECT_EQ(checks(), 0);
    w.seconds(2);
    EXPECT_EQ(checks(), 1);
    w.rt().setTimeScale(1);
    w.seconds(61);  // that check scheduled its own scaled re-check, which now runs
    EXPECT_EQ(checks(), 2);
}

/// A device clock one second further on at every reading, so a line that reuses one reading for
/// several of its numbers shows it.
class SteppingClock final : public DeviceClock {
public:
    void set(const LocalDateTime& t) { next_ = normalised(t); }
    [[nodiscard]] LocalDateTime now() const override {
        // The copy is taken before stepping, so the first reading after set is exactly the time
        // that was set.
        const LocalDateTime t = next_;
        next_ = addSeconds(next_, 1);
        return t;
    }

private:
    // Mutable because now() is const in the interface, yet each reading has to move the time on.
    mutable LocalDateTime next_;
};

TEST(LimiterClockReadings, EachNumberAndEachVerdictReadsTheClockAfresh) {
    compliance::registerComplianceClasses();
    TestWorld w;
    auto clock = std::make_shared<SteppingClock>();
    w.rt().setHost(std::make_shared<ScriptedNativeHost>());
    w.rt().setClock(clock);

    // Start-up: the hour before midnight, the weekday of the next reading, after it.
    clock->set(at(2026, 1, 11, 23, 59, 59));  // Sunday
    Anti_addiction& a = w.rt().createObject("AntiAddiction").addComponent<Anti_addiction>();
    w.frames(1);
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{"23", "Monday"}));

    struct Case {
        LocalDateTime first;  ///< the first reading of the call
        bool holiday;         ///< isHoliday() or, when false here, isGameTime() is run
        bool result;
        std::vector<std::string> lines;
    };
    // For the second row the readings are 20:59:58 for the hour, 20:59:59 for the minute, 21:00:00
    // for the second and 21:00:01 for the verdict. Merging or reordering readings in the limiter
    // changes these lines.
    const std::vector<Case> cases = {
        // The day line reads Thursday the 8th; the weekday, one reading later, is a Friday.
        {at(2026, 1, 8, 23, 59, 59), true, true, {"8", "month:1days:9"}},
        // Hour 20, then minute and second past nine o'clock; the verdict reads 21.
        {at(2026, 1, 9, 20, 59, 58), false, false, {"当前时间为：20h59m0s", kNotPlayPeriod}},
        // Hour 19, then minute and second of 20:00; the verdict reads 20.
        {at(2026, 1, 9, 19, 59, 59), false, true, {"当前时间为：19h0m1s", kPlayPeriod}},
    };
    for (const Case& c : cases) {
        w.log->clear();
        clock->set(c.first);
        // Only the chosen method runs, so the other one uses up no readings.
        EXPECT_EQ(c.holiday ? a.isHoliday() : a.isGameTime(), c.result);
        EXPECT_EQ(w.logLines(), c.lines);
    }
}

TEST(LimiterAcrossScenes, ThePlacedLimiterOfAReloadedSceneGivesWayAndTheChecksGoOn) {
    compliance::registerComplianceClasses();
    TestWorld w;
    auto host = std::make_shared<ScriptedNativeHost>();
    auto clock = std::make_shared<ScriptedClock>(at(2026, 1, 11, 20, 59, 30));  // Sunday
    w.rt().setHost(host);
    w.rt().setClock(clock);
    const std::string room = CARGO_TEST_FIXTURES "/scenario/limiter_room.json";
    ASSERT_TRUE(w.rt().loadSceneFileNow(room)) << ::testing::PrintToString(w.logLines());
    w.frames(1);
    ASSERT_TRUE(Anti_addiction::Instance);
    // A handle identifies the component across the reload without depending on a pointer staying
    // valid.
    const ComponentHandle first = Anti_addiction::Instance.handle();
    host->answer(w.rt(), "AntiAddiction", "notAdult");
    w.frames(1);

    // The same scene again: its own limiter is a second one and removes its whole object.
    ASSERT_TRUE(w.rt().loadSceneFileNow(room));
    w.frames(1);
    ASSERT_EQ(Anti_addiction::Instance.handle(), first);
    int limiters = 0;
    w.rt().forEachObject([&limiters](SceneObject& o, bool) {
        if (o.name() == "AntiAddiction") ++limiters;
    });
    EXPECT_EQ(limiters, 1);
    EXPECT_EQ(host->countOf("RealName"), 1u);

    // The surviving limiter's pending check, past 21:00:00, shows its own panel.
    w.seconds(61);
    // The panel is reached through the limiter's own field, so a non-null result also shows that
    // it outlived the scene it was loaded with.
    const SceneObject* panel = Anti_addiction::Instance->notAdultPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(w.logLines().back(), kBlocked);
}

TEST(LimiterStatics, EachRuntimeStartsWithoutALimiter) {
    compliance::registerComplianceClasses();
    {
        TestWorld w;
        w.rt().setHost(std::make_shared<ScriptedNativeHost>());
        w.rt().createObject("AntiAddiction").addComponent<Anti_addiction>();
        // No frame has run yet, so Instance is set while the component is being added, not at its
        // start.
        EXPECT_TRUE(Anti_addiction::Instance);
    }
    // The first world ended with the block above. Being static, Instance would still be set here
    // if it were not cleared between runtimes.
    TestWorld w;
    EXPECT_FALSE(Anti_addiction::Instance);
}

}  // namespace
