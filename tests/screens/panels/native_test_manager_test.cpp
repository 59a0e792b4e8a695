// The process-wide test panel: made on first use from the packaged template, its static entry,
// messages and the default message, and what an open or close request does to a running
// animation.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform_classes.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "screens/panels/native_test_manager.hpp"
#include "screens/screens_classes.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using screens::NativeTestManager;

namespace {

class TestPanel : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlatformClasses();
        screens::registerScreensClasses();
    }

    [[nodiscard]] static glm::vec2 panelSize() {
        return NativeTestManager::instance->_rect->rect().size;
    }
    [[nodiscard]] static std::string shownText() {
        return NativeTestManager::instance->_infoText->text;
    }

    TestWorld world;
};

TEST_F(TestPanel, PackagedTemplateOpensFromAShutStripToItsFullWidthInOneSecondOfGameTime) {
    EXPECT_FALSE(NativeTestManager::instance);
    NativeTestManager::ShowTestNative("hit: StartButton");
    ASSERT_TRUE(NativeTestManager::instance);
    NativeTestManager& panel = *NativeTestManager::instance;
    EXPECT_EQ(shownText(), "hit: StartButton");
    EXPECT_EQ(panel._defaultInfo, "测试面板");  // the template label's own text
    EXPECT_TRUE(panel.PanelInOpenAnimal);
    EXPECT_FALSE(panel._openPanel);

    world.frames(30);  // half the curve: an even ease gives half the growth
    EXPECT_NEAR(panelSize().x, 5.0f + 87.5f * 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(panelSize().y, 300.0f);
    world.frames(31);
    EXPECT_EQ(panelSize(), glm::vec2(92.5f, 300.0f));
    EXPECT_TRUE(panel._openPanel);
    EXPECT_FALSE(panel.PanelInOpenAnimal);

    // The panel is the process's: a scene load leaves it, and a second call reuses it.
    world.rt().loadSceneFile(std::string(CARGO_TEST_FIXTURES) + "/game/menu_stub.json");
    world.frames(2);
    ASSERT_TRUE(NativeTestManager::instance);
    EXPECT_EQ(NativeTestManager::instance.get(), &panel);
    NativeTestManager::ShowTestNative("again");
    EXPECT_EQ(NativeTestManager::instance.get(), &panel);
    EXPECT_EQ(shownText(), "again");
}

TEST_F(TestPanel, TheOpenPanelLetsPressesThroughToTheGameBelow) {
    SceneObject& game = world.rt().createObject("GameLayer");
    game.addComponent<RectLayout>();
    game.addComponent<InterfaceLayer>();
    SceneObject& button = world.rt().createObject("UnderThePanel", &game);
    auto& r = button.addComponent<RectLayout>();
    r.anchorMin = glm::vec2(0.0f);
    r.anchorMax = glm::vec2(1.0f);
    r.sizeDelta = glm::vec2(0.0f);  // the whole screen
    button.addComponent<Image>();
    NativeTestManager::ShowTestNative("over the game");
    world.frames(61);
    ASSERT_TRUE(NativeTestManager::instance->_openPanel);
    const Rect panel = *screenRectOf(NativeTestManager::instance->object());
    EXPECT_EQ(InterfaceEvents::of(world.rt()).pressTargetAt(panel.center()), &button);
}

TEST_F(TestPanel, ShutAtStartUntilAsked) {
    NativeTestManager::initNativeTestManager();
    ASSERT_TRUE(NativeTestManager::instance);
    world.frames(3);
    EXPECT_EQ(panelSize(), glm::vec2(5.0f, 300.0f));
    EXPECT_FALSE(NativeTestManager::instance->_openPanel);
    EXPECT_FALSE(NativeTestManager::instance->panelInAnimal());
}

TEST_F(TestPanel, OpenedAtOnceBeforeItsFirstFrameItStaysAsOpenAsItCounts) {
    // Made and opened with no duration in the same frame: its start must not shut what already
    // counts as open.
    NativeTestManager::initNativeTestManager();
    NativeTestManager& panel = *NativeTestManager::instance;
    panel.AnimaTime = 0;
    panel.OpenPanel("at once");
    world.frames(1);
    EXPECT_TRUE(panel._openPanel);
    EXPECT_EQ(panelSize(), glm::vec2(92.5f, 300.0f));
}

TEST_F(TestPanel, WithoutAUsableTemplateNothingShowsAndTheEntryStaysEmpty) {
    struct Case {
        const char* root;
        bool logged;
    };
    const Case cases[] = {
        {"/screens/pop_missing_folder", false},  // no template at all: not an error
        {"/screens/pop_no_panel", true},         // a template without the panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        TestWorld w;
        w.rt().setResources(std::make_shared<ResourceStore>(std::string(CARGO_TEST_FIXTURES) + c.root, w.rt().services().log));
        NativeTestManager::ShowTestNative("x");
        NativeTestManager::ShowTestNative();
        w.frames(2);
        EXPECT_FALSE(NativeTestManager::instance);
        // A template without the panel leaves no copies of itself behind, one per call.
        int copies = 0;
        w.rt().forEachObject(
            [&copies](SceneObject& o, bool) { copies += o.name() == "QKTestCanvas"; });
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(
            w.logged(
                "NativeTestManager: object template \"QKTestCanvas\" holds no NativeTestManager"),
            c.logged);
    }
}

TEST_F(TestPanel, ASecondMessageDuringTheOpeningShowsAtOnceAndRunsASecondOpening) {
    NativeTestManager::ShowTestNative("first");
    world.frames(30);
    NativeTestManager::ShowTestNative("second");
    EXPECT_EQ(shownText(), "second");
    NativeTestManager& panel = *NativeTestManager::instance;

    world.frames(31);  // the first opening has ended; the second one still runs
    EXPECT_TRUE(panel._openPanel);
    EXPECT_TRUE(panel.PanelInOpenAnimal);
    EXPECT_LT(panelSize().x, 92.5f);
    world.frames(30);
    EXPECT_EQ(panelSize(), glm::vec2(92.5f, 300.0f));
    EXPECT_FALSE(panel.panelInAnimal());
}

TEST_F(TestPanel, NoMessageShowsTheDefaultAgainAndAnEmptyTextCountsAsAMessage) {
    NativeTestManager::ShowTestNative("a message");
    world.frames(70);
    NativeTestManager::ShowTestNative();
    EXPECT_EQ(shownText(), "测试面板");
    NativeTestManager::ShowTestNative("");
    EXPECT_EQ(shownText(), "");
    // The panel was open already: none of these started an animation.
    EXPECT_FALSE(NativeTestManager::instance->panelInAnimal());
}

TEST_F(TestPanel, OpenPanelByNameShowsItsTextAndWithoutOneTheDefault) {
    // As a button binding or a message calls it: no text given is the no-message form.
    struct Case {
        MethodArg arg;
        const char* shown;
    };
    const Case cases[] = {
        {std::nullopt, "测试面板"}, {"", ""}, {"from a binding", "from a binding"}};
    NativeTestManager::initNativeTestManager();
    NativeTestManager& panel = *NativeTestManager::instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        panel._infoText->text = "before";
        EXPECT_EQ(world.rt().callMethod(panel, "OpenPanel", c.arg), CallStatus::Done);
        EXPECT_EQ(shownText(), c.shown);
        EXPECT_TRUE(panel.PanelInOpenAnimal || panel._openPanel);
        world.frames(61);
    }
    EXPECT_TRUE(panel._openPanel);
}

