// The button-rule dispatcher: what each listing asks the host for, the key-chord table edits, the
// reports, listeners on every control of a loaded scene (inactive, same-named, toggles, both),
// one listener per surviving control, the late hook-up 1 s after a refresh press, and a scene
// polled every 0.5 s until it has loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ads/qk_ad_manager.hpp"
#include "ads/show_ad_manager.hpp"
#include "ads_world.hpp"

using ads::ADType;
using ads::ShowADManager;
using ads_test::AdsWorld;
using platform::Key;
using Lines = std::vector<std::string>;

namespace {

// A world with the dispatcher already running and its reports collected. Tests that need a missing
// table, a short one or no manager yet use AdsWorld directly.
struct DispatchWorld : AdsWorld {
    DispatchWorld() {
        // The watcher is static and keeps this world's address, so each new world sets it again
        // and the reports go to the latest one.
        ShowADManager::clickTipeWatcher = [this](std::string_view r) { reports.emplace_back(r); };
        manager = &rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    }
    /// The first button of the loaded scenes whose object has this name.
    platform::Button& button(const std::string& name) {
        // The walk covers inactive objects too, so buttons on hidden panels are found. It cannot
        // stop early; the check on found keeps the first match.
        platform::Button* found = nullptr;
        rt().forEachObject([&](platform::SceneObject& o, bool) {
            if (!found && o.name() == name) found = o.getComponent<platform::Button>();
        });
        // A fatal assertion is not possible here, because those need a function that returns void.
        // The test is marked as failed before the dereference.
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    std::vector<platform::Button*> buttons(const std::string& name) {
        std::vector<platform::Button*> out;
        rt().forEachObject([&](platform::SceneObject& o, bool) {
            if (o.name() == name)
                if (auto* b = o.getComponent<platform::Button>()) out.push_back(b);
        });
        return out;
    }
    // Matches whole lines only, so the size of the result is the number of times that exact line
    // was logged.
    [[nodiscard]] Lines logged(std::string_view line) const {
        Lines out;
        for (const std::string& l : logLines())
            if (l == line) out.push_back(l);
        return out;
    }
    // Owned by its scene object. It stays usable because the manager's object survives scene
    // loads.
    ShowADManager* manager = nullptr;
    Lines reports;
};

// One press walks all the lists, and each match adds its own calls and report. The anywhere ad is
// added at the end unless a game-control, reward or no-ad list matched. OVAndPlay is in two lists:
// OPPO and VIVO from the first, ShowADOnPlay from the second, and no anywhere ad.
TEST(Dispatch, EachListingAsksForItsAdsAndOnlyGameRewardAndNoAdRulesHoldBackTheAnywhereAd) {
    struct Case {
        const char* name;
        Lines calls;
        Lines reports;
    };
    // The common tail of the report for the anywhere ad, which follows the button's quoted name.
    const std::string any = " 是 点哪都弹的按钮 。";
    // The calls follow the order of the kinds, not the order of adding. "playonly" is in no list
    // because names match by case, so it is treated like Nowhere. RefreshBtn gets the anywhere ad
    // as well, since refreshing does not hold it back.
    const Case cases[] = {
        {"Nowhere", {"ShowADOnAnyWhere"}, {"按钮 \"Nowhere\"" + any}},
        {"RewardOnly", {}, {"按钮 \"RewardOnly\" 是 激励广告的按钮 。"}},
        {"NoAdOnly", {}, {"按钮 \"NoAdOnly\" 是 不接广告的按钮 。"}},
        {"OVOnly",
         {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
         {"按钮 \"OVOnly\" 是 OV都弹广告按钮 。", "按钮 \"OVOnly\"" + any}},
        {"OVAndPlay",
         {"ShowOPPO", "ShowVIVO", "ShowADOnPlay"},
         {"按钮 \"OVAndPlay\" 是 OV都弹广告按钮 。", "按钮 \"OVAndPlay\" 是 游戏操作的按钮 。"}},
        {"PlayOnly", {"ShowADOnPlay"}, {"按钮 \"PlayOnly\" 是 游戏操作的按钮 。"}},
        {"playonly", {"ShowADOnAnyWhere"}, {"按钮 \"playonly\"" + any}},
        {"OppoOnly",
         {"ShowOPPO", "ShowADOnAnyWhere"},
         {"按钮 \"OppoOnly\" 是 OPPO广告的按钮 。", "按钮 \"OppoOnly\"" + any}},
        {"VivoOnly",
         {"ShowVIVO", "ShowADOnAnyWhere"},
         {"按钮 \"VivoOnly\" 是 VIVO广告的按钮 。", "按钮 \"VivoOnly\"" + any}},
        {"NativeOnly",
         {"ShowTestNative", "ShowADOnAnyWhere"},
         {"按钮 \"NativeOnly\" 是 测试原生的按钮 。", "按钮 \"NativeOnly\"" + any}},
        {"TableOnly",
         {"ShowTestChaPing", "ShowADOnAnyWhere"},
         {"按钮 \"TableOnly\" 是 测试插屏的按钮 。", "按钮 \"TableOnly\"" + any}},
        {"RefreshBtn",
         {"ShowADOnAnyWhere"},
         {"按钮 \"RefreshBtn\" 是 更新列表的按钮 。", "按钮 \"RefreshBtn\"" + any}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DispatchWorld w;
        for (int press = 0; press < 2; ++press) {  // every press alike
            w.host->clearCalls();
            w.reports.clear();
            ShowADManager::ClickEvent(c.name);
            EXPECT_EQ(w.hostCalls(), c.calls);
            EXPECT_EQ(w.reports, c.reports);
        }
        // The refresh list writes its line once for each press, so two presses give two lines. The
        // other names must not start a refresh.
        EXPECT_EQ(w.logged("更新列表").size(), std::string(c.name) == "RefreshBtn" ? 2u : 0u);
    }
}

// Covers both ways to have no table: no manager has been made, and a manager whose asset is not
// there. Even the anywhere ad is held back then, though it needs no listing.
TEST(Dispatch, WithoutATableNothingHappens) {
    {
        AdsWorld w;  // no manager made yet
        ShowADManager::ClickEvent("Nowhere");
        EXPECT_TRUE(w.hostCalls().empty());
    }
    AdsWorld w(ads_test::fixture("no_such_folder"));
    w.rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    // The chord is held so that the press would also try to edit a table, which must be harmless
    // when there is none.
    w.hold({Key::A, Key::N});
    ShowADManager::ClickEvent("Nowhere");
    EXPECT_TRUE(w.hostCalls().empty());
}

// A rule table the parser refuses (here a number beyond the double range) is one line, and the
// manager is made whole without a table: it survives loads and keeps hooking the buttons.
TEST(Dispatch, ATableThatIsNotValidJsonLeavesAWholeManagerWithoutATable) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("ads_range_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The reader counts columns from 1, and the number fills columns 11 to 15, so the error is
    // placed at its last digit, column 15.
    std::ofstream(root / "btnManager.json") << R"({"NoAd": [1e400]})";
    AdsWorld w(root.string());
    ShowADManager& manager = w.rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    // The failed read must not cut the manager's creation short. It has to be registered as the
    // instance first, or the load below would not find it in place.
    EXPECT_EQ(ShowADManager::_instance.get(), &manager);
    EXPECT_FALSE(ShowADManager::_ADList.has_value());
    // The table's one line, then the manager's own lines as it goes on to its scene check.
    ASSERT_FALSE(w.logLines().empty());
    EXPECT_EQ(w.logLines()[0], "resource \"btnManager\" (\"" + (root / "btnManager.json").string() +
                                   "\"): line 1, column 15: not valid JSON (number overflow "
                                   "parsing '1e400')");
    // No scene file has been loaded yet, so the scene check reports the name of the starting
    // scene.
    EXPECT_EQ(w.logLines().back(), "新场景已加载，场景名字Untitled");
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("controls.json")));
    EXPECT_EQ(ShowADManager::_instance.get(), &manager);
    EXPECT_FALSE(manager.allButtons().empty());
    fs::remove_all(root);
}

// A list is found by the position of its kind, so kinds past the end have none. OVOnly is in the
// record for kind 0 and works as usual. NoAd is position 7, so the chord finds no list, and the
// table is not lengthened to make one.
TEST(Dispatch, KindsMissingFromAShortTableListNothingAndTakeNoEdits) {
    AdsWorld w(ads_test::fixture("short"));  // records for kinds 0 and 1 only
    w.rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    ASSERT_EQ(ShowADManager::_ADList->按钮列表.size(), 2u);
    ShowADManager::ClickEvent("OVOnly");
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}));

    w.hold({Key::H, Key::D});  // the no-ad list is missing: nothing to add the name to
    // Only the key chord has been set up so far; the press that follows is the one that could
    // edit.
    w.host->clearCalls();
    ShowADManager::ClickEvent("Nowhere");
    EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnAnyWhere"});
    EXPECT_EQ(ShowADManager::_ADList->按钮列表.size(), 2u);
}

