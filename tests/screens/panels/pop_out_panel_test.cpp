// The pop-out mechanism both panels share: sizing about the pivot, the curve in both directions,
// durations of zero or less, scaled time, animations that end because their object leaves the
// hierarchy or is destroyed, and the shut size that scene data does not set.

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_classes.hpp"
#include "pop_out_support.hpp"
#include "screens/panels/native_test_manager.hpp"
#include "screens/panels/pop_out_controller.hpp"
#include "screens/screens_classes.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using screens::NativeTestManager;
using screens::PopOutController;

namespace {

/// A test panel made in code (not from the template) with a linear curve.
NativeTestManager& makeTestPanel(TestWorld& w, cargo_test::PanelParts& parts,
                                 glm::vec2 pivot = {0.0f, 0.5f}) {
    // The panel starts 5 units wide, which is the shut width the tests below expect. The
    // references are set before the single frame runs, so the component has them from its first
    // frame on.
    parts = cargo_test::makePanelObject(w.rt(), {5, 300}, pivot);
    auto& p = parts.object->addComponent<NativeTestManager>();
    p._rect = parts.rect;
    p._infoText = parts.caption;
    w.frames(1);
    return p;
}

TEST(PopOutPanel, SetSizeKeepsTheFixedSideAndGrowsAboutThePivot) {
    struct Case {
        float pivotX;
        bool vertical;
        // The vertical row expects a width of 300 although the panel was placed 5 wide, so the
        // fixed side does not come from the placed size. It is 300 in both directions, and SetSize
        // sets the other side.
        glm::vec2 size;
        float leftEdge;  // layer units from the layer's left edge, at size 200
    };
    // The panel's pivot sits on the layer's left edge.
    const Case cases[] = {
        {0.0f, false, {200, 300}, 0.0f},
        {0.5f, false, {200, 300}, -100.0f},
        {1.0f, false, {200, 300}, -200.0f},
        {0.0f, true, {300, 200}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pivot " << c.pivotX << (c.vertical ? " vertical" : " horizontal"));
        TestWorld w;
        cargo_test::PanelParts parts;
        NativeTestManager& p = makeTestPanel(w, parts, {c.pivotX, 0.5f});
        p._popOutDirection = c.vertical ? NativeTestManager::popDir::Vertical
                                        : NativeTestManager::popDir::Horizontal;
        const Rect before = *parts.rect->layerRect();
        p.SetSize(200);
        EXPECT_EQ(parts.rect->rect().size, c.size);
        const Rect after = *parts.rect->layerRect();
        // The pivot's position is before.min.x + pivotX * before.width(), and it must not move.
        // With pivot 0.5 the 5-unit panel starts 2.5 left of the layer's edge, so the sum is the
        // edge itself, and the 200-unit panel then starts at -100.
        EXPECT_FLOAT_EQ(after.min.x, before.min.x + c.pivotX * before.width() + c.leftEdge);
    }
}

TEST(PopOutPanel, OpeningFollowsTheCurveForwardAndClosingFollowsItBackward) {
    // An ease-in (value t * t) tells curve(1 - t) from 1 - curve(t) and from curve(t).
    const EasingCurve easeIn({{0, 0, 0, 0}, {1, 1, 2, 2}});
    for (bool sidePanel : {false, true}) {
        SCOPED_TRACE(sidePanel ? "PopOutController" : "NativeTestManager");
        TestWorld w;
        cargo_test::PanelParts parts;
        screens::PopOutPanel* panel = nullptr;
        if (sidePanel) {
            parts = cargo_test::makePanelObject(w.rt(), {5, 300});
            panel = &parts.object->addComponent<PopOutController>();
            w.frames(1);
        } else {
            panel = &makeTestPanel(w, parts);
        }
        panel->OpenCurve = easeIn;
        panel->OpenPanel();
        w.frames(15);  // a quarter of the 1 s animation
        // curve(0.25) is 0.0625, so about 5.47 of the 87.5 units between 5 and 92.5 have been
        // added, giving 10.47.
        EXPECT_NEAR(parts.rect->rect().width(), 5.0f + 87.5f * 0.0625f, 1e-3f);
        // 15 + 46 = 61 frames, one more than the 60 of a 1 s animation, so rounding in the summed
        // frame times cannot leave it unfinished.
        w.frames(46);
        ASSERT_TRUE(panel->_openPanel);
        panel->ClosePanel();
        w.frames(15);
        // A quarter into closing, curve(0.75) = 0.5625 gives about 54.22. Computing 1 -
        // curve(0.25) would give 87.03 and curve(0.25) would give 10.47, so neither mistake fits
        // the tolerance.
        EXPECT_NEAR(parts.rect->rect().width(), 5.0f + 87.5f * 0.5625f, 1e-3f);
        w.frames(46);
        EXPECT_FLOAT_EQ(parts.rect->rect().width(), 5.0f);
    }
}

TEST(PopOutPanel, ADurationOfZeroOrLessJumpsToTheEndSizeAtOnce) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        TestWorld w;
        cargo_test::PanelParts parts;
        NativeTestManager& p = makeTestPanel(w, parts);
        p.AnimaTime = duration;
        p.OpenPanel("now");
        // No frame has run since OpenPanel, so the size and both flags have to be right when the
        // call returns. The same holds for ClosePanel below.
        EXPECT_EQ(parts.rect->rect().size, glm::vec2(92.5f, 300.0f));
        EXPECT_TRUE(p._openPanel);
        EXPECT_FALSE(p.panelInAnimal());
        p.ClosePanel();
        EXPECT_EQ(parts.rect->rect().size, glm::vec2(5.0f, 300.0f));
        EXPECT_FALSE(p._openPanel);
    }
}

