// The more-games control: a player's press, read from the input and delivered by the event
// system, asks the host for "MoreGame" once, when the pointer goes down and not when it comes up;
// a host that cannot answer leaves no trace and the interface goes on working.

#include <memory>

#include <gtest/gtest.h>

#include "ads/more_game.hpp"
#include "game_world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_test_support.hpp"

using cargo_test::GameWorld;
using cargo_test::makeElement;
using cargo_test::makeLayer;
using cargo_test::notices;
using Methods = std::vector<std::string>;

namespace {

/// One layer at 1280 x 720, one pixel per unit. More (100,100 200x80): the more-games control,
/// an image with a button and the MoreGame component, and a caption image inside it that
/// catches presses for its button. Plain (100,300 200x80): an image carrying MoreGame with no
/// button, so the image itself is the control. Other (500,100 200x80): a button beside them
/// whose clicks note "Other.click".
struct MoreGameScreen {
    explicit MoreGameScreen(platform::Runtime& rt) {
        EXPECT_TRUE(rt.setScreenSize(1280, 720));
        platform::SceneObject& root = makeLayer(rt, "Canvas", 0).object();
        platform::SceneObject& more = makeElement(rt, root, "More", {100, 100}, {200, 80});
        more.addComponent<platform::Button>().addClickListener(
            [] { notices().push_back("More.click"); });
        more.addComponent<ads::MoreGame>();
        makeElement(rt, more, "Caption", {20, 20}, {160, 40});
        makeElement(rt, root, "Plain", {100, 300}, {200, 80}).addComponent<ads::MoreGame>();
        makeElement(rt, root, "Other", {500, 100}, {200, 80})
            .addComponent<platform::Button>()
            .addClickListener([] { notices().push_back("Other.click"); });
    }
};

}  // namespace

TEST(MoreGamePress, AsksTheHostOnceOnPressAndNotOnRelease) {
    struct Case {
        const char* what;
        glm::vec2 at;
        const char* click;  ///< what the release clicks, nullptr for nothing
    };
    const Case cases[] = {
        {"the button's own image", {120, 110}, "More.click"},
        {"the caption inside the button", {200, 140}, "More.click"},
        {"an image without a button", {200, 340}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        MoreGameScreen screen(w.rt());
        platform::Input& input = platform::Input::of(w.rt());
        notices().clear();

        input.queuePointerDown(c.at);
        w.frames(1);
        EXPECT_EQ(w.host->methods(), Methods{"MoreGame"});
        EXPECT_TRUE(w.host->calls().front().args.empty());
        EXPECT_TRUE(notices().empty()) << "clicked before the release";

        // Held over several frames, the press asks nothing more; the release asks nothing either.
        w.frames(10);
        input.queuePointerUp(c.at);
        w.frames(2);
        EXPECT_EQ(w.host->methods(), Methods{"MoreGame"});
        EXPECT_EQ(notices(), c.click ? Methods{c.click} : Methods{});

        // A whole click in one frame is one press: one more call.
        input.queuePointerClick(c.at);
        w.frames(1);
        EXPECT_EQ(w.host->methods(), (Methods{"MoreGame", "MoreGame"}));
    }
}

TEST(MoreGamePress, PressesBesideTheControlAskNothing) {
    GameWorld w;
    MoreGameScreen screen(w.rt());
    platform::Input& input = platform::Input::of(w.rt());
    notices().clear();
    // A press on the other button, and one on empty screen, released over the control: the
    // control was never pressed, so the release over it asks nothing.
    input.queuePointerClick({600, 140});
    input.queuePointerDown({900, 600});
    input.queuePointerUp({120, 110});
    w.frames(3);
    EXPECT_TRUE(w.host->methods().empty());
    EXPECT_EQ(notices(), Methods{"Other.click"});
}

TEST(MoreGamePress, AHostThatCannotAnswerLeavesNoTraceAndPlayGoesOn) {
    struct Case {
        const char* what;
        bool noHostAtAll;
    };
    for (const Case& c :
         {Case{"a host without the method", false}, Case{"no host activity", true}}) {
        SCOPED_TRACE(c.what);
        GameWorld w;
        if (c.noHostAtAll)
            w.rt().setHost(std::make_shared<platform::NoNativeHost>());
        else
            w.host->setImplemented("MoreGame", false);
        MoreGameScreen screen(w.rt());
        platform::Input& input = platform::Input::of(w.rt());
        notices().clear();
        const std::size_t linesBefore = w.log->lines().size();

        input.queuePointerClick({120, 110});
        w.frames(1);
        if (!c.noHostAtAll) {
            EXPECT_EQ(w.host->methods(), Methods{"MoreGame"}) << "the call was made and failed";
        }
        EXPECT_EQ(w.log->lines().size(), linesBefore) << ::testing::PrintToString(w.logLines());

        // The press still ends in the button's click, and the interface answers the next press.
        input.queuePointerClick({600, 140});
        w.frames(1);
        EXPECT_EQ(notices(), (Methods{"More.click", "Other.click"}));
        EXPECT_FLOAT_EQ(w.rt().timeScale(), 1.0f);
    }
}