// The chord is read at the press, the table is changed, and then the same press is matched against
// the changed table. That is why H+D silences the very press that adds the name, and T+D gives a
// reward button the anywhere ad at once.
TEST(Dispatch, HeldKeyChordsEditTheTableBeforeTheSamePressIsDispatched) {
    struct Case {
        std::vector<Key> held;
        const char* name;
        Lines calls;
        Lines edits;  // reports of additions and removals, in order
        std::vector<ADType> listedAfter;
    };
    // An addition leaves the other lists alone, although its report speaks of a change: T+P on
    // OVOnly leaves the name in both OVBoth and GameControl, so the press still asks for both
    // channels and then for ShowADOnPlay.
    const Case cases[] = {
        {{Key::A, Key::N},
         "Nowhere",
         {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 OV都弹广告按钮 。"},
         {ADType::OVBoth}},
        {{Key::A, Key::O},
         "Nowhere",
         {"ShowOPPO", "ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 OPPO广告的按钮 。"},
         {ADType::OPPO}},
        {{Key::A, Key::V},
         "Nowhere",
         {"ShowVIVO", "ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 VIVO广告的按钮 。"},
         {ADType::VIVO}},
        {{Key::T, Key::N},
         "Nowhere",
         {"ShowTestNative", "ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 测试原生的按钮 。"},
         {ADType::TestNative}},
        {{Key::T, Key::I},
         "Nowhere",
         {"ShowTestChaPing", "ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 测试插屏的按钮 。"},
         {ADType::TestTable}},
        {{Key::T, Key::P},
         "OVOnly",
         {"ShowOPPO", "ShowVIVO", "ShowADOnPlay"},
         {"按钮\"OVOnly\"更换为 游戏操作的按钮 。"},
         {ADType::OVBoth, ADType::GameControl}},
        {{Key::T, Key::V},
         "Nowhere",
         {},
         {"按钮\"Nowhere\"更换为 激励广告的按钮 。"},
         {ADType::Reward}},
        {{Key::H, Key::D},
         "Nowhere",
         {},
         {"按钮\"Nowhere\"更换为 不接广告的按钮 。"},
         {ADType::NoAd}},
        {{Key::T, Key::C},
         "Nowhere",
         {"ShowADOnAnyWhere"},
         {"按钮\"Nowhere\"更换为 更新列表的按钮 。"},
         {ADType::RefreshList}},
        // Already listed: no second entry, no report.
        {{Key::A, Key::N},
         "OVOnly",
         {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
         {},
         {ADType::OVBoth}},
        // T+D takes the name out of every list, and this very press gets the anywhere ad.
        {{Key::T, Key::D},
         "OVAndPlay",
         {"ShowADOnAnyWhere"},
         {"按钮\"OVAndPlay\"从列表 OV都弹广告按钮 移除。",
          "按钮\"OVAndPlay\"从列表 游戏操作的按钮 移除。"},
         {}},
        {{Key::T, Key::D},
         "RewardOnly",
         {"ShowADOnAnyWhere"},
         {"按钮\"RewardOnly\"从列表 激励广告的按钮 移除。"},
         {}},
        // One key of a chord is not enough.
        {{Key::T}, "Nowhere", {"ShowADOnAnyWhere"}, {}, {}},
        {{Key::N}, "Nowhere", {"ShowADOnAnyWhere"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.held.size()) +
                     " keys, first " + std::string(platform::keyName(c.held.front())));
        DispatchWorld w;
        // Queued keys count as held only after a frame has run, so the press has to wait for it.
        for (Key k : c.held) platform::Input::of(w.rt()).queueKeyDown(k);
        w.frames(1);
        ShowADManager::ClickEvent(c.name);
        EXPECT_EQ(w.hostCalls(), c.calls);
        // Edit reports have no space between 按钮 and the quoted name, while dispatch reports have
        // one. The prefix test relies on that to pick out the edits.
        Lines edits;
        for (const std::string& r : w.reports)
            if (r.starts_with("按钮\"")) edits.push_back(r);
        EXPECT_EQ(edits, c.edits);
        std::vector<ADType> listed;
        // The lists are walked in kind order, so listedAfter has to be written in that order too.
        // The count check makes sure an edit never leaves a name twice in one list.
        for (const ads::BtnList& list : ShowADManager::_ADList->按钮列表) {
            EXPECT_LE(std::count(list.按钮列表.begin(), list.按钮列表.end(), c.name), 1);
            if (list.Contains(c.name)) listed.push_back(list.adType());
        }
        EXPECT_EQ(listed, c.listedAfter);
    }
}

// The edit lives in the static table for as long as the world runs, whether or not the keys are
// still down. Nothing writes it back to the asset.
TEST(Dispatch, TheEditLastsForLaterPressesAfterTheKeysAreLetGoButIsNeverSaved) {
    {
        DispatchWorld w;
        w.hold({Key::H, Key::D});
        ShowADManager::ClickEvent("Nowhere");
        platform::Input::of(w.rt()).queueKeyUp(Key::H);
        platform::Input::of(w.rt()).queueKeyUp(Key::D);
        w.frames(1);
        // Drops what the first press left, so the check below sees only the press made with the
        // keys up.
        w.host->clearCalls();
        ShowADManager::ClickEvent("Nowhere");
        EXPECT_TRUE(w.hostCalls().empty());
    }
    // The inner scope has ended the first world, so this manager reads the asset again and Nowhere
    // is unlisted as before.
    DispatchWorld fresh;  // a new run reads the table as stored
    ShowADManager::ClickEvent("Nowhere");
    EXPECT_EQ(fresh.hostCalls(), Lines{"ShowADOnAnyWhere"});
}

// A listener looks up the name of its object when it runs and does not store it when it is added.
// Objects renamed during play therefore follow the rules for their new name.
TEST(Listeners, EveryControlOfALoadedSceneDispatchesByItsNameReadAtThePress) {
    DispatchWorld w;
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("controls.json")));
    EXPECT_EQ(w.logged("新场景已加载，场景名字Controls").size(), 1u);
    // Two same-named buttons, a button on an inactive panel, a toggle, a button and a toggle on
    // one object.
    EXPECT_EQ(w.manager->allButtons().size(), 4u);
    EXPECT_EQ(w.manager->allToggles().size(), 2u);

    // Each of the same-named buttons is pressed by itself with a cleared record, so one working
    // listener cannot hide a missing one.
    for (platform::Button* b : w.buttons("PlayOnly")) {
        w.host->clearCalls();
        b->click();
        EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnPlay"});
    }
    w.host->clearCalls();
    w.button("OVOnly").click();  // its panel is still hidden: the listener is there all the same
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}));

    platform::Toggle& toggle = *w.rt().findActive("Switch")->getComponent<platform::Toggle>();
    w.host->clearCalls();
    // Both directions count as a press; one change off and one on give two calls.
    toggle.setIsOn(false);
    toggle.setIsOn(true);
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));

    // The name at the time of the press decides.
    w.rt().findActive("Switch")->setName("RewardOnly");
    // The toggle now carries a reward name. The silence below comes from that rule, since under
    // its old name the same change asked for the anywhere ad.
    w.host->clearCalls();
    toggle.setIsOn(false);
    EXPECT_TRUE(w.hostCalls().empty());
}

