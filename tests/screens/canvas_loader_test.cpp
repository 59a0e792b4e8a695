#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_world.hpp"
#include "platform/internal/runtime_internals.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "screens/qk_canvas_controller.hpp"

using namespace platform;
using cargo_test::ScreensWorld;
using screens::QK_CanvasController;

namespace {

struct Panels {
    bool home, loading, info;
    friend bool operator==(const Panels&, const Panels&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Panels& p) {
        return os << "{home " << p.home << ", loading " << p.loading << ", info " << p.info << "}";
    }
};

class Canvas : public ::testing::Test {
protected:
    QK_CanvasController& canvas() { return *w.at("QK_Canvas").getComponent<QK_CanvasController>(); }
    Panels panels() {
        return {w.at("QK_Canvas/HomePanel").activeSelf(),
                w.at("QK_Canvas/LoadingPanel").activeSelf(),
                w.at("QK_Canvas/InfoPanel").activeSelf()};
    }
    std::string info() { return w.at("QK_Canvas/InfoPanel/Text").getComponent<TextLabel>()->text; }
    /// StartGame from inside a frame (stage 6), as a press in stage 4 would run it.
    void startFromFrame() {
        canvas().invoke("StartGame", 0.0);
        w.frames(1);
    }

    ScreensWorld w;
};

TEST_F(Canvas, StartUpShowsOnlyTheHomePanelAndTheCanvasSurvives) {
    w.boot("canvas_build.json");
    EXPECT_EQ(panels(), (Panels{true, false, false}));
    EXPECT_FALSE(
        w.at("QK_Canvas/LoadingPanel/LoadingSlider").getComponent<Slider>()->interactable());
    EXPECT_EQ(QK_CanvasController::instance.get(), &canvas());
    EXPECT_EQ(QK_CanvasController::ALL_QK_Panel_Close.size(), 1u);
    EXPECT_EQ(QK_CanvasController::ShowPausePanel.size(), 1u);
    EXPECT_EQ(w.at("QK_Canvas").scene(), &w.rt().survivorScene());
    EXPECT_TRUE(w.host->calls().empty());
}

// The load of build index 1 takes a few frames of 1/24 s (about 0.5 s counted). The panel stays
// up for the rest of the 2 s in real time while the new scene stands still at time scale 0.
TEST_F(Canvas, ShortLoadHoldsThePanelInRealTimeWithTheNewSceneStopped) {
    w.boot("canvas_build.json");
    w.rt().setFrameDuration(1.0 / 24.0);
    w.host->clearCalls();
    startFromFrame();
    const double started = w.rt().time().realTime;
    EXPECT_EQ(panels(), (Panels{false, true, false}));
    double stoppedAt = -1.0;
    double scaledWhenStopped = 0.0;
    for (int i = 0; i < 60 && !w.at("QK_Canvas/InfoPanel").activeSelf(); ++i) {
        w.frames(1);
        if (stoppedAt < 0 && w.rt().timeScale() == 0.0f) {
            stoppedAt = w.rt().time().realTime;
            scaledWhenStopped = w.rt().time().time;
            EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
            EXPECT_EQ(panels(), (Panels{false, true, false}));
        }
        if (stoppedAt >= 0 && !w.at("QK_Canvas/InfoPanel").activeSelf()) {
            EXPECT_EQ(w.rt().timeScale(), 0.0f);
            EXPECT_DOUBLE_EQ(w.rt().time().time, scaledWhenStopped)
                << "the new scene moved during the wait";
        }
    }
    ASSERT_GE(stoppedAt, 0.0) << "the time scale never went to 0";
    EXPECT_GT(stoppedAt - started, 0.0);
    EXPECT_LT(stoppedAt - started, 1.0) << "the load itself should take well under the minimum";
    EXPECT_NEAR(w.rt().time().realTime - started, 2.0, 1.0 / 24.0 + 1e-9);
    EXPECT_GE(w.rt().time().realTime - started, 2.0 - 1e-9);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(panels(), (Panels{false, false, true}));
    EXPECT_EQ(info(), "进入游戏");
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
}

// Longer than the minimum: the panel closes in the step that first sees the load done, with no
// wait, and the time scale is set to 1 even though it was never stopped.
TEST_F(Canvas, LongLoadClosesAtOnceAndStillSetsTheTimeScale) {
    w.boot("canvas_build.json");
    canvas().MINI_LOADING_TIME = 0.2f;
    w.rt().setFrameDuration(0.1);
    w.rt().setTimeScale(0.5f);  // counted time is scaled: 0.05 s a frame
    startFromFrame();
    int frame = 0;
    int doneFrame = -1;
    while (!w.at("QK_Canvas/InfoPanel").activeSelf() && frame < 60) {
        w.frames(1);
        ++frame;
        EXPECT_NE(w.rt().timeScale(), 0.0f) << "frame " << frame;
        if (doneFrame < 0 && w.rt().activeScene().buildIndex == 1) doneFrame = frame;
    }
    // The load is done at the end of doneFrame; the loader sees it in the next frame's step.
    ASSERT_GT(doneFrame, 0);
    EXPECT_EQ(frame, doneFrame + 1);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(panels(), (Panels{false, false, true}));
    EXPECT_EQ(info(), "进入游戏");
}

TEST(CanvasProgress, ShownValueJumpsToFullFromNinetyPercent) {
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 0.0f}, {0.45f, 0.45f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {0.95f, 1.0f}, {1.0f, 1.0f}};
    for (auto [reported, shown] : cases)
        EXPECT_FLOAT_EQ(QK_CanvasController::shownProgress(reported), shown) << reported;
}