TEST_F(TestPanel, APanelWithoutItsRectangleSaysSoAndStillAnswers) {
    SceneObject& o = world.rt().createObject("BarePanel");
    auto& panel = o.addComponent<NativeTestManager>();
    world.frames(1);
    EXPECT_TRUE(world.logged(
        "NativeTestManager on \"BarePanel\": _rect is not set; the panel cannot change size"));
    panel.ChangePanelState();
    world.frames(61);
    EXPECT_TRUE(panel._openPanel);
}

TEST_F(TestPanel, ClosingAShutPanelStartsNothing) {
    NativeTestManager::initNativeTestManager();
    NativeTestManager& panel = *NativeTestManager::instance;
    world.frames(1);
    panel.ClosePanel();
    EXPECT_FALSE(panel.panelInAnimal());
    world.frames(30);
    EXPECT_EQ(panelSize(), glm::vec2(5.0f, 300.0f));
}

TEST_F(TestPanel, ARequestAgainstARunningAnimationStopsItWhereItIsAndStartsNothing) {
    NativeTestManager::ShowTestNative("m");
    NativeTestManager& panel = *NativeTestManager::instance;

    // Close during the opening: not open yet, so no closing follows.
    world.frames(30);
    const float reached = panelSize().x;
    panel.ClosePanel();
    world.frames(90);
    EXPECT_FLOAT_EQ(panelSize().x, reached);
    EXPECT_FALSE(panel._openPanel);
    EXPECT_FALSE(panel.panelInAnimal());

    // Open it fully, then open again during the closing: still counts as open, so no opening.
    panel.OpenPanel();
    world.frames(61);
    ASSERT_TRUE(panel._openPanel);
    panel.ClosePanel();
    EXPECT_TRUE(panel.PanelInCloseAnimal);
    world.frames(20);
    const float closedTo = panelSize().x;
    EXPECT_LT(closedTo, 92.5f);
    NativeTestManager::ShowTestNative("new text");
    EXPECT_EQ(shownText(), "new text");
    world.frames(90);
    EXPECT_FLOAT_EQ(panelSize().x, closedTo);
    EXPECT_TRUE(panel._openPanel);
    EXPECT_FALSE(panel.panelInAnimal());
}

TEST_F(TestPanel, ChangePanelStateIgnoresASecondPressWithinOneAnimation) {
    NativeTestManager::initNativeTestManager();
    NativeTestManager& panel = *NativeTestManager::instance;
    world.frames(1);
    panel.ChangePanelState();
    EXPECT_EQ(shownText(), "测试面板");
    world.frames(10);
    panel.ChangePanelState();  // ignored: the opening goes on
    world.frames(51);
    EXPECT_TRUE(panel._openPanel);
    EXPECT_EQ(panelSize(), glm::vec2(92.5f, 300.0f));

    panel.ChangePanelState();
    world.frames(10);
    panel.ChangePanelState();  // ignored: the closing goes on
    world.frames(51);
    EXPECT_FALSE(panel._openPanel);
    EXPECT_EQ(panelSize(), glm::vec2(5.0f, 300.0f));
}

TEST_F(TestPanel, ASecondPanelInASceneLeavesTheFirstAsTheInstanceAndStays) {
    NativeTestManager::initNativeTestManager();
    NativeTestManager* first = NativeTestManager::instance.get();
    SceneObject& other = world.rt().createObject("AnotherPanel");
    other.addComponent<NativeTestManager>();
    world.frames(2);
    EXPECT_EQ(NativeTestManager::instance.get(), first);
    EXPECT_FALSE(other.pendingDestroy());
    EXPECT_TRUE(world.rt().resolve(other.handle()));
}

}  // namespace