// Every load makes the manager collect and hook the controls again, and this button is there each
// time. The hooking has to leave one listener, or three loads could give three calls for one
// press.
TEST(Listeners, AControlThatSurvivesSceneLoadsCarriesOneListenerAndDispatchesOncePerPress) {
    DispatchWorld w;
    platform::SceneObject& kept = w.rt().createObject("Nowhere");
    auto& button = kept.addComponent<platform::Button>();
    w.rt().keepAcrossLoads(kept);
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("controls.json")));
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));
    EXPECT_EQ(button.clickListenerCount(), 1u);
    // The buttons of the controls scene from the middle load are gone from the collection, and
    // only the surviving one is left.
    EXPECT_EQ(w.manager->allButtons().size(), 1u);  // collected again for the new scene
    button.click();
    EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnAnyWhere"});
    // The manager itself survived every load and stays the instance.
    EXPECT_EQ(ShowADManager::_instance.get(), w.manager);
    // The accessor and the static reference lead to the same manager.
    EXPECT_EQ(ShowADManager::ShowADOnAnyWhereInstance().get(), w.manager);
}

// Controls made during play get no listener by themselves. A refresh logs its line at once and,
// after a 1 s wait, looks through the scene again and hooks what is new.
TEST(Listeners, ControlsMadeLaterAreHookedOnlyOneSecondAfterARefreshPress) {
    DispatchWorld w;
    // The manager's first look at the scene is over after this frame, so the two controls made
    // next count as late ones.
    w.frames(1);
    platform::SceneObject& late = w.rt().createObject("Nowhere");
    auto& button = late.addComponent<platform::Button>();
    platform::SceneObject& lateToggle = w.rt().createObject("Switch");
    auto& toggle = lateToggle.addComponent<platform::Toggle>();
    button.click();
    EXPECT_TRUE(w.hostCalls().empty());

    ShowADManager::ClickEvent("RefreshBtn");  // a press on a refresh-list button
    EXPECT_EQ(w.logged("更新列表").size(), 1u);
    // The refresh press asked for an anywhere ad of its own, which must not be counted below.
    w.host->clearCalls();
    w.frames(55);  // not yet 1 s
    button.click();
    EXPECT_TRUE(w.hostCalls().empty());
    // 55 frames stay short of the second and 65 in all go past it. The margin on both sides keeps
    // the test from depending on the exact frame.
    w.frames(10);
    button.click();
    toggle.setIsOn(false);
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));
    EXPECT_EQ(w.manager->allButtons().size(), 1u);
    EXPECT_EQ(w.manager->allToggles().size(), 1u);

    // A second refresh adds nothing twice and logs only its own line.
    const std::size_t lines = w.logLines().size();
    // Starts the same wait without a button press, so no dispatch adds calls or reports.
    ShowADManager::RefreshBtnList();
    w.seconds(1.5);
    EXPECT_EQ(button.clickListenerCount(), 1u);
    // The one new line is 更新列表. The late hook-up itself logs nothing and finds no control without
    // a listener.
    EXPECT_EQ(w.logLines().size(), lines + 1);
}