TEST(PopOutPanel, AnimationsStandStillWhileTheTimeScaleIsZero) {
    TestWorld w;
    cargo_test::PanelParts parts;
    NativeTestManager& p = makeTestPanel(w, parts);
    p.OpenPanel("paused");
    w.frames(30);
    const float reached = parts.rect->rect().width();
    w.rt().setTimeScale(0);
    // Twice the animation's whole length in frames, so an animation that ignored the time scale
    // would have finished.
    w.frames(120);
    EXPECT_FLOAT_EQ(parts.rect->rect().width(), reached);
    EXPECT_TRUE(p.PanelInOpenAnimal);
    w.rt().setTimeScale(1);
    // 30 frames are left plus one spare, because the pause must not have used up any of the
    // duration.
    w.frames(31);
    EXPECT_TRUE(p._openPanel);
    EXPECT_FALSE(p.panelInAnimal());
}

TEST(PopOutPanel, AnAnimationEndedWithItsObjectLeavesNoFlagBehind) {
    // Both panels: hidden mid-animation, then shown again, a toggle press works again.
    for (bool sidePanel : {false, true}) {
        SCOPED_TRACE(sidePanel ? "PopOutController" : "NativeTestManager");
        TestWorld w;
        cargo_test::PanelParts parts;
        screens::PopOutPanel* panel = nullptr;
        if (sidePanel) {
            parts = cargo_test::makePanelObject(w.rt(), {5, 300});
            auto& c = parts.object->addComponent<PopOutController>();
            w.frames(1);
            c.ChangePanelState();
            panel = &c;
        } else {
            NativeTestManager& n = makeTestPanel(w, parts);
            n.ChangePanelState();
            panel = &n;
        }
        w.frames(20);
        ASSERT_TRUE(panel->PanelInOpenAnimal);
        parts.object->setActive(false);
        // No frame runs between hiding the object and these checks, so the deactivation itself has
        // to clear the flags.
        EXPECT_FALSE(panel->panelInAnimal());
        EXPECT_FALSE(panel->PanelInOpenAnimal);
        parts.object->setActive(true);
        panel->ChangePanelState();
        EXPECT_TRUE(panel->PanelInOpenAnimal);
        w.frames(61);
        EXPECT_TRUE(panel->_openPanel);
        EXPECT_FLOAT_EQ(parts.rect->rect().width(), 92.5f);
    }
}

TEST(PopOutPanel, APanelDestroyedOrAWorldEndedMidAnimationEndsCleanly) {
    // In the second case nothing follows the assertion: the world goes out of scope at the end of
    // the loop body with the animation still running, and that teardown is what the case
    // exercises.
    for (bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "object destroyed" : "world ended");
        TestWorld w;
        cargo_test::PanelParts parts;
        NativeTestManager& p = makeTestPanel(w, parts);
        p.OpenPanel("going");
        w.frames(20);
        ASSERT_TRUE(p.PanelInOpenAnimal);
        if (destroyFirst) {
            // The handle is taken first because parts.object must not be used once the object is
            // destroyed.
            const ObjectHandle panelObject = parts.object->handle();
            w.rt().destroy(*parts.object);
            w.frames(30);
            EXPECT_FALSE(w.rt().resolve(panelObject));
        }
    }
}

TEST(PopOutPanel, TheShutSizeIsNotSceneData) {
    // Both sets of classes are registered before loading, so that the refusal comes from the field
    // and not from an unknown class.
    registerPlatformClasses();
    screens::registerScreensClasses();
    TestWorld w;
    EXPECT_FALSE(
        w.rt().loadSceneFileNow(std::string(CARGO_TEST_FIXTURES) + "/screens/pop_init_size.json"));
    // The load result only tells that something failed. The log is searched for the line naming
    // the field, so a load that fails for another reason does not pass.
    bool refused = false;
    for (const std::string& line : w.logLines())
        refused |= line.find("NativeTestManager on object \"Panel\" has no field \"initSize\"") !=
                   std::string::npos;
    EXPECT_TRUE(refused);
}

}  // namespace