TEST_F(Canvas, ProgressBarFollowsTheLoadFrameByFrame) {
    w.boot("canvas_build.json");
    Slider& bar = *w.at("QK_Canvas/LoadingPanel/LoadingSlider").getComponent<Slider>();
    startFromFrame();
    std::vector<float> seen{bar.value()};
    while (w.rt().activeScene().buildIndex != 1 && seen.size() < 30) {
        w.frames(1);
        seen.push_back(bar.value());
        EXPECT_FLOAT_EQ(canvas().progressValue, bar.value());
    }
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]);
        EXPECT_LT(seen[i], 0.9f);
    }
    EXPECT_GT(seen.back(), 0.0f);
}

TEST_F(Canvas, TheStartButtonIsBoundAndAPlayerPressStartsTheLoad) {
    w.boot("canvas_build.json");
    w.click("QK_Canvas/HomePanel/StartButton");
    EXPECT_EQ(panels(), (Panels{false, true, false}));
    w.seconds(3);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    EXPECT_EQ(panels(), (Panels{false, false, true}));
    // The information panel's close button is bound in the scene to closeallPanel.
    w.click("QK_Canvas/InfoPanel/CloseButton");
    EXPECT_EQ(panels(), (Panels{false, false, false}));
}

// Index 1 is the boot scene again: its canvas starts while the first survives, closes the
// survivor's panels too (its step 5), and is gone at the end of that frame with its pairs.
TEST_F(Canvas, ASecondCanvasClosesTheSurvivorsPanelsAndRemovesItself) {
    w.boot("canvas_twice_build.json");
    QK_CanvasController* first = &canvas();
    startFromFrame();
    for (int i = 0; i < 30 && w.rt().activeScene().buildIndex != 1; ++i) w.frames(1);
    ASSERT_EQ(w.rt().activeScene().buildIndex, 1);
    // The new scene's canvas is in; it starts in the next frame.
    std::vector<SceneObject*> canvases;
    w.rt().forEachObject([&](SceneObject& o, bool) {
        if (o.getComponent<QK_CanvasController>()) canvases.push_back(&o);
    });
    EXPECT_EQ(canvases.size(), 2u);
    w.frames(1);
    EXPECT_FALSE(first->object().findChild("LoadingPanel")->activeSelf())
        << "the second start closed it";
    w.frames(1);
    canvases.clear();
    w.rt().forEachObject([&](SceneObject& o, bool) {
        if (o.getComponent<QK_CanvasController>()) canvases.push_back(&o);
    });
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_EQ(canvases[0], &first->object());
    EXPECT_EQ(QK_CanvasController::instance.get(), first);
    EXPECT_EQ(QK_CanvasController::ALL_QK_Panel_Close.size(), 1u);
    EXPECT_EQ(QK_CanvasController::ShowPausePanel.size(), 1u);
    w.host->clearCalls();
    w.seconds(3);
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}))
        << "one canvas answered";
    EXPECT_TRUE(first->object().findChild("InfoPanel")->activeSelf());
}