// The wait runs on game time, so a paused game holds it back: 3 s at scale 0 hook nothing. The
// wait is not lost, and 1.1 s at scale 1 completes it.
TEST(Listeners, TheRefreshWaitsOnScaledTime) {
    DispatchWorld w;
    platform::SceneObject& late = w.rt().createObject("Nowhere");
    auto& button = late.addComponent<platform::Button>();
    w.rt().setTimeScale(0.0f);
    ShowADManager::RefreshBtnList();
    w.seconds(3.0);
    EXPECT_EQ(button.clickListenerCount(), 0u);
    w.rt().setTimeScale(1.0f);
    w.seconds(1.1);
    EXPECT_EQ(button.clickListenerCount(), 1u);
}

TEST(SceneCheck, ASceneThatHasNotLoadedIsPolledEveryHalfSecondUntilItHas) {
    AdsWorld w;
    // This has to be set before the manager is made, because the first check runs as the manager
    // is created.
    w.rt().activeScene().loaded = false;
    w.rt().createObject("Early").addComponent<platform::Button>();
    w.rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    // Counts the polling line over the whole log so far, so the numbers below are running totals.
    auto checks = [&] {
        const Lines lines = w.logLines();
        return std::count(lines.begin(), lines.end(), std::string("检测场景加载是否完成"));
    };
    EXPECT_EQ(checks(), 1);
    // The next check is due half a second after the first: 29 frames are still short of it, 31 are
    // past it, and 61 are past the one after that.
    w.frames(29);
    EXPECT_EQ(checks(), 1);
    w.frames(2);
    EXPECT_EQ(checks(), 2);
    w.frames(30);
    EXPECT_EQ(checks(), 3);
    // While the scene is not loaded the button is left alone, even though its object already
    // exists.
    EXPECT_TRUE(ShowADManager::_instance->allButtons().empty());

    w.rt().activeScene().loaded = true;
    // The flag is only looked at on the next check, so another half second has to pass before the
    // fourth line appears and the button is collected.
    w.frames(31);
    EXPECT_EQ(checks(), 4);
    EXPECT_EQ(ShowADManager::_instance->allButtons().size(), 1u);
    EXPECT_TRUE(w.logged("新场景已加载，场景名字" + w.rt().activeScene().name));
    // Polling that went on would add about four more lines in this time.
    w.seconds(2.0);  // the polling has stopped
    EXPECT_EQ(checks(), 4);
}

