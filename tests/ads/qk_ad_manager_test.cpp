// The ad manager: its ad points and their host methods, the logged policy, the counted channel
// ad across a restart, the reward video (one action, replaced, a second answer), the single
// instance and its editor reset; the console calls and the time-scale reset beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "ads/ad_initialization.hpp"
#include "ads/ad_mannager.hpp"
#include "ads/qk_ad_manager.hpp"
#include "ads/qk_reward_manager.hpp"
#include "ads/show_ad_manager.hpp"
#include "ads_world.hpp"
#include "platform/services/sqlite_preference_store.hpp"

using ads::QKADManager;
using ads::QKRewardManager;
using ads_test::AdsWorld;
using Lines = std::vector<std::string>;

namespace {

// Each ad point is a static function that finds the host of the running world by itself. A call
// the host lacks must end in one log line and never in an exception, since game code calls these
// points without a guard.
TEST(AdPoints, EachMakesOneCallUnderItsHostMethodAndLogsWhenTheHostLacksIt) {
    struct Case {
        void (*op)();
        const char* method;
    };
    // The host method has the name of the function except for ShowTestTable, which asks for
    // ShowTestChaPing. ShowOV is left out because it makes two calls, and ShowVideo because it
    // passes arguments.
    const Case cases[] = {
        {&QKADManager::ShowTestNative, "ShowTestNative"},
        {&QKADManager::ShowTestTable, "ShowTestChaPing"},
        {&QKADManager::ShowADOnPlay, "ShowADOnPlay"},
        {&QKADManager::ShowADOnAnyWhere, "ShowADOnAnyWhere"},
        {&QKADManager::ShowADOnStart, "ShowADOnStart"},
        {&QKADManager::ShowADOnSetting, "ShowADOnSetting"},
        {&QKADManager::ShowADOnFinish, "ShowADOnFinish"},
        {&QKADManager::ShowADOnPause, "ShowADOnPause"},
        {&QKADManager::ShowADOnBack, "ShowADOnBack"},
        {&QKADManager::UnityExit, "UnityExit"},
        {&QKADManager::ShowOPPO, "ShowOPPO"},
        {&QKADManager::ShowVIVO, "ShowVIVO"},
        {&QKADManager::Show233, "Show233"},
        {&QKADManager::ShowSanXing, "ShowSanXing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        AdsWorld w;
        c.op();
        EXPECT_EQ(w.hostCalls(), Lines{c.method});
        EXPECT_TRUE(w.host->calls()[0].args.empty());
        EXPECT_TRUE(w.logLines().empty());

        // The log was empty up to here, so the single line below comes from this second call. The
        // host's call record is not cleared and is not read again.
        w.host->setImplemented(c.method, false);
        c.op();
        EXPECT_EQ(w.logLines(), Lines{std::string("接口：") + c.method + "()没有实现"});
    }
}

// The number of strings picks the form. The first string is the host method and the rest are its
// arguments, and a miss is logged with the parameter list of that form, so the forms can be told
// apart in the log.
TEST(AdPoints, TheGenericFormPassesItsStringsInOrderAndLogsTheSuffixOfItsForm) {
    AdsWorld w;
    w.host->setAllImplemented(false);
    QKADManager::ShowAD("A");
    QKADManager::ShowAD("B", "Obj");
    QKADManager::ShowAD("C", "Obj", "M");
    QKADManager::ShowAD("D", "Obj", "M", "V");
    // Calls the host lacks are recorded with their arguments too. The count has to hold before
    // entries 3 and 1 are read.
    ASSERT_EQ(w.host->calls().size(), 4u);
    EXPECT_EQ(w.host->calls()[3].args, (Lines{"Obj", "M", "V"}));
    EXPECT_EQ(w.host->calls()[1].args, (Lines{"Obj"}));
    EXPECT_EQ(w.logLines(),
              (Lines{
                  "接口：A()没有实现",
                  "接口：B(String GameObjectName)没有实现",
                  "接口：C(String GameObjectName,String Method)没有实现",
                  "接口：D(String GameObjectName,String Method,String CallbackValue)没有实现",
              }));
}

// ShowOV splits into the two channel calls, each with its own line. ShowVideo creates the reward
// manager first, so the ready line appears before the line for the missing method.
TEST(AdPoints, WithNoHostAtAllEveryPointStillReturnsAfterItsLogLine) {
    AdsWorld w;
    // This replaces the scripted host, so from here the log is the only thing left to check.
    w.rt().setHost(std::make_shared<platform::NoNativeHost>());
    QKADManager::ShowOV();
    QKADManager::ShowVideo([] {});
    EXPECT_EQ(
        w.logLines(),
        (Lines{
            "接口：ShowOPPO()没有实现", "接口：ShowVIVO()没有实现", "激励管理器已就绪",
            "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"}));
}

// The count is kept in the preference store under the caller's key. Each call adds one, and when
// the count passes clickNum both ads are shown and it goes back to zero: with clickNum 2, calls 3,
// 6 and 9 show; with 0, every call does.
TEST(CountedChannelAd, ShowsBothAdsOnEveryClickNumPlusOneThCallAcrossARestart) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("ads_counted_" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier run with the same process id would start the counts off zero.
    std::filesystem::remove(file);
    struct Case {
        int clickNum;
        std::vector<int> showingCalls;  // 1-based numbers of the calls that show both ads
    };
    const Case cases[] = {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, {3, 6, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickNum);
        // Both cases share one store file, so each takes its own key, ov0 or ov2, to keep their
        // counts apart.
        const std::string key = "ov" + std::to_string(c.clickNum);
        std::vector<int> showing;
        // Runs on through all three worlds, from 1 to 9, so the numbers in showingCalls do not
        // start again at a restart.
        int call = 0;
        // Three runs of the game over one store file, three calls in each.
        for (int run = 0; run < 3; ++run) {
            // A new world over the same file plays the part of a restarted game: memory starts
            // afresh and only the store carries over.
            AdsWorld w;
            w.rt().setPreferences(platform::SqlitePreferenceStore::open(file));
            for (int i = 0; i < 3; ++i) {
                ++call;
                w.host->clearCalls();
                QKADManager::ShowOV(key, c.clickNum);
                if (!w.hostCalls().empty()) {
                    EXPECT_EQ(w.hostCalls(), (Lines{"ShowOPPO", "ShowVIVO"}));
                    showing.push_back(call);
                }
            }
            w.frames(1);  // the frame's end makes the counts durable
        }
        EXPECT_EQ(showing, c.showingCalls);
    }
    {
        // With clickNum 1 the first call only brings the count to 1, so nothing shows. ov2 reads 0
        // because its ninth call showed the ads and reset it. The inner scope ends this world
        // before the file is deleted.
        AdsWorld w;
        w.rt().setPreferences(platform::SqlitePreferenceStore::open(file));
        QKADManager::ShowOV("other", 1);  // each key counts for itself
        EXPECT_TRUE(w.hostCalls().empty());
        EXPECT_EQ(w.rt().preferences().getInt("other"), 1);
        EXPECT_EQ(w.rt().preferences().getInt("ov2"), 0);
    }
    std::filesystem::remove(file);
}

// Adding one to the largest int would overflow, which is undefined for signed numbers, so a stored
// count at the limit needs its own handling. It is past 5, so both ads show and the count returns
// to 0.
TEST(CountedChannelAd, ACountAtTheIntegerLimitStillShowsAndStartsAgain) {
    AdsWorld w;
    w.rt().preferences().setInt("edited", std::numeric_limits<int>::max());
    QKADManager::ShowOV("edited", 5);
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowOPPO", "ShowVIVO"}));
    EXPECT_EQ(w.rt().preferences().getInt("edited"), 0);
    // When clickNum is itself the largest int, no count can pass it: nothing is shown, and the
    // stored value stays at the limit instead of wrapping to a negative number.
    w.rt().preferences().setInt("never", std::numeric_limits<int>::max());
    w.host->clearCalls();
    QKADManager::ShowOV("never", std::numeric_limits<int>::max());
    EXPECT_TRUE(w.hostCalls().empty());
    EXPECT_EQ(w.rt().preferences().getInt("never"), std::numeric_limits<int>::max());
}

// Gives each test its own world and an ordered record of the reward actions that ran.
class RewardVideo : public ::testing::Test {
protected:
    // Plays the host's side: a message to the object and method whose names ShowVideo passed. The
    // tests expect the value text to have no effect. One frame runs before they look at the
    // result.
    void answer() {
        w.host->answer(w.rt(), "QK_RewardManager", "RewardCallBack", "ignored");
        w.frames(1);
    }
    AdsWorld w;
    std::vector<std::string> ran;
};

// The host finds its way back by name only, so the object's name and the first argument of the
// call must stay equal, as must the callback method and the second argument. The third argument is
// the callback value, empty here.
TEST_F(RewardVideo, TheFirstRequestMakesTheManagerAndPassesItsNameLaterOnesReuseIt) {
    EXPECT_FALSE(QKRewardManager::instance);
    QKADManager::ShowVideo([this] { ran.push_back("a"); });
    ASSERT_TRUE(QKRewardManager::instance);
    // The object's address is kept so that the later check can tell reuse from a new manager of
    // the same name.
    platform::SceneObject* holder = &QKRewardManager::instance->object();
    EXPECT_EQ(holder->name(), "QK_RewardManager");
    EXPECT_EQ(w.logLines(), Lines{"激励管理器已就绪"});
    ASSERT_EQ(w.host->calls().size(), 1u);
    EXPECT_EQ(w.host->calls()[0].method, "ShowVideo");
    EXPECT_EQ(w.host->calls()[0].args, (Lines{"QK_RewardManager", "RewardCallBack", ""}));

    w.rt().loadSceneFileNow(ads_test::fixture("plain.json"));  // the manager outlives a load
    // The action of the first request was still pending; this one takes its place, which is why
    // the answer below runs only "b".
    QKADManager::ShowVideo([this] { ran.push_back("b"); });
    EXPECT_EQ(&QKRewardManager::instance->object(), holder);
    int managers = 0;
    w.rt().forEachObject([&](platform::SceneObject& o, bool) {
        if (o.getComponent<QKRewardManager>()) ++managers;
    });
    EXPECT_EQ(managers, 1);
    answer();
    EXPECT_EQ(ran, Lines{"b"});
}

// There is one slot for the pending action, not a queue. Both requests reach the host, but the
// first action is dropped unrun, and an answer that finds the slot empty does nothing.
TEST_F(RewardVideo, ASecondRequestReplacesThePendingActionWhichRunsOnceOnly) {
    QKADManager::ShowVideo([this] { ran.push_back("first"); });
    QKADManager::ShowVideo([this] { ran.push_back("second"); });
    EXPECT_EQ(w.host->countOf("ShowVideo"), 2u);
    answer();
    EXPECT_EQ(ran, Lines{"second"});
    answer();  // a second answer after a completed one runs nothing
    EXPECT_EQ(ran, Lines{"second"});
    EXPECT_FALSE(QKRewardManager::rewardAction);
}

TEST_F(RewardVideo, AnUnfinishedVideoLeavesTheActionPendingAndAnActionMayAskForTheNextVideo) {
    // The reward of the first video asks for another one at once: that new request must stay
    // pending, not be cleared as the first answer finishes.
    QKADManager::ShowVideo([this] {
        ran.push_back("first");
        QKADManager::ShowVideo([this] { ran.push_back("chained"); });
    });
    // An unfinished video sends no message, so the action simply waits until an answer or a newer
    // request comes.
    w.frames(30);  // nothing times out
    EXPECT_TRUE(QKRewardManager::rewardAction);
    // The action is taken out of the slot and run, and while running it stores "chained" in that
    // same slot. The next answer finds it there.
    answer();
    EXPECT_EQ(ran, Lines{"first"});
    answer();
    EXPECT_EQ(ran, (Lines{"first", "chained"}));
}

// A manager that already exists is used as it is, so ShowVideo creates none. The editor reset
// gives the placed object the name that the host's answer is sent to.
TEST_F(RewardVideo, AManagerPlacedInASceneIsTheInstanceAndALaterOneRemovesItself) {
    platform::SceneObject& placed = w.rt().createObject("Rewards");
    placed.addComponentAsInEditor<QKRewardManager>();
    EXPECT_EQ(placed.name(), "QK_RewardManager");
    platform::SceneObject& second = w.rt().createObject("Second");
    // Added without the editor reset, so the object keeps the name Second and its removal can be
    // checked by that name.
    second.addComponent<QKRewardManager>();
    // The extra manager's object is gone by the end of this frame, the whole object and not just
    // the component.
    w.frames(1);
    EXPECT_EQ(&QKRewardManager::instance->object(), &placed);
    EXPECT_EQ(w.rt().findActive("Second"), nullptr);
    QKADManager::ShowVideo([this] { ran.push_back("a"); });
    answer();
    EXPECT_EQ(ran, Lines{"a"});
}

// The duplicate sits under another object. It must not make its parent survive the next load:
// Holder goes with its scene, while the first manager and its pending action stay.
TEST_F(RewardVideo, ALaterManagerInsideASceneLeavesItsSurroundingsToThatScene) {
    QKADManager::ShowVideo([this] { ran.push_back("a"); });
    platform::SceneObject& holder = w.rt().createObject("Holder");
    w.rt().createObject("Duplicate", &holder).addComponent<QKRewardManager>();
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));
    EXPECT_EQ(w.rt().findPath("Holder"), nullptr);
    EXPECT_NE(w.rt().findActive("QK_RewardManager"), nullptr);
    answer();
    EXPECT_EQ(ran, Lines{"a"});
}

