/*
 * Drives the desktop host directly, with a recording queue in place of a game, and checks its
 * cards, answers, traffic list and settings. Calls go in through call(), time passes only through
 * advance(), and answers come out as messages on the attached queue. Ads and videos share one line
 * of cards in which the front card alone runs its clock, while service and real-name calls bypass
 * it. The traffic list and the log record what happened, including calls the host refuses. The
 * last test loads settings files and checks that a bad one falls back to the defaults.
 */
#include "app/desktop/desktop_host.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "app/desktop/desktop_host_settings.hpp"
#include "tools/temporary_folder.hpp"
#include "platform/core/log.hpp"
#include "platform/services/address_opener.hpp"

namespace {

using app::DesktopHost;
using app::PlayerKind;

// One answer as the host queued it. An absent value means the method is called without an
// argument, which differs from an empty string: notAdult comes with nullopt, while a reward may
// carry "".
struct Message {
    std::string object, method;
    std::optional<std::string> value;
    // Lets whole message lists be compared at once, order and count included.
    bool operator==(const Message&) const = default;
};

// Keeps messages in the order they were queued and delivers them to nobody, so a test sees exactly
// what the host sent.
class RecordingQueue final : public platform::MessageQueue {
public:
    void queueMessage(std::string objectName, std::string method,
                      std::optional<std::string> value) override {
        messages.push_back({std::move(objectName), std::move(method), std::move(value)});
    }
    std::vector<Message> messages;
};

/// The desktop host with its answers, log and opened addresses kept, stepped at 1/60 s.
struct HostRun {
    // Members are built in the order they are declared: the log before the opener that takes it,
    // and both before the host. The queue also comes before the host, so it is destroyed after the
    // host that was attached to it.
    explicit HostRun(app::DesktopHostSettings settings = {},
                     std::optional<PlayerKind> player = std::nullopt)
        : log(std::make_shared<platform::Log>()),
          sink(std::make_shared<platform::MemoryLogSink>()),
          opener(std::make_shared<platform::RecordingAddressOpener>(log)),
          host(std::move(settings), player, log, opener) {
        // Added once the host exists, so the sink holds what is logged from here on and nothing
        // from construction.
        log->addSink(sink);
        host.attach(queue);
    }
    void call(std::string_view method, std::initializer_list<std::string_view> args = {}) {
        // The span points into the caller's braced list, which lives until the end of the calling
        // statement, long enough for this call.
        host.call(method, std::span<const std::string_view>(args.begin(), args.size()));
    }
    void seconds(double s) {
        // Rounds to whole steps: 0.3 s is 18 and 4.9 s is 294, even when the product lands just
        // under the whole number.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) host.advance(1.0 / 60);
    }
    std::shared_ptr<platform::Log> log;
    std::shared_ptr<platform::MemoryLogSink> sink;
    std::shared_ptr<platform::RecordingAddressOpener> opener;
    RecordingQueue queue;
    DesktopHost host;
};

TEST(DesktopHost, EveryAdMethodShowsACardThatClosesAfterOneSecond) {
    // A new host for each name, so no card from the previous method is left in front.
    for (const char* method :
         {"ShowADOnPlay",  "ShowADOnAnyWhere",  "ShowTestNative",  "ShowOPPO",
          "ShowVIVO",      "ShowADOnFinish",    "ShowTestChaPing", "ShowTestTable",
          "ShowOV",        "ShowADOnSelectCar", "ShowADOnStart",   "ShowADOnSetting",
          "ShowADOnPause", "ShowADOnBack",      "Show233",         "ShowSanXing",
          "ShowAD",        "ShowPause",         "ShowNext",        "ShowStart",
          "ShowMore"}) {
        SCOPED_TRACE(method);
        HostRun run;
        run.call(method);
        ASSERT_NE(run.host.current(), nullptr);
        EXPECT_EQ(run.host.current()->method, method);
        EXPECT_TRUE(run.host.overlayShown());
        run.seconds(0.5);
        // A refused close leaves the card where it is; after 30 more steps the same call succeeds.
        EXPECT_FALSE(run.host.close()) << "the close control waits a second";
        run.seconds(0.5);
        EXPECT_TRUE(run.host.close());
        EXPECT_EQ(run.host.current(), nullptr);
        EXPECT_TRUE(run.queue.messages.empty()) << "an ad is not answered";
    }
}

TEST(DesktopHost, AdsAskedWhileOneShowsWaitBehindItInOrder) {
    HostRun run;
    run.call("ShowStart");
    // The first card has 18 steps here and 48 more below, 1.1 s in all, so it can be closed while
    // the two behind it have not yet been on screen.
    run.seconds(0.3);
    run.call("ShowOPPO");
    run.call("ShowVIVO");
    EXPECT_EQ(run.host.waiting(), 2u);
    run.seconds(0.8);
    ASSERT_TRUE(run.host.close());
    // Closing moves the next card up at once, without another advance, and takes it out of the
    // waiting count.
    EXPECT_EQ(run.host.current()->method, "ShowOPPO");
    EXPECT_EQ(run.host.waiting(), 1u);
    EXPECT_FALSE(run.host.close()) << "the next card's second starts when it comes on screen";
    run.seconds(1);
    ASSERT_TRUE(run.host.close());
    run.seconds(1);
    ASSERT_TRUE(run.host.close());
    EXPECT_FALSE(run.host.overlayShown());
}

TEST(DesktopHost, RewardVideoAnswersOnceAfterFiveSecondsOfRealTime) {
    HostRun run;
    run.call("ShowVideo", {"QK_RewardManager", "RewardCallBack", "v"});
    // 294 steps stop just short of five seconds and the 12 below pass it at 5.1 s. The margin on
    // both sides keeps the test from depending on how sums of 1/60 round.
    run.seconds(4.9);
    EXPECT_TRUE(run.queue.messages.empty());
    EXPECT_GT(run.host.videoSecondsLeft(), 0.0);
    run.seconds(0.2);
    const std::vector<Message> once{{"QK_RewardManager", "RewardCallBack", "v"}};
    EXPECT_EQ(run.queue.messages, once);
    EXPECT_EQ(run.host.current(), nullptr) << "the video ends with its answer";
    // Time goes on well past the end, so a video that was not removed after its answer would
    // answer again.
    run.seconds(10);
    EXPECT_EQ(run.queue.messages, once) << "never two answers";
}

TEST(DesktopHost, RewardVideoClosedEarlyGivesNothing) {
    HostRun run;
    run.call("ShowVideo", {"QK_RewardManager", "RewardCallBack", ""});
    // Past the one-second wait but half a second before the reward, so closing is allowed and
    // forfeits it.
    run.seconds(4.5);
    EXPECT_TRUE(run.host.canClose());
    EXPECT_TRUE(run.host.close());
    // Long enough for the five seconds to run out had the closed video kept counting.
    run.seconds(10);
    EXPECT_TRUE(run.queue.messages.empty());
    EXPECT_NE(run.host.traffic().back().outcome.find("no reward"), std::string::npos);
}

TEST(DesktopHost, RewardVideoWaitingBehindAnAdCountsFromItsOwnStart) {
    HostRun run;
    run.call("ShowNext");
    run.call("ShowVideo", {"QK_RewardManager", "RewardCallBack", ""});
    // The video spends these three seconds behind the ad. Counted from the request it would be at
    // 7.9 s after the next wait and have answered already; counted from its own start it is at 4.9
    // s and still silent.
    run.seconds(3);
    ASSERT_TRUE(run.host.close());
    run.seconds(4.9);
    EXPECT_TRUE(run.queue.messages.empty());
    run.seconds(0.2);
    EXPECT_EQ(run.queue.messages.size(), 1u);
}

TEST(DesktopHost, RealNameAnswersByPlayerKind) {
    // An adult gets no message at all, since the limiter has nothing to act on. The other two
    // kinds differ in the method called and pass no argument.
    const std::vector<std::tuple<PlayerKind, std::vector<Message>>> cases = {
        {PlayerKind::Adult, {}},
        {PlayerKind::Minor, {{"Limiter", "notAdult", std::nullopt}}},
        {PlayerKind::Unregistered, {{"Limiter", "notRealName", std::nullopt}}},
    };
    app::DesktopHostSettings settings;
    // The name of the object that receives the answer; it appears as the first field of the
    // expected messages.
    settings.limiterObject = "Limiter";
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        // With a kind given, the answer is queued inside the call itself, so no time has to pass
        // and no dialog opens.
        HostRun given(settings, kind);  // --player: answered without asking
        given.call("RealName");
        EXPECT_FALSE(given.host.realNameAsked());
        EXPECT_EQ(given.queue.messages, expected);

        HostRun asked(settings);  // the dialog: nothing until the player chooses
        asked.call("RealName");
        EXPECT_TRUE(asked.host.realNameAsked());
        EXPECT_TRUE(asked.host.overlayShown());
        EXPECT_TRUE(asked.queue.messages.empty());
        asked.host.answerRealName(kind);
        // The expected list below holds at most one message, so a repeated answer would show up
        // there.
        asked.host.answerRealName(kind);  // a second choice with no question open does nothing
        EXPECT_FALSE(asked.host.realNameAsked());
        EXPECT_EQ(asked.queue.messages, expected);
    }
}