// The loaded scene is reported once and not polled. A second manager must not hook the controls a
// second time before it goes.
TEST(SceneCheck, ALoadedSceneIsCheckedOnceAndASecondManagerRemovesItself) {
    DispatchWorld w;
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("controls.json")));
    // A copy taken before the second manager exists, so the count covers the load alone.
    const Lines afterLoad = w.logLines();
    EXPECT_EQ(std::count(afterLoad.begin(), afterLoad.end(),
                         std::string("新场景已加载，场景名字Controls")),
              1);

    w.rt().createObject("QK_ADManager").addComponent<ShowADManager>();
    w.frames(1);
    int managers = 0;
    w.rt().forEachObject([&](platform::SceneObject& o, bool) {
        if (o.getComponent<ShowADManager>()) ++managers;
    });
    EXPECT_EQ(managers, 1);
    // Two listeners here would mean two ads for one press.
    EXPECT_EQ(w.button("PlayOnly").clickListenerCount(), 1u);
}

// Going back to a scene that contains the manager object brings a second copy with each load. The
// copy has to go and the first has to hook the new scene's controls.
TEST(SceneCheck, ASceneHoldingTheManagerObjectAgainKeepsTheFirstAndItsListenersWorkOnce) {
    AdsWorld w;
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("managers.json")));
    // Kept only to compare addresses: a copy that took over as the instance would give a different
    // one.
    ShowADManager* first = ShowADManager::_instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("managers.json")));
    // The copy's object leaves during this frame, so the count by name has to wait for it.
    w.frames(1);
    int objects = 0;
    w.rt().forEachObject([&](platform::SceneObject& o, bool) {
        if (o.name() == "QK_ADManager") ++objects;
    });
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(ShowADManager::_instance.get(), first);
    platform::SceneObject* play = w.rt().findActive("PlayOnly");
    ASSERT_NE(play, nullptr);
    play->getComponent<platform::Button>()->click();
    EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnPlay"});
    // The ad points are static and keep working after the copy is gone, with a single host call
    // for each use.
    ads::QKADManager::ShowADOnFinish();
    EXPECT_EQ(w.host->countOf("ShowADOnFinish"), 1u);
}

}  // namespace
