/*
 * Exercises the tip panel, the pause panel and call-back requests by clicking buttons and
 * advancing simulated time. The usual path is ShowTip, then the OK button, which swaps the tip for
 * the pause panel and sets the time scale to 0, then, after a 2 s lock, the continue button, which
 * restores the time scale. A pending call-back runs 0.1 s of game time after that. The pending
 * request sits in static fields of the manager, shared by whatever worlds exist. The fixture's
 * helpers act on a current world, which table cases switch to a local one and back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "canvas_world.hpp"
#include "platform/internal/runtime_internals.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/random_source.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "screens/qk_pause_panel_controller.hpp"
#include "screens/qk_pause_panel_manager.hpp"

using namespace platform;
using cargo_test::Recorder;
using cargo_test::ScreensWorld;
using screens::QK_PausePanelController;
using screens::QK_PausePanelManager;

namespace {

const std::string kManager = "QK_PausePanelManager";
// Each path is built from one defined above it. Strings at namespace scope in one source file are
// initialised in the order of their definitions, so that order has to stay.
const std::string kTip = kManager + "/TipPanel";
const std::string kOk = kTip + "/Button";
const std::string kPause = kManager + "/QK_PausePanel";
const std::string kContinue = kPause + "/Button";

/// Hands out the indices it is given, in order.
class ListedRandom final : public RandomSource {
public:
    explicit ListedRandom(std::vector<int> picks) : picks_(std::move(picks)) {}
    // The range is recorded before the answer is chosen, so a test can check the bounds that were
    // asked for. When the list has run out the answer is minInclusive; a listed pick is returned
    // as it is, without being checked against the range.
    int range(int minInclusive, int maxExclusive) override {
        ranges.emplace_back(minInclusive, maxExclusive);
        const int v = picks_.empty() ? minInclusive : picks_.front();
        if (!picks_.empty()) picks_.erase(picks_.begin());
        return v;
    }
    std::vector<std::pair<int, int>> ranges;

private:
    std::vector<int> picks_;
};

/// Asks for a second call-back tip from inside its first call-back.
class AskAgain : public Component {
public:
    // The call-back request names its method as a string, so the name registered here has to match
    // the "Again" passed to ShowTip.
    static void describe(ClassBuilder<AskAgain>& c) {
        c.name("AskAgain").method<&AskAgain::Again>("Again");
    }
    // The value is stored before the size is checked: the first call sees one value and asks again
    // with "2", the second sees two and the chain ends.
    void Again(std::string value) {
        values.push_back(value);
        if (values.size() == 1)
            QK_PausePanelManager::instance->ShowTip(object(), "Again", "2", "next");
    }
    std::vector<std::string> values;
};

// Fixture with one default world. Tests that need a fresh runtime for each case build a local
// world and point the helpers at it.
class Pause : public ::testing::Test {
protected:
    // Recorder has to be registered before a test adds one. The fixed seed makes the random
    // choices the same in each run.
    Pause() {
        ClassRegistry::global().add<Recorder>();
        w.rt().setRandom(std::make_shared<StdRandomSource>(7u));
    }

    /// A manager laid out by its editor reset on an object of the playing scene, started.
    QK_PausePanelManager& make(bool timed = false, int delay = 30) {
        // The name "Layer" does not last: the editor reset renames the object to
        // QK_PausePanelManager, and the path constants rely on that.
        SceneObject& o = cw().rt().createObject("Layer");
        auto& m = o.addComponentAsInEditor<QK_PausePanelManager>();
        // The timing fields are set before the frame that starts the manager. A TipDelay that is
        // refused has therefore already been logged when make returns.
        m.定时提示 = timed;
        m.TipDelay = delay;
        cw().frames(1);
        return m;
    }
    bool shown(const std::string& path) { return cw().at(path).activeSelf(); }
    std::string tipText() { return cw().at(kTip + "/Text").getComponent<TextLabel>()->text; }
    std::string okCaption() { return cw().at(kOk + "/Text").getComponent<TextLabel>()->text; }
    // The label keeps a copy of the original name, so notices read "Shop.Count:7" even though the
    // object itself is called Shop_VOTL while its call-back is pending.
    Recorder& shop(const std::string& name = "Shop") {
        SceneObject& o = cw().rt().createObject(name);
        auto& r = o.addComponent<Recorder>();
        r.label = name;
        return r;
    }
    /// 好的, then (after the continue button's lock) 继续游戏.
    void goThroughPanels() {
        // Ends with the pause panel closed, but a pending call-back has not run yet: it still
        // needs 0.1 s of game time, which the caller has to let pass. The 2.1 s count although the
        // OK click has set the time scale to 0, because the lock runs in real time.
        cw().click(kOk);
        cw().seconds(2.1);
        cw().click(kContinue);
    }

    ScreensWorld& cw() { return *cur; }
    /// Runs each case of a table in a world of its own.
    void use(ScreensWorld& world) { cur = &world; }

    ScreensWorld w;
    // The world the helpers act on. A test that points it at a local world calls use(w) before
    // that world is destroyed, as the pointer would otherwise dangle.
    ScreensWorld* cur = &w;
};

TEST_F(Pause, EditorResetBuildsTheDefaultLayout) {
    // No frame is run in this test, so the whole layout has to come from the editor reset and not
    // from the manager's start.
    Scene& edited = w.rt().createEditingScene("Editing");
    SceneObject& o = internals(w.rt()).createObjectIn(edited, "Layer", nullptr);
    auto& m = o.addComponentAsInEditor<QK_PausePanelManager>();
    EXPECT_EQ(o.name(), kManager);
    const auto& layer = *o.getComponent<InterfaceLayer>();
    EXPECT_EQ(layer.drawOrder(), 32767);
    EXPECT_EQ(layer.scaleMode(), LayerScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(layer.referenceResolution(), glm::vec2(1280.0f, 720.0f));

    SceneObject& tip = *o.findChild("TipPanel");
    EXPECT_EQ(m.TipPanel.get(), &tip);
    EXPECT_EQ(tip.getComponent<RectLayout>()->rect().size, glm::vec2(800.0f, 600.0f));
    ASSERT_NE(tip.getComponent<Image>(), nullptr);
    TextLabel& text = *m.TipPanelText;
    EXPECT_EQ(&text.object(), tip.findChild("Text"));
    EXPECT_EQ(text.text, "记得修改一下这个的尺寸");
    EXPECT_EQ(text.fontSize, 45);
    EXPECT_EQ(text.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text.verticalOverflow, VerticalOverflow::Overflow);
    EXPECT_EQ(text.horizontalOverflow, HorizontalOverflow::Wrap);
    EXPECT_EQ(text.object().getComponent<RectLayout>()->anchoredPosition, glm::vec2(0.0f, 50.0f));
    EXPECT_EQ(text.object().getComponent<RectLayout>()->rect().size, glm::vec2(600.0f, 300.0f));

    // The caption of each button, and where it sits against its panel's bottom edge.
    struct ButtonCase {
        SceneObject* panel;
        const char* caption;
        float centreAboveBottom;
    };
    SceneObject* pause = o.findChild("QK_PausePanel");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(m.PausePanel.get(), pause);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_NE(pause->getComponent<QK_PausePanelController>(), nullptr);
    // The pause panel covers the whole layer, whatever size the layer has, while the tip panel has
    // a fixed 800 by 600.
    EXPECT_EQ(pause->getComponent<RectLayout>()->rect().size, layer.sizeInUnits());
    // The buttons are 75 high, so a centre at 63 + 37.5 = 100.5 leaves 63 units between the OK
    // button's lower edge and the bottom of the tip panel. For the continue button the distance is
    // given straight to its centre.
    for (const ButtonCase& c :
         {ButtonCase{&tip, "好的", 63.0f + 37.5f}, ButtonCase{pause, "继续游戏", 350.0f}}) {
        SceneObject& button = *c.panel->findChild("Button");
        ASSERT_NE(button.getComponent<Button>(), nullptr) << c.caption;
        EXPECT_EQ(button.findChild("Text")->getComponent<TextLabel>()->text, c.caption);
        const Rect b = *button.getComponent<RectLayout>()->layerRect();
        const Rect p = *c.panel->getComponent<RectLayout>()->layerRect();
        EXPECT_EQ(b.size, glm::vec2(225.0f, 75.0f)) << c.caption;
        EXPECT_FLOAT_EQ(b.center().y - p.min.y, c.centreAboveBottom) << c.caption;
        EXPECT_FLOAT_EQ(b.center().x, p.center().x) << c.caption;
        EXPECT_EQ(button.findChild("Text")->getComponent<RectLayout>()->rect().size, b.size);
    }
    // A second reset keeps what the first one made.
    m.editorReset();
    // The two children are TipPanel and QK_PausePanel; a reset that built without looking would
    // leave four.
    EXPECT_EQ(o.children().size(), 2u);
}

TEST_F(Pause, APlainTipPausesTheGameUntilThePlayerLeavesThePausePanel) {
    make();
    EXPECT_FALSE(shown(kTip));
    EXPECT_FALSE(shown(kPause));
    QK_PausePanelManager::instance->ShowTip(std::string("休息一下"));
    EXPECT_TRUE(shown(kTip));
    EXPECT_EQ(tipText(), "休息一下");
    // Showing the tip leaves the game running. The OK click below is what stops it.
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    w.click(kOk);
    EXPECT_FALSE(shown(kTip));
    EXPECT_TRUE(shown(kPause));
    EXPECT_EQ(w.rt().timeScale(), 0.0f);
    // The OK click also makes these two calls to the host, in this order.
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    // The continue button keeps its look but ignores presses for 2 real seconds.
    w.seconds(1.9);
    EXPECT_FALSE(w.at(kContinue).getComponent<Button>()->looksDisabled());
    w.click(kContinue);
    EXPECT_TRUE(shown(kPause)) << "pressed during the lock";
    // 1.9 + 0.2 = 2.1 s, just past the lock. The time scale is 0 throughout, so a lock counted in
    // game time would not end here.
    w.seconds(0.2);
    w.click(kContinue);
    EXPECT_FALSE(shown(kPause));
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(Pause, EachShowingOfThePausePanelLocksItsButtonAfresh) {
    make();
    QK_PausePanelManager::instance->ShowTip(std::string("a"));
    w.click(kOk);
    w.seconds(1);
    w.at(kPause).setActive(false);  // hidden mid-lock: that lock ends with it
    w.at(kPause).setActive(true);
    w.seconds(1.5);
    // 2.5 s have passed since the first showing, so a lock left over from it would have ended and
    // this press would count. It must not, because the second showing started its own 2 s; the 0.6
    // s below bring that one to 2.1 s.
    w.click(kContinue);
    EXPECT_TRUE(shown(kPause)) << "only 1.5 s since this showing";
    w.seconds(0.6);
    w.click(kContinue);
    EXPECT_FALSE(shown(kPause));
}

TEST_F(Pause, TimedHealthTipFollowsScaledTimeWhetherOrNotConfirmed) {
    auto& m = make(true, 30);
    EXPECT_EQ(m.健康提示, "健康游戏提醒：请合理安排游戏时间。");
    // With a delay of 30 the first tip is due 45 s after the start: it is still hidden at 44.9 s
    // and visible at 45.1 s.
    w.seconds(44.9);
    EXPECT_FALSE(shown(kTip));
    w.seconds(0.2);
    EXPECT_TRUE(shown(kTip));
    EXPECT_EQ(tipText(), m.健康提示);
    w.at(kTip).setActive(false);  // not confirmed
    // The next tip is due 30 s after the previous one, at 75 s, even though that one was never
    // confirmed. This step reaches 74.9 s and the next one 75.1 s.
    w.seconds(29.8);
    EXPECT_FALSE(shown(kTip));
    w.seconds(0.2);
    EXPECT_TRUE(shown(kTip));
    // Paused, no tip comes however long it is.
    w.at(kTip).setActive(false);
    w.rt().setTimeScale(0.0f);
    w.seconds(120);
    EXPECT_FALSE(shown(kTip));
    w.rt().setTimeScale(1.0f);
    // Game time stood at about 75.1 s during the pause, so these 30.1 s bring it to about 105.2 s,
    // past the tip due at 105 s. None of the 120 s spent paused counts.
    w.seconds(30.1);
    EXPECT_TRUE(shown(kTip));
}

TEST_F(Pause, ATimedTipWithoutAPositiveDelayIsRefusedNotRunEveryFrame) {
    for (int delay : {0, -5}) {
        ScreensWorld local;
        use(local);
        make(true, delay);
        EXPECT_TRUE(local.logged("QK_PausePanelManager on \"QK_PausePanelManager\": TipDelay " +
                                 std::to_string(delay) +
                                 " is not a positive number of seconds; no timed tip follows"));
        // A repeat with a delay of zero or less would be due again on each frame, so a whole
        // second without a tip shows that no chain was started.
        local.seconds(1);
        EXPECT_FALSE(shown(kTip));
        // Showing the health tip by hand must not start the chain either, so the tip is hidden
        // again and another second has to pass without one.
        QK_PausePanelManager::instance->ShowTip();  // by hand: it shows, and schedules nothing
        EXPECT_TRUE(shown(kTip));
        local.at(kTip).setActive(false);
        local.seconds(1);
        EXPECT_FALSE(shown(kTip));
        use(w);
    }
}

TEST_F(Pause, CallBackTipRunsTheObjectsMethodAfterBothPanels) {
    make();
    Recorder& r = shop();
    QK_PausePanelManager::instance->ShowTip(r.object(), "Count", "7", "去商店看看");
    EXPECT_EQ(r.object().name(), "Shop_VOTL");
    EXPECT_TRUE(
        w.logged("Shop(Shop_VOTL)的 Count 方法调用了弹窗.\n值为：7 ,提示信息为： 去商店看看"));
    EXPECT_EQ(tipText(), "去商店看看");
    w.click(kOk);
    w.seconds(2.1);
    // Recorders also post notices when they start. Clearing the list here leaves only what the
    // continue button sets off.
    cargo_test::notices().clear();
    w.click(kContinue);
    EXPECT_TRUE(cargo_test::notices().empty());
    // Continuing has set the time scale back to 1, so game time runs again: 0.05 s is too early
    // for the call-back, while 0.15 s in all is past its wait.
    w.seconds(0.05);
    EXPECT_TRUE(cargo_test::notices().empty()) << "the call-back waits 0.1 s of game time";
    w.seconds(0.1);
    EXPECT_EQ(cargo_test::notices(), (std::vector<std::string>{"Shop.Count:7"}));
    EXPECT_EQ(r.object().name(), "Shop");
    EXPECT_FALSE(QK_PausePanelManager::callBackPending());
    EXPECT_EQ(QK_PausePanelManager::preObjectName, "");
    EXPECT_EQ(QK_PausePanelManager::MethodName, "");
    EXPECT_EQ(QK_PausePanelManager::CallBackValue, "");
    EXPECT_TRUE(w.logged("CallBack"));
    // The line joins method name, value and the object's restored name without separators:
    // "Count", "7" and "Shop".
    EXPECT_TRUE(w.logged("CallBack：Count7Shop"));
}

TEST_F(Pause, WhileACallBackIsPendingPlainTipsShowNothing) {
    make(true, 30);
    Recorder& r = shop();
    QK_PausePanelManager::instance->ShowTip(r.object(), "Ping", "", "等一下");
    // The request has shown its own tip. Hiding it lets the checks below tell whether a later
    // plain tip opens the panel.
    w.at(kTip).setActive(false);
    auto& m = *QK_PausePanelManager::instance;
    m.ShowTip(std::string("别的"));
    m.ShowTip(std::string("倒计时"), 2);
    EXPECT_FALSE(shown(kTip));
    EXPECT_EQ(tipText(), "等一下");
    EXPECT_EQ(okCaption(), "好的(2)") << "the countdown runs all the same";
    w.seconds(46);  // the timed tip fell due: nothing shows, yet it goes on
    EXPECT_FALSE(shown(kTip));
    const auto lines = w.logLines();
    // Only lines that consist of "Shop" alone are counted, not the longer line logged by the
    // request itself. The two are the plain forms called above; the timed tip that fell due at 45
    // s adds none.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shop"), 2)
        << "each plain form logs the pending name";
    // Once delivered, the chain that kept going shows the next health tip.
    m.CallBack();
    // 46 + 30 = 76 s of game time, past the tip due at 75 s. That one comes because the silent tip
    // at 45 s still scheduled its successor.
    w.seconds(30);
    EXPECT_TRUE(shown(kTip));
    EXPECT_EQ(tipText(), m.健康提示);
}

// Leaving the pause panel restores what the last plain tip recorded, 1 when there was none; the
// call-back request records nothing.
TEST_F(Pause, LeavingRestoresTheTimeScaleOfTheLastPlainTip) {
    struct Case {
        const char* what;
        float plainTipAt;  // < 0: no plain tip
        float expected;
    };
    for (const Case c :
         {Case{"after a plain tip at 0.5", 0.5f, 0.5f}, Case{"no plain tip", -1.0f, 1.0f}}) {
        SCOPED_TRACE(c.what);
        ScreensWorld local;
        use(local);
        cw().rt().setRandom(std::make_shared<StdRandomSource>(1u));
        make();
        if (c.plainTipAt >= 0) {
            cw().rt().setTimeScale(c.plainTipAt);
            QK_PausePanelManager::instance->ShowTip(std::string("plain"));
            cw().at(kTip).setActive(false);
        }
        // 0.8 differs from both expected values, so restoring the scale in force when the
        // call-back was requested would fail the check.
        cw().rt().setTimeScale(0.8f);
        Recorder& r = shop();
        QK_PausePanelManager::instance->ShowTip(r.object(), "Ping", "", "call");
        goThroughPanels();
        EXPECT_FLOAT_EQ(cw().rt().timeScale(), c.expected);
        // Long enough for the call-back at either speed: at a scale of 0.5 one second is 0.5 s of
        // game time, against a wait of 0.1 s. The call-back must leave the time scale as it was
        // restored.
        cw().seconds(1);
        EXPECT_EQ(r.object().name(), "Shop");
        EXPECT_FLOAT_EQ(cw().rt().timeScale(), c.expected);
        use(w);
    }
}

TEST_F(Pause, OkCountdownCountsInRealSecondsAndGivesTheButtonBack) {
    make();
    auto& m = *QK_PausePanelManager::instance;
    Button& ok = *w.at(kOk).getComponent<Button>();
    w.rt().setTimeScale(0.0f);  // real time: it runs while the game stands still
    m.ShowTip(std::string("稍等"), 3);
    EXPECT_TRUE(shown(kTip));
    // The first caption is read before any time passes, so the count starts at the full number of
    // seconds.
    std::vector<std::string> captions{okCaption()};
    // Each pass checks that the button looks disabled, lets one second go by and reads the
    // caption. Three passes after the first reading give 3, 2, 1 and then the bare caption.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ok.looksDisabled());
        w.seconds(1);
        captions.push_back(okCaption());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"好的(3)", "好的(2)", "好的(1)", "好的"}));
    EXPECT_FALSE(ok.looksDisabled());

    // No countdown at all, and a countdown started while another runs: the caption is never
    // left carrying a count.
    m.ShowTip(std::string("x"), 0);
    EXPECT_EQ(okCaption(), "好的");
    EXPECT_TRUE(ok.interactable());
    m.ShowTip(std::string("x"), 3);
    w.seconds(1);
    m.ShowTip(std::string("x"), 2);
    EXPECT_EQ(okCaption(), "好的(2)");
    // The replaced countdown of 3 also had 2 s left when the new one began, so if it still ran,
    // both would write the caption. After 2.05 s the new one is over, and the further 2 s below
    // show that nothing writes a count later.
    w.seconds(2.05);
    EXPECT_EQ(okCaption(), "好的");
    EXPECT_TRUE(ok.interactable());
    w.seconds(2);
    EXPECT_EQ(okCaption(), "好的");
}

TEST_F(Pause, ACallBackWhoseObjectIsInactiveOrGoneSendsNothingAndClears) {
    struct Case {
        const char* what;
        void (*spoil)(Runtime&, SceneObject&);
        // An object that is merely inactive is not called, yet it must still get its own name
        // back.
        const char* nameAfter;  // nullptr: the object is gone
    };
    const std::vector<Case> cases = {
        {"inactive", [](Runtime&, SceneObject& o) { o.setActive(false); }, "Shop"},
        {"destroyed", [](Runtime& rt, SceneObject& o) { rt.destroy(o); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreensWorld local;
        use(local);
        cw().rt().setRandom(std::make_shared<StdRandomSource>(1u));
        make();
        Recorder& r = shop();
        // The handle is taken before the object is spoiled, since the reference r may not be used
        // after a destroy. Resolving it later tells whether the object still exists.
        const ObjectHandle h = r.object().handle();
        QK_PausePanelManager::instance->ShowTip(r.object(), "Ping", "", "tip");
        c.spoil(cw().rt(), r.object());
        // Notices and log are cleared after the object has been spoiled, so the checks see only
        // what going through the panels causes.
        cargo_test::notices().clear();
        cw().log->clear();
        goThroughPanels();
        cw().seconds(0.5);
        // Only notices of the Ping call count, whatever label precedes them; other notices are
        // allowed.
        EXPECT_TRUE(std::none_of(cargo_test::notices().begin(), cargo_test::notices().end(),
                                 [](const std::string& n) { return n.ends_with(".Ping"); }));
        EXPECT_FALSE(QK_PausePanelManager::callBackPending());
        EXPECT_EQ(QK_PausePanelManager::preObjectName, "");
        // A receiver that is inactive or gone is an expected outcome, so nothing may be logged at
        // error level.
        for (const auto& line : cw().log->lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
        SceneObject* o = cw().rt().resolve(h);
        if (c.nameAfter) {
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->name(), c.nameAfter);
        } else {
            EXPECT_EQ(o, nullptr);
        }
        // With nothing pending, plain tips show again.
        QK_PausePanelManager::instance->ShowTip(std::string("again"));
        EXPECT_TRUE(shown(kTip));
        use(w);
    }
}

// A second request replaces the first: only the latest object is called back, and the earlier
// one is not left carrying the suffix, even when it is the same object asking again.
TEST_F(Pause, ANewCallBackTipReplacesThePendingOne) {
    make();
    Recorder& a = shop("Shop");
    Recorder& b = shop("Bank");
    w.frames(1);  // their start notices
    auto& m = *QK_PausePanelManager::instance;
    m.ShowTip(a.object(), "Say", "first", "one");
    // The same object asks while it already carries the suffix. Had the request taken the name as
    // it found it, the object would become Shop_VOTL_VOTL and would later be given Shop_VOTL back
    // instead of Shop.
    m.ShowTip(a.object(), "Say", "again", "one more");
    EXPECT_EQ(a.object().name(), "Shop_VOTL");
    EXPECT_TRUE(
        w.logged("Shop(Shop_VOTL)的 Say 方法调用了弹窗.\n值为：again ,提示信息为： one more"))
        << "the line names the object as it is called from then on";
    m.ShowTip(b.object(), "Say", "second", "two");
    EXPECT_EQ(a.object().name(), "Shop");
    EXPECT_EQ(b.object().name(), "Bank_VOTL");
    cargo_test::notices().clear();
    goThroughPanels();
    w.seconds(0.2);
    // The two replaced requests must leave no call behind, so the list has to hold exactly the
    // last one.
    EXPECT_EQ(cargo_test::notices(), (std::vector<std::string>{"Bank.Say:second"}));
    EXPECT_EQ(a.object().name(), "Shop");
    EXPECT_EQ(b.object().name(), "Bank");
}

// A manager that ends (with its scene) while a call-back is pending leaves a request nobody can
// go through any more; the next manager starts idle, so its tips show, and the waiting object,
// if it is still there, has its own name back.
TEST_F(Pause, TheNextManagerStartsIdleAfterOneEndedWithACallBackPending) {
    for (const bool objectSurvives : {true, false}) {
        SCOPED_TRACE(objectSurvives ? "waiting object still there" : "waiting object gone");
        ScreensWorld local;
        use(local);
        SceneObject& layer = local.rt().createObject("Layer");
        // The object is inactive while the manager is added, so that 跨场景展示 is already off when the
        // manager first becomes active. Otherwise the manager could move to the survivor scene, as
        // it does by default.
        layer.setActive(false);
        auto& first = layer.addComponentAsInEditor<QK_PausePanelManager>();
        first.跨场景展示 = false;
        layer.setActive(true);
        local.frames(1);
        Recorder& r = shop();
        const ObjectHandle waiting = r.object().handle();
        first.ShowTip(r.object(), "Ping", "", "tip");
        // In the second case the receiver goes while the first manager is still there, so its name
        // can no longer be restored by anyone.
        if (!objectSurvives) local.rt().destroy(r.object());
        local.rt().destroy(layer);
        local.frames(1);
        ASSERT_FALSE(QK_PausePanelManager::instance);

        auto& next = make(true, 30);
        // The request's fields and the receiver's name are checked once the next manager has
        // started. When exactly between the old manager's end and this point they are reset is
        // left open.
        EXPECT_FALSE(QK_PausePanelManager::callBackPending());
        EXPECT_EQ(QK_PausePanelManager::preObjectName, "");
        EXPECT_EQ(QK_PausePanelManager::MethodName, "");
        SceneObject* o = local.rt().resolve(waiting);
        ASSERT_EQ(o != nullptr, objectSurvives);
        if (o) {
            EXPECT_EQ(o->name(), "Shop");
        }
        next.ShowTip(std::string("again"));
        EXPECT_TRUE(shown(kTip));
        EXPECT_EQ(tipText(), "again");
        local.at(kTip).setActive(false);
        // The same 45 s as for the first timed tip in an undisturbed world: the request left
        // behind must not keep it from showing.
        local.seconds(45.1);
        EXPECT_TRUE(shown(kTip)) << "the timed health tip shows too";
        use(w);
    }
}

// Each runtime starts as a fresh process would: no manager, nothing pending, the panel name back
// to its default, whatever the runtime before it left behind.
TEST_F(Pause, AFreshRuntimeStartsWithNothingLeftFromTheLastOne) {
    make();
    Recorder& r = shop();
    QK_PausePanelManager::instance->ShowTip(r.object(), "Ping", "5", "tip");
    QK_PausePanelController::PanelName = "ElsewherePanel";
    ASSERT_TRUE(QK_PausePanelManager::callBackPending());

    ScreensWorld next;
    // The new world is built while w still exists, so the static state has to be reset by the
    // start of a runtime and not by the end of the last one.
    use(next);
    EXPECT_FALSE(QK_PausePanelManager::instance);
    EXPECT_FALSE(QK_PausePanelManager::callBackPending());
    EXPECT_EQ(QK_PausePanelManager::preObjectName, "");
    EXPECT_EQ(QK_PausePanelManager::MethodName, "");
    EXPECT_EQ(QK_PausePanelManager::CallBackValue, "");
    EXPECT_EQ(QK_PausePanelController::PanelName, "QK_PausePanel");
    make();
    QK_PausePanelManager::instance->ShowTip(std::string("fresh"));
    EXPECT_TRUE(shown(kTip));
    use(w);
}

// The receiver may ask for its next call-back tip from inside the call-back; that request stays
// pending with the receiver's own name as the one to restore.
TEST_F(Pause, ACallBackMayRequestTheNextOne) {
    ClassRegistry::global().add<AskAgain>();
    make();
    SceneObject& o = w.rt().createObject("Shop");
    AskAgain& asker = o.addComponent<AskAgain>();
    QK_PausePanelManager::instance->ShowTip(o, "Again", "1", "first");
    goThroughPanels();
    // Past the 0.1 s wait of the first call-back, whose method has by now made the second request.
    w.seconds(0.2);
    EXPECT_EQ(asker.values, (std::vector<std::string>{"1"}));
    EXPECT_EQ(o.name(), "Shop_VOTL");
    // The second request is made while the first is being delivered. If the delivery cleared these
    // fields after the method returned, it would wipe the new request, and "Shop_VOTL" here would
    // mean that the name had not been restored before the method ran.
    EXPECT_EQ(QK_PausePanelManager::preObjectName, "Shop");
    EXPECT_EQ(QK_PausePanelManager::MethodName, "Again");
    EXPECT_EQ(QK_PausePanelManager::CallBackValue, "2");
    EXPECT_TRUE(shown(kTip));
    EXPECT_EQ(tipText(), "next");
    goThroughPanels();
    w.seconds(0.2);
    EXPECT_EQ(asker.values, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(o.name(), "Shop");
    EXPECT_FALSE(QK_PausePanelManager::callBackPending());
}

TEST_F(Pause, ThePausePanelShowsOneOfThePicturesOrNone) {
    struct Case {
        std::vector<std::string> pictures;
        std::vector<int> picks;
        std::vector<std::string> shown;  // the picture after each showing, "" for none
    };
    const std::vector<Case> cases = {
        {{}, {}, {"", ""}},
        {{"ad_a", "ad_b", "ad_c"}, {2, 0, 1}, {"ad_c", "ad_a", "ad_b"}},
    };
    for (const Case& c : cases) {
        ScreensWorld local;
        use(local);
        auto random = std::make_shared<ListedRandom>(c.picks);
        cw().rt().setRandom(random);
        auto& m = make();
        // The pictures are set after the manager has started, so the list has to be read at each
        // showing and not once at the start.
        m.宣传图 = c.pictures;
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            m.ShowTip(std::string("t"));
            cw().click(kOk);
            // The picture is read while the pause panel is open. The steps after it close the
            // panel again, so that each pass is a new showing with a new pick: 2, 0, 1 gives ad_c,
            // ad_a, ad_b.
            seen.push_back(cw().at(kPause).getComponent<Image>()->picture);
            cw().seconds(2.1);
            cw().click(kContinue);
        }
        EXPECT_EQ(seen, c.shown);
        // The upper bound is exclusive, so for three pictures the request has to be 0 to 3, which
        // yields the indices 0 to 2.
        for (const auto& [lo, hi] : random->ranges) {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, static_cast<int>(c.pictures.size()));
        }
        use(w);
    }
}

TEST_F(Pause, AHostWithoutTheChannelPlacementsIsIgnoredSilently) {
    make();
    w.host->setImplemented("ShowOPPO", false);
    w.host->setImplemented("ShowVIVO", false);
    // Cleared after the start so that the log can be compared as a whole below; a complaint about
    // the unavailable host methods would show up as an extra line.
    w.log->clear();
    QK_PausePanelManager::instance->ShowTip(std::string("t"));
    w.click(kOk);
    EXPECT_TRUE(shown(kPause));
    // The test host records a call even if it is set as not implemented, so both attempts are
    // seen. The second is made although the first was not available.
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{""}))
        << "only ShowTip(info)'s line of the pending name";
}

TEST_F(Pause, OneManagerPerProcess) {
    auto& first = make();
    SceneObject& second = w.rt().createObject("Another");
    second.addComponentAsInEditor<QK_PausePanelManager>();
    // The handle is kept because the object is gone after the next frame, and the reference must
    // not be used then.
    const ObjectHandle secondHandle = second.handle();
    w.frames(1);
    EXPECT_EQ(w.rt().resolve(secondHandle), nullptr) << "a second manager removes itself";
    EXPECT_EQ(QK_PausePanelManager::instance.get(), &first);
    EXPECT_EQ(first.object().scene(), &w.rt().survivorScene())
        << "跨场景展示 keeps it across loads";
}

TEST_F(Pause, WithoutShowAcrossScenesTheManagerEndsWithItsSceneAndClearsInstance) {
    SceneObject& o = w.rt().createObject("Layer");
    o.setActive(false);
    auto& m = o.addComponentAsInEditor<QK_PausePanelManager>();
    // The flag is on by default, and the object stays inactive until it has been turned off. The
    // scene check below confirms that the manager stayed out of the survivor scene.
    m.跨场景展示 = false;
    o.setActive(true);
    w.frames(1);
    EXPECT_EQ(QK_PausePanelManager::instance.get(), &m);
    EXPECT_NE(o.scene(), &w.rt().survivorScene());
    w.rt().destroy(o);
    w.frames(1);
    EXPECT_FALSE(QK_PausePanelManager::instance);
    make();  // a later one becomes the instance
    EXPECT_TRUE(QK_PausePanelManager::instance);
}

// A manager placed without its layout builds what is missing when it starts.
TEST_F(Pause, AManagerWithoutALayoutBuildsOneAtStart) {
    // The component is added without the editor reset, so neither the layout nor the rename
    // happens at that point. The object is given the manager's name by hand because the paths used
    // by the helpers begin with it.
    SceneObject& o = w.rt().createObject(kManager);
    o.addComponent<InterfaceLayer>();
    o.addComponent<QK_PausePanelManager>();
    w.frames(1);
    EXPECT_FALSE(shown(kTip));
    EXPECT_FALSE(shown(kPause));
    QK_PausePanelManager::instance->ShowTip(std::string("hello"));
    EXPECT_EQ(tipText(), "hello");
    // Clicking through proves that the layout built at start also has its buttons connected, not
    // just its objects in place.
    goThroughPanels();
    EXPECT_FALSE(shown(kPause));
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

}  // namespace

namespace {

// The layout is an authoring step: built in the editor, saved with the scene, and at run time
// only looked up and bound.
TEST(PauseLayout, SavedWithTheSceneItPlaysAsBuilt) {
    // The process id in the name keeps test processes that run at the same time from using the
    // same file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("pause_layout_" + std::to_string(::getpid()) + ".json");
    {
        // The editor world ends with this block, before the playing world is created, so the saved
        // file is all that passes from one to the other.
        ScreensWorld editor;
        Scene& edited = editor.rt().createEditingScene("PauseLayout");
        SceneObject& o = internals(editor.rt()).createObjectIn(edited, "Layer", nullptr);
        o.addComponentAsInEditor<QK_PausePanelManager>();
        editor.rt().saveScene(edited, file);
    }
    ScreensWorld w;
    w.rt().setRandom(std::make_shared<StdRandomSource>(3u));
    ASSERT_TRUE(w.rt().loadSceneFileNow(file)) << ::testing::PrintToString(w.logLines());
    std::filesystem::remove(file);
    w.frames(1);
    auto& m = *QK_PausePanelManager::instance;
    // The manager's references have to point at the objects loaded from the file; a second layout
    // built at start would also raise the number of children checked below.
    EXPECT_EQ(m.TipPanel.get(), &w.at(kTip));
    EXPECT_EQ(&m.TipPanelText->object(), &w.at(kTip + "/Text"));
    EXPECT_EQ(m.PausePanel.get(), &w.at(kPause));
    EXPECT_EQ(w.at(kManager).children().size(), 2u) << "nothing built twice";
    m.ShowTip(std::string("saved"));
    w.click(kOk);
    EXPECT_TRUE(w.at(kPause).activeSelf());
    EXPECT_EQ(w.rt().timeScale(), 0.0f);
    w.seconds(2.1);
    w.click(kContinue);
    EXPECT_FALSE(w.at(kPause).activeSelf());
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

}  // namespace
