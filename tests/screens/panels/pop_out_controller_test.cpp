// Side panels: the shut size taken from the rectangle at start, the toggle caption, and requests
// that always start their animation (stopping the opposite one, replaying one in its end state).

#include <gtest/gtest.h>

#include "pop_out_support.hpp"
#include "screens/panels/pop_out_controller.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using screens::PopOutController;

namespace {

constexpr float kStep = 1.0f / 60.0f;  // one frame of the test world, in scaled seconds

class SidePanel : public ::testing::Test {
protected:
    /// A started side panel of `size` units (linear curve, 1 s, growth 87.5).
    PopOutController& make(glm::vec2 size,
                           PopOutController::popDir dir = PopOutController::popDir::Horizontal) {
        parts = cargo_test::makePanelObject(world.rt(), size);
        auto& p = parts.object->addComponent<PopOutController>();
        p._popOutDirection = dir;
        p.Btn_text = parts.caption;
        world.frames(1);
        return p;
    }
    [[nodiscard]] glm::vec2 size() const { return parts.rect->rect().size; }

    TestWorld world;
    cargo_test::PanelParts parts;
};

TEST_F(SidePanel, ShutSizeComesFromTheRectangleWidthAtStartWhateverTheDirection) {
    struct Case {
        PopOutController::popDir dir;
        glm::vec2 placed;
        glm::vec2 shut;
        glm::vec2 open;
    };
    const Case cases[] = {
        {PopOutController::popDir::Horizontal, {40, 120}, {40, 300}, {127.5f, 300}},
        // Vertical: the shut height is the placed width, the fixed width is PanelWidth.
        {PopOutController::popDir::Vertical, {40, 120}, {300, 40}, {300, 127.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        TestWorld w;
        cargo_test::PanelParts p = cargo_test::makePanelObject(w.rt(), c.placed);
        auto& panel = p.object->addComponent<PopOutController>();
        panel._popOutDirection = c.dir;
        w.frames(1);
        EXPECT_FLOAT_EQ(panel.initSize, 40.0f);
        EXPECT_EQ(p.rect->rect().size, c.shut);
        panel.ChangePanelState();
        w.frames(61);
        EXPECT_EQ(p.rect->rect().size, c.open);
    }
}

TEST_F(SidePanel, CaptionChangesOnlyWhenAnAnimationCompletes) {
    PopOutController& panel = make({5, 300});
    EXPECT_EQ(parts.caption->text, "<");
    panel.ChangePanelState();
    world.frames(30);
    EXPECT_EQ(parts.caption->text, "<");
    world.frames(31);
    EXPECT_EQ(parts.caption->text, ">");
    EXPECT_TRUE(panel._openPanel);
    panel.ChangePanelState();
    world.frames(30);
    EXPECT_EQ(parts.caption->text, ">");
    world.frames(31);
    EXPECT_EQ(parts.caption->text, "<");
    EXPECT_FALSE(panel._openPanel);

    // A stopped animation leaves the caption of the last completed one.
    panel.OpenPanel();
    world.frames(10);
    panel.ClosePanel();
    EXPECT_EQ(parts.caption->text, "<");
}

TEST_F(SidePanel, ARequestStartsItsAnimationFromItsOwnBeginning) {
    struct Case {
        const char* name;
        bool openFirst;    // the panel is opened fully before the requests
        bool firstOpens;   // the animation running when the second request comes
        bool secondOpens;  // the second request
        float firstFrameSize;
        float endSize;
    };
    const float shut = 5.0f, open = 92.5f, pop = 87.5f;
    const Case cases[] = {
        // Close during the opening: the closing starts at nearly the open size.
        {"close while opening", false, true, false, shut + pop * (1 - kStep), shut},
        // Open during the closing: the opening starts at nearly the shut size.
        {"open while closing", true, false, true, shut + pop * kStep, open},
        // Replays in the end state: opening an open panel, closing a shut one.
        {"open when open", true, true, true, shut + pop * kStep, open},
        {"close when shut", false, false, false, shut + pop * (1 - kStep), shut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        cargo_test::PanelParts p = cargo_test::makePanelObject(w.rt(), {shut, 300});
        auto& panel = p.object->addComponent<PopOutController>();
        w.frames(1);
        if (c.openFirst) {
            panel.OpenPanel();
            w.frames(61);
            ASSERT_TRUE(panel._openPanel);
        }
        if (c.openFirst != c.firstOpens) {  // an animation away from the end state runs
            if (c.firstOpens)
                panel.OpenPanel();
            else
                panel.ClosePanel();
            w.frames(30);
        }
        if (c.secondOpens)
            panel.OpenPanel();
        else
            panel.ClosePanel();
        EXPECT_EQ(panel.PanelInOpenAnimal, c.secondOpens);
        EXPECT_EQ(panel.PanelInCloseAnimal, !c.secondOpens);
        w.frames(1);
        EXPECT_NEAR(p.rect->rect().width(), c.firstFrameSize, 1e-3f);
        w.frames(60);
        EXPECT_FLOAT_EQ(p.rect->rect().width(), c.endSize);
        EXPECT_EQ(panel._openPanel, c.secondOpens);
        EXPECT_FALSE(panel.panelInAnimal());
    }
}

TEST_F(SidePanel, ASecondOpeningRunsAlongsideTheFirstAndTheLaterOneSetsTheEnd) {
    PopOutController& panel = make({5, 300});
    panel.OpenPanel();
    world.frames(30);
    panel.OpenPanel();
    world.frames(31);
    // The first has completed (caption and flag), the second still grows the panel.
    EXPECT_TRUE(panel._openPanel);
    EXPECT_EQ(parts.caption->text, ">");
    EXPECT_TRUE(panel.PanelInOpenAnimal);
    panel.ChangePanelState();  // ignored while the second runs
    world.frames(30);
    EXPECT_FLOAT_EQ(size().x, 92.5f);
    EXPECT_TRUE(panel._openPanel);
    EXPECT_FALSE(panel.panelInAnimal());
}

TEST_F(SidePanel, WithoutARectangleThePanelSaysSoAndStillAnswersRequests) {
    SceneObject& o = world.rt().createObject("Bare");
    auto& panel = o.addComponent<PopOutController>();
    world.frames(1);
    EXPECT_TRUE(
        world.logged("PopOutController on \"Bare\": the object has no RectLayout; the panel cannot "
                     "change size"));
    panel.ChangePanelState();
    world.frames(61);
    EXPECT_TRUE(panel._openPanel);
}

}  // namespace
