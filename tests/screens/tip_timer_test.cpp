/*
 * Runs a reminder panel through simulated time and checks when it shows, how its confirm button
 * counts down and what a press does. The Reminder fixture loads a scene and runs one frame, so the
 * times in its tests count from that start. Its tests then alternate stepping the clock with
 * reading the panel and caption, often 0.1 s to either side of a deadline. The last test assembles
 * its own object instead and checks the log lines for absent parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_world.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "screens/qk_canvas_controller.hpp"
#include "screens/tip_timer.hpp"

using namespace platform;
using cargo_test::Recorder;
using cargo_test::ScreensWorld;
using screens::QK_CanvasController;

namespace {

const std::string kPanel = "Reminder/Panel";
const std::string kConfirm = "Reminder/Panel/Confirm";

class Reminder : public ::testing::Test {
protected:
    Reminder() {
        ClassRegistry::global().add<Recorder>();
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE(w.rt().loadSceneFileNow(cargo_test::screensFixture("tip_timer.json")));
        w.frames(1);  // it starts
    }
    bool shown() { return w.at(kPanel).activeSelf(); }
    std::string caption() { return w.at(kConfirm + "/Text").getComponent<TextLabel>()->text; }
    /// A stand-in for the boot canvas: hears ShowPausePanel.
    void listener() {
        // The recorder gets no label, so its notices begin with the object name, "Listener".
        Recorder& r = w.rt().createObject("Listener").addComponent<Recorder>();
        QK_CanvasController::ShowPausePanel.subscribe<&Recorder::Say>(r);
    }

    ScreensWorld w;
};

TEST_F(Reminder, ShowsAfterSixtySecondsThenEveryFortyEightWhetherConfirmedOrNot) {
    EXPECT_FALSE(shown());
    w.seconds(59.9);
    EXPECT_FALSE(shown());
    w.seconds(0.2);
    EXPECT_TRUE(shown());
    w.at(kPanel).setActive(false);  // not confirmed
    // 60.1 + 47.8 = 107.9 s, just short of the next showing at 60 + 48 = 108 s; the 0.2 s after it
    // crosses that point.
    w.seconds(47.8);
    EXPECT_FALSE(shown());
    w.seconds(0.2);
    EXPECT_TRUE(shown());
    // Scaled time: nothing comes while the game stands still.
    w.at(kPanel).setActive(false);
    w.rt().setTimeScale(0.0f);
    // Still steps 6000 frames, enough for two 48 s intervals if scaled time were moving.
    w.seconds(100);
    EXPECT_FALSE(shown());
}

TEST_F(Reminder, ConfirmReadsThreeTwoOneAndOnlyThenTakesPresses) {
    listener();
    w.seconds(60.1);
    ASSERT_TRUE(shown());
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i) {
        // Read before the press, at 0, 1 and 2 s into the countdown.
        captions.push_back(caption());
        w.click(kConfirm);
        EXPECT_TRUE(shown()) << "pressed at " << caption();
        EXPECT_FALSE(w.at(kConfirm).getComponent<Button>()->looksDisabled())
            << "locked, not greyed out";
        w.seconds(1);
    }
    captions.push_back(caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"3", "2", "1", "确认"}));
    // Recorders also note their life cycle in this shared list, so it is emptied to leave just
    // what the press sends.
    cargo_test::notices().clear();
    w.click(kConfirm);
    EXPECT_FALSE(shown());
    EXPECT_EQ(cargo_test::notices(), (std::vector<std::string>{"Listener.Say:继续游戏"}));
}

TEST_F(Reminder, AShowingByHandRestartsTheCountdownAndAddsASchedule) {
    auto& timer = *w.at("Reminder").getComponent<screens::TipTimer>();
    timer.ShowTip();
    w.seconds(1.5);
    EXPECT_EQ(caption(), "2");
    timer.ShowTip();  // the first countdown gives way: no early "确认"
    EXPECT_EQ(caption(), "3");
    // 3.1 s after the first call, when its countdown would have ended, but 1.6 s into the second,
    // hence "2".
    w.seconds(1.6);
    EXPECT_EQ(caption(), "2");
    w.click(kConfirm);
    EXPECT_TRUE(shown());
    w.seconds(1.5);
    EXPECT_EQ(caption(), "确认");
    w.click(kConfirm);
    EXPECT_FALSE(shown());
    // Each showing by hand schedules its own next one, 48 s later (well before the 60 s one).
    w.at(kPanel).setActive(false);
    w.seconds(45);  // 49.6 s since the first showing by hand
    EXPECT_TRUE(shown());
}

TEST_F(Reminder, ConfirmWithoutACanvasStillHidesThePanel) {
    // The event is static and shared by all tests, so a subscriber left over from another one
    // would defeat this case.
    ASSERT_TRUE(QK_CanvasController::ShowPausePanel.empty());
    w.seconds(63.1);
    ASSERT_EQ(caption(), "确认");
    w.click(kConfirm);
    EXPECT_FALSE(shown());
}

}  // namespace

namespace {

// A reminder whose object has no panel under it, or no confirm button set: start-up names what
// is missing, and the showings and countdowns go on without it.
TEST(ReminderWithoutParts, NamesWhatIsMissingAndKeepsItsTimer) {
    struct Case {
        const char* what;
        bool withPanel;
        const char* line;
    };
    for (const Case& c :
         {Case{"no confirm button", true,
               "TipTimer on \"Reminder\": Confirm_btn is not set; that step is skipped"},
          Case{"no panel", false,
               "TipTimer on \"Reminder\": TipPanel (the first child) is not set; that step is "
               "skipped"}}) {
        SCOPED_TRACE(c.what);
        ScreensWorld w;
        SceneObject& o = w.rt().createObject("Reminder");
        o.setActive(false);
        if (c.withPanel) w.rt().createObject("Panel", &o);
        auto& timer = o.addComponent<screens::TipTimer>();
        o.setActive(true);
        w.frames(1);
        EXPECT_TRUE(w.logged(c.line));
        SceneObject* panel = o.firstChild();
        ASSERT_EQ(panel != nullptr, c.withPanel);
        EXPECT_FALSE(panel && panel->activeSelf());
        w.seconds(60.1);
        EXPECT_EQ(panel && panel->activeSelf(), c.withPanel);
        // Outlasts the three-second countdown, so it runs out without a caption to write to.
        w.seconds(4);
        timer.ShowTip();
        w.seconds(4);
        EXPECT_TRUE(w.logged(
            "TipTimer on \"Reminder\": Confirm_Text (a text label inside Confirm_btn) is not set; "
            "that step is skipped"));
    }
}

}  // namespace