TEST(DesktopHost, PlayerOptionWords) {
    EXPECT_EQ(app::parsePlayerKind("adult"), PlayerKind::Adult);
    EXPECT_EQ(app::parsePlayerKind("minor"), PlayerKind::Minor);
    EXPECT_EQ(app::parsePlayerKind("unregistered"), PlayerKind::Unregistered);
    // The words are matched with their case, and anything else gives no kind rather than a default
    // one.
    EXPECT_EQ(app::parsePlayerKind("Adult"), std::nullopt);
}

TEST(DesktopHost, ServiceEntriesAnsweredAtOnceFromTheSettings) {
    struct Case {
        const char* name;
        app::DesktopHostSettings settings;
        std::vector<Message> expected;
    };
    // The email setting is sent on as it stands, so "-1" is simply another text. The two flags are
    // translated: true is sent as "1" and false as "-1".
    app::DesktopHostSettings hidden;
    hidden.email = "-1";
    hidden.moreGame = false;
    hidden.policy = false;
    const std::vector<Case> cases = {
        {"defaults",
         {},
         {{"QK_EmailManager", "setEmail", "cargo-service"},
          {"QK_MoreGameManager", "setMoreGame", "1"},
          {"QK_PolicyManager", "setPolicy", "1"}}},
        {"hidden",
         hidden,
         {{"QK_EmailManager", "setEmail", "-1"},
          {"QK_MoreGameManager", "setMoreGame", "-1"},
          {"QK_PolicyManager", "setPolicy", "-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRun run(c.settings);
        // The first two arguments name the object and method to answer. The third is the caller's
        // own value and does not come back: "1234567890" goes in and the settings' email comes
        // out.
        run.call("SetEmail", {"QK_EmailManager", "setEmail", "1234567890"});
        run.call("SetMoreGame", {"QK_MoreGameManager", "setMoreGame", "1"});
        run.call("SetPolicy", {"QK_PolicyManager", "setPolicy", "1"});
        // No time was advanced, so all three answers were queued during their calls, in call
        // order.
        EXPECT_EQ(run.queue.messages, c.expected);
        EXPECT_FALSE(run.host.overlayShown());
    }
}

TEST(DesktopHost, ServicePagesOpenTheSettingsAddressesAndExitAsksToQuit) {
    app::DesktopHostSettings settings;
    settings.moreGameAddress = "https://example.org/games";
    settings.policyAddress = "-rf";  // refused by the opener
    HostRun run(settings);
    run.call("MoreGame");
    run.call("Policy");
    // Both pages were asked for, but the refused address is absent here, and the traffic line
    // below tells that it was not opened.
    EXPECT_EQ(run.opener->opened(), std::vector<std::string>{"https://example.org/games"});
    EXPECT_NE(run.host.traffic().back().outcome.find("not opened"), std::string::npos);
    EXPECT_FALSE(run.host.quitRequested());
    run.call("UnityExit");
    // The host only raises a flag; ending the program is left to whoever reads it.
    EXPECT_TRUE(run.host.quitRequested());
}

TEST(DesktopHost, OtherMethodsAreMissingAndListedAsUnanswered) {
    // A method is recognised by its name together with its arguments: ShowStart alone shows a
    // card, but ShowStart with one argument is missing.
    const std::vector<std::pair<const char*, std::vector<std::string_view>>> cases = {
        {"ShowBanner", {}},
        {"CustomMethod", {"QK_ADManager", "Done", "x"}},
        {"ShowStart", {"QK_ADManager"}},  // a known method in a form the host lacks
        {"ShowVideo", {"QK_RewardManager"}},
        {"SetEmail", {}},
    };
    for (const auto& [method, args] : cases) {
        SCOPED_TRACE(method);
        HostRun run;
        // Goes to the host directly because the arguments are a vector here, while HostRun's call
        // takes a braced list. The call must be recorded before the exception leaves, as the next
        // lines read it.
        EXPECT_THROW(run.host.call(method, args), platform::HostCallError);
        ASSERT_EQ(run.host.traffic().size(), 1u);
        EXPECT_EQ(run.host.traffic().back().method, method);
        // rfind from position 0 can match only at the start, so this asks whether the outcome
        // begins with the word.
        EXPECT_EQ(run.host.traffic().back().outcome.rfind("unanswered", 0), 0u);
        EXPECT_FALSE(run.host.overlayShown());
        EXPECT_TRUE(run.queue.messages.empty());
    }
}

TEST(DesktopHost, TrafficListHasCallsAnswersAndTimesAndGoesToTheLog) {
    HostRun run;
    // Shifts the host's clock, so the answer's time shows that it counts from the host's start: 2
    // s here plus 5 s of video is 7, not 5.
    run.seconds(2);
    run.call("ShowVideo", {"QK_RewardManager", "RewardCallBack", ""});
    run.seconds(5);
    // One line for the call and one for its answer.
    ASSERT_EQ(run.host.traffic().size(), 2u);
    const auto& answer = run.host.traffic().back();
    EXPECT_NEAR(answer.seconds, 7.0, 0.05);
    EXPECT_EQ(answer.outcome, "answered RewardCallBack on QK_RewardManager with \"\"");
    // The answer's line repeats the call with its arguments, so it can be read without looking up
    // the earlier line.
    EXPECT_NE(answer.text().find("ShowVideo(\"QK_RewardManager\", \"RewardCallBack\", \"\")"),
              std::string::npos);
    ASSERT_EQ(run.sink->lines().size(), 2u);
    EXPECT_EQ(run.sink->lines()[1].level, platform::LogLevel::Info);
    EXPECT_EQ(run.sink->lines()[1].text, "desktop host: " + answer.text());

    // The first card stays up and the rest wait behind it, yet each call adds a traffic line. With
    // the two from before that makes 152, more than the list keeps.
    for (int i = 0; i < 150; ++i) run.call("ShowOPPO");
    EXPECT_EQ(run.host.traffic().size(), DesktopHost::kTrafficLines) << "only the last ones kept";
}

TEST(DesktopHost, AnswersMadeBeforeAttachingAreQueuedThen) {
    auto log = std::make_shared<platform::Log>();
    // Built without HostRun, whose constructor attaches a queue straight away. The kind is given,
    // so RealName has its answer before there is anywhere to send it.
    DesktopHost host({}, PlayerKind::Minor, log, nullptr);
    // C++ has no arrays of length zero, so a one-element array is passed with a span length of 0,
    // which means no arguments.
    const std::string_view none[1] = {};
    host.call("RealName", std::span<const std::string_view>(none, 0));
    RecordingQueue queue;
    host.attach(queue);
    // The settings are the defaults, so this is also the default name of the limiter's object.
    EXPECT_EQ(queue.messages, (std::vector<Message>{{"Anti_addiction", "notAdult", std::nullopt}}));
}

// The settings file ------------------------------------------------------------------------------

TEST(DesktopHostSettings, FileValuesMissingAndMalformedFiles) {
    tools::TemporaryFolder folder("desktop-host-settings");
    const auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(folder.path() / name) << text;
        return folder.path() / name;
    };
    const app::DesktopHostSettings defaults;
    struct Case {
        const char* name;
        std::filesystem::path file;
        // An absent file or an empty path is normal and logs nothing. Something that exists but
        // cannot be used logs exactly one line.
        std::size_t errorLines;
    };
    const std::vector<Case> cases = {
        {"missing", folder.path() / "none.json", 0},
        {"no file at all", {}, 0},
        {"not JSON", write("bad.json", "{\"email\": "), 1},
        {"not an object", write("list.json", "[1, 2]"), 1},
        {"wrong type", write("type.json", "{\"moreGame\": \"yes\"}"), 1},
        {"a folder", folder.path(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for every case, so the line count starts from zero.
        platform::Log log;
        auto sink = std::make_shared<platform::MemoryLogSink>();
        log.addSink(sink);
        const app::DesktopHostSettings s = app::loadDesktopHostSettings(c.file, log);
        EXPECT_EQ(s.email, defaults.email);
        EXPECT_EQ(s.moreGame, defaults.moreGame);
        EXPECT_EQ(s.policyAddress, defaults.policyAddress);
        // Stops the test if the count is wrong, since the checks below index the first line.
        ASSERT_EQ(sink->lines().size(), c.errorLines);
        if (c.errorLines) {
            EXPECT_EQ(sink->lines()[0].level, platform::LogLevel::Error);
            EXPECT_NE(sink->lines()[0].text.find(c.file.string()), std::string::npos);
            // The message must stay on one line, whatever the JSON parser's own text looks like.
            EXPECT_EQ(sink->lines()[0].text.find('\n'), std::string::npos);
        }
    }

    platform::Log log;
    // Sets four keys and leaves out policy and moreGameAddress, so both sides of the merge with
    // the defaults can be checked.
    const app::DesktopHostSettings s = app::loadDesktopHostSettings(
        write("good.json",
              R"({"email": "help", "moreGame": false, "policyAddress": "https://example.org/p",
                  "limiterObject": "AntiAddiction"})"),
        log);
    EXPECT_EQ(s.email, "help");
    EXPECT_FALSE(s.moreGame);
    EXPECT_TRUE(s.policy) << "a key left out keeps its default";
    EXPECT_EQ(s.moreGameAddress, defaults.moreGameAddress);
    EXPECT_EQ(s.policyAddress, "https://example.org/p");
    EXPECT_EQ(s.limiterObject, "AntiAddiction");
}

}  // namespace