// The rule table is static and is read once, by the first manager. A second one must neither read
// it again nor clear it when it goes.
TEST(AdManager, TheFirstLoadsTheTableASecondObjectRemovesItselfAndTheFirstKeepsWorking) {
    AdsWorld w;
    platform::SceneObject& first = w.rt().createObject("QK_ADManager");
    first.addComponent<QKADManager>();
    ASSERT_TRUE(QKADManager::_ADList.has_value());
    EXPECT_TRUE(QKADManager::_ADList->listOf(ads::ADType::NoAd)->Contains("NoAdOnly"));
    // Marks the table in memory. The asset does not hold this name, so a second read would lose
    // it.
    QKADManager::_ADList->listOf(ads::ADType::NoAd)->Add("Edited");

    platform::SceneObject& second = w.rt().createObject("QK_ADManager");
    second.addComponent<QKADManager>();
    // The recorder leaves a notice when it is destroyed, which shows that the second object went
    // as a whole.
    second.addComponent<cargo_test::Recorder>().label = "second";
    w.frames(1);
    EXPECT_NE(
        std::find(cargo_test::notices().begin(), cargo_test::notices().end(), "second.destroyed"),
        cargo_test::notices().end());
    int left = 0;
    w.rt().forEachObject([&](platform::SceneObject& o, bool) {
        if (o.getComponent<QKADManager>()) ++left;
    });
    EXPECT_EQ(left, 1);
    // Both objects have the same name, so the address tells which one is left.
    EXPECT_EQ(w.rt().findActive("QK_ADManager"), &first);
    EXPECT_TRUE(
        QKADManager::_ADList->listOf(ads::ADType::NoAd)->Contains("Edited"));  // not reloaded
    QKADManager::ShowADOnPlay();
    EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnPlay"});
}