// A start during the minimum-time wait of an earlier one loads afresh: the earlier wait does not
// close the new loading panel or open the information panel under the new load; only the newer
// load ends with "进入游戏" and one pair of placements.
TEST_F(Canvas, AStartDuringTheWaitLeavesTheEndToTheNewerLoad) {
    w.boot("canvas_build.json");
    startFromFrame();
    for (int i = 0; i < 60 && w.rt().timeScale() != 0.0f; ++i) w.frames(1);
    ASSERT_EQ(w.rt().timeScale(), 0.0f) << "the first load never reached its wait";
    w.host->clearCalls();
    startFromFrame();
    w.seconds(1.9);  // the first wait has run out by now
    EXPECT_EQ(panels(), (Panels{false, true, false}));
    EXPECT_TRUE(w.host->calls().empty());
    w.seconds(2.5);
    EXPECT_EQ(panels(), (Panels{false, false, true}));
    EXPECT_EQ(info(), "进入游戏");
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(Canvas, EveryRaiseOfShowPausePanelReplacesTheTextAndAsksForBothPlacements) {
    w.boot("canvas_alone_build.json");
    for (const std::string text : {"第一条", "", "继续游戏"}) {
        w.host->clearCalls();
        QK_CanvasController::ShowPausePanel.raise(text);
        EXPECT_EQ(info(), text);
        EXPECT_TRUE(w.at("QK_Canvas/InfoPanel").activeSelf());
        EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    }
    QK_CanvasController::ALL_QK_Panel_Close.raise();
    EXPECT_EQ(panels(), (Panels{false, false, false}));
}

TEST_F(Canvas, AfterTheCanvasIsDestroyedRaisingEitherEventDoesNothing) {
    w.boot("canvas_alone_build.json");
    w.rt().destroy(w.at("QK_Canvas"));
    w.frames(1);
    EXPECT_TRUE(QK_CanvasController::ALL_QK_Panel_Close.empty());
    EXPECT_TRUE(QK_CanvasController::ShowPausePanel.empty());
    EXPECT_FALSE(QK_CanvasController::instance);
    w.host->clearCalls();
    QK_CanvasController::ShowPausePanel.raise("x");
    QK_CanvasController::ALL_QK_Panel_Close.raise();
    EXPECT_TRUE(w.host->calls().empty());
}

// A build list without index 1: the player gets the start button back instead of a bar that
// never fills, and the log says why.
TEST_F(Canvas, ALoadThatCannotStartBringsTheHomePanelBack) {
    w.boot("canvas_alone_build.json");
    startFromFrame();
    w.frames(2);
    EXPECT_EQ(panels(), (Panels{true, false, false}));
    EXPECT_TRUE(w.logged(
        "QK_CanvasController on \"QK_Canvas\": the scene of build index 1 could not be loaded"));
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
}

TEST_F(Canvas, EditorResetNamesTheObjectAndPutsItsLayerOnTop) {
    Scene& edited = w.rt().createEditingScene("Editing");
    for (const char* name : {"Canvas", "QK_Canvas"}) {
        SceneObject& o = internals(w.rt()).createObjectIn(edited, name, nullptr);
        o.addComponent<InterfaceLayer>().setDrawOrder(5);
        o.addComponentAsInEditor<QK_CanvasController>();
        EXPECT_EQ(o.name(), "QK_Canvas");
        EXPECT_EQ(o.getComponent<InterfaceLayer>()->drawOrder(), 32767);
        EXPECT_EQ(o.getComponents<InterfaceLayer>().size(), 1u);
    }
}

}  // namespace

namespace {

// A canvas placed with none of its parts set: each step that needs a missing part says which
// field it lacks and is skipped; the rest still runs.
TEST(CanvasWithoutParts, NamesEachMissingFieldAndGoesOn) {
    ScreensWorld w;
    w.rt().setBuildList(BuildList::fromFile(cargo_test::screensFixture("canvas_build.json")));
    SceneObject& o = w.rt().createObject("QK_Canvas");
    o.addComponent<InterfaceLayer>();
    auto& canvas = o.addComponent<QK_CanvasController>();
    w.frames(1);
    for (const char* field : {"LoadingSlider", "StartButton", "HomePanel", "LoadingPanel"})
        EXPECT_TRUE(w.logged("QK_CanvasController on \"QK_Canvas\": field " + std::string(field) +
                             " is not set; that step is skipped"))
            << field;
    EXPECT_EQ(QK_CanvasController::instance.get(), &canvas);

    w.host->clearCalls();
    QK_CanvasController::ShowPausePanel.raise("进入游戏");
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    EXPECT_TRUE(w.logged(
        "QK_CanvasController on \"QK_Canvas\": field _infoText is not set; that step is skipped"));

    // The loader runs without a bar to fill and still hands over to the new scene.
    canvas.invoke("StartGame", 0.0);
    w.seconds(3);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.host->countOf("ShowOPPO"), 2u);
}

}  // namespace