// The table only serves the button rules. The ad points do not look at it, so a missing asset
// leaves an empty optional and working calls.
TEST(AdManager, WithoutTheTableAssetTheTableIsEmptyAndEveryPointWorks) {
    AdsWorld w(ads_test::fixture("no_such_folder"));
    w.rt().createObject("QK_ADManager").addComponent<QKADManager>();
    EXPECT_FALSE(QKADManager::_ADList.has_value());
    QKADManager::ShowADOnFinish();
    EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnFinish"});
}

// Each reset adds the other manager when it is not there yet. Exactly one of each shows that the
// second reset does not add the first again. The order of the ready lines follows the order of
// adding.
TEST(AdManager, EitherEditorResetJoinsTheOtherOnTheObjectQK_ADManager) {
    struct Case {
        const char* first;
        Lines log;
    };
    const Case cases[] = {
        {"QKADManager", {"广告管理器已就绪", "按钮检测器已就绪"}},
        {"ShowADManager", {"按钮检测器已就绪", "广告管理器已就绪"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        AdsWorld w;
        platform::SceneObject& o = w.rt().createObject("Managers");
        o.transform().setPosition(glm::vec3(4.0f, 5.0f, 6.0f));
        o.transform().setLocalScale(glm::vec3(2.0f));
        if (std::string(c.first) == "QKADManager")
            o.addComponentAsInEditor<QKADManager>();
        else
            o.addComponentAsInEditor<ads::ShowADManager>();
        EXPECT_EQ(o.getComponents<QKADManager>().size(), 1u);
        EXPECT_EQ(o.getComponents<ads::ShowADManager>().size(), 1u);
        EXPECT_EQ(o.name(), "QK_ADManager");
        EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
        // Only the ready lines are compared, as the managers may log other lines while they start.
        Lines log;
        for (const std::string& l : w.logLines())
            if (l.ends_with("已就绪")) log.push_back(l);
        EXPECT_EQ(log, c.log);
    }
}

// The console calls write their banner first, 39 dashes on each side of the method name, and then
// call the host. Unlike the QKADManager points they do not catch a failure, so the caller gets a
// HostCallError.
TEST(AdConsole, BannersThenCallsAndAFailedCallGoesOnToTheCaller) {
    AdsWorld w;
    auto& console = w.rt().createObject("Console").addComponent<ads::ADMannager>();
    console.ShowAD();
    console.ShowADOnPlay();
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowAD", "ShowADOnPlay"}));
    const std::string dashes(39, '-');
    EXPECT_EQ(w.logLines(), (Lines{dashes + "ShowAD" + dashes, dashes + "ShowADOnPlay" + dashes}));

    w.host->setAllImplemented(false);
    EXPECT_THROW(console.ShowAD(), platform::HostCallError);
    EXPECT_THROW(console.ShowADOnPlay(), platform::HostCallError);
    // Through a binding the control's error is logged by the runtime and play goes on.
    EXPECT_EQ(w.rt().callMethod(console, "ShowAD"), platform::CallStatus::Done);
}

// The reset of the time scale belongs to the component's creation step, which waits until its
// object is active. Adding it to an active object would run that step at once, so the object is
// switched off first.
TEST(AdInitialization, PutsTheTimeScaleBackToOneWhenCreated) {
    AdsWorld w;
    w.rt().setTimeScale(0.0f);
    platform::SceneObject& o = w.rt().createObject("Init");
    o.setActive(false);
    o.addComponent<ads::AdInitialization>();
    EXPECT_EQ(w.rt().timeScale(), 0.0f);  // not created while its object is inactive
    o.setActive(true);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

}  // namespace
