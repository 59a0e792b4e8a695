// The ad trigger components: ClickAD's threshold and its direct host calls, the one-time visits
// of ShowADOnAnyWhere and ShowADOnPlay (beside the dispatcher too), ShowADOnFinish on every
// showing, the editor resets and the placeholders.

#include <gtest/gtest.h>

#include "ads/click_ad.hpp"
#include "ads/ov_click_ad.hpp"
#include "ads/show_ad_manager.hpp"
#include "ads/show_ad_on_any_where.hpp"
#include "ads/show_ad_on_finish.hpp"
#include "ads/show_ad_on_play.hpp"
#include "ads_world.hpp"
#include "platform/ui/ui_events.hpp"

using ads::ADClass;
using ads::ClickAD;
using ads_test::AdsWorld;
using Lines = std::vector<std::string>;

namespace {

// Calls the component's handler directly, so no pointer position, hit test or Button is involved.
void press(ClickAD& c) {
    c.onPointerPressed(platform::PointerEvent{});
}

// Each press adds one to the count, and the call is made when the count passes the threshold,
// after which it starts again from zero. With threshold 2 the counts run 1, 2, 3, so presses 3 and
// 6 ask; with 5 only press 6 of the six does.
TEST(ClickAD, AsksOnEveryThresholdPlusOneThPressWhetherTheHostHasTheAdOrNot) {
    struct Case {
        int threshold;
        bool implemented;
        std::vector<int> asking;  // 1-based presses that make the call
    };
    const Case cases[] = {
        {0, true, {1, 2, 3, 4, 5, 6}},
        {2, true, {3, 6}},
        {2, false, {3, 6}},  // a failed call still counted and reset the count
        {5, true, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + (c.implemented ? "" : " without the method"));
        AdsWorld w;
        // The scripted host records a call even when it is set to lack the method, which is how
        // the failing case can still list its asking presses.
        w.host->setImplemented("ShowADOnAnyWhere", c.implemented);
        auto& click = w.rt().createObject("Btn").addComponent<ClickAD>();
        click.弹出广告的点击次数 = c.threshold;
        std::vector<int> asking;
        for (int i = 1; i <= 6; ++i) {
            // The record is emptied before each press, so a call found afterwards belongs to press
            // i.
            w.host->clearCalls();
            press(click);
            if (!w.hostCalls().empty()) {
                EXPECT_EQ(w.hostCalls(), Lines{"ShowADOnAnyWhere"});  // the default kind
                asking.push_back(i);
            }
        }
        EXPECT_EQ(asking, c.asking);
        EXPECT_TRUE(w.logLines().empty());  // silent policy
    }
}

// ClickAD uses the name of the kind itself as the host method. This differs from QKADManager,
// where ShowTestTable calls ShowTestChaPing and ShowOV makes one call for each of two channels.
TEST(ClickAD, EachKindIsOneDirectCallUnderItsOwnName) {
    const std::pair<ADClass, const char*> kinds[] = {
        {ADClass::ShowTestNative, "ShowTestNative"},
        {ADClass::ShowTestTable, "ShowTestTable"},
        {ADClass::ShowADOnPlay, "ShowADOnPlay"},
        {ADClass::ShowADOnAnyWhere, "ShowADOnAnyWhere"},
        {ADClass::ShowOPPO, "ShowOPPO"},
        {ADClass::ShowVIVO, "ShowVIVO"},
        {ADClass::ShowOV, "ShowOV"},
    };
    for (const auto& [kind, method] : kinds) {
        SCOPED_TRACE(method);
        AdsWorld w;
        auto& click = w.rt().createObject("Btn").addComponent<ClickAD>();
        click._adtype = kind;
        press(click);
        EXPECT_EQ(w.hostCalls(), Lines{method});
    }
}

// The kind and the threshold come from the scene file, while the count belongs to the component
// instance. With threshold 1 the first press only counts and the second asks.
TEST(ClickAD, SceneFieldsAndTheCountStartingAfreshWithTheComponent) {
    AdsWorld w;
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("triggers.json")));
    ClickAD* click = w.rt().findActive("OVEverySecond")->getComponent<ClickAD>();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->_adtype, ADClass::ShowOV);
    EXPECT_EQ(click->弹出广告的点击次数, 1);
    press(*click);
    EXPECT_TRUE(w.hostCalls().empty());
    EXPECT_EQ(click->clickTime(), 1);

    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("triggers.json")));
    // The load replaced the scene's objects, so the component has to be looked up again; the
    // earlier pointer must not be used.
    click = w.rt().findActive("OVEverySecond")->getComponent<ClickAD>();
    // This check is what shows the fresh start. A count of 1 carried over would also give one call
    // in the two presses below, only on the first of them.
    EXPECT_EQ(click->clickTime(), 0);
    press(*click);
    press(*click);
    EXPECT_EQ(w.hostCalls(), Lines{"ShowOV"});
}

// The component adds its listeners in a single visit, so which controls ask depends on what exists
// at that moment. Two toggle changes and one button press make the three calls, and the late
// button adds none.
TEST(ShowADOnPlay, EveryControlOfTheSceneAsksOnEachPressAndToggleChangeButLaterOnesDoNot) {
    AdsWorld w;
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("triggers.json")));
    w.frames(1);  // the visit runs when the component starts
    // Made after the visit. The further frame gives the component a chance to pick the button up,
    // which it must not do.
    platform::SceneObject& later = w.rt().createObject("Later");
    auto& laterButton = later.addComponent<platform::Button>();
    w.frames(1);

    auto& toggle = *w.rt().findPath("Hidden/Deep")->getComponent<platform::Toggle>();
    toggle.setIsOn(false);
    toggle.setIsOn(true);
    w.rt().findActive("Play")->getComponent<platform::Button>()->click();
    laterButton.click();
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowADOnPlay", "ShowADOnPlay", "ShowADOnPlay"}));
}

// The dispatcher and the component add their listeners independently, and neither replaces the
// other. The dispatcher hooks the controls as the scene loads and the component on the next frame,
// so the dispatched ShowADOnPlay comes first.
TEST(ShowADOnAnyWhere, BesideTheDispatcherOnePressGetsBothTheComponentsAdAndTheDispatch) {
    AdsWorld w;
    w.rt().createObject("QK_ADManager").addComponent<ads::ShowADManager>();
    ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("controls.json")));
    platform::SceneObject& holder = w.rt().createObject("Anywhere");
    holder.addComponent<ads::ShowADOnAnyWhere>();
    w.frames(1);

    platform::SceneObject* play = nullptr;
    // The scene has more than one object of this name; the first one found is enough here.
    w.rt().forEachObject([&](platform::SceneObject& o, bool) {
        if (!play && o.name() == "PlayOnly") play = &o;
    });
    ASSERT_NE(play, nullptr);
    play->getComponent<platform::Button>()->click();
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowADOnPlay", "ShowADOnAnyWhere"}));

    // An object with a button and a toggle gets both listeners.
    w.host->clearCalls();
    platform::SceneObject* both = w.rt().findActive("Both");
    both->getComponent<platform::Button>()->click();
    both->getComponent<platform::Toggle>()->setIsOn(false);
    EXPECT_EQ(w.host->countOf("ShowADOnAnyWhere"), 4u);  // two from the component, two dispatched
}

// The listeners sit on a control that outlives the component that added them, so they have to go
// when the component goes. A listener left from the first visit would give four calls instead of
// two on the second.
TEST(AdTriggers, ASurvivingControlAsksOncePerPressWhileTheComponentLivesAndNotAfter) {
    const std::pair<void (*)(platform::SceneObject&), const char*> cases[] = {
        {[](platform::SceneObject& o) { o.addComponent<ads::ShowADOnAnyWhere>(); },
         "ShowADOnAnyWhere"},
        {[](platform::SceneObject& o) { o.addComponent<ads::ShowADOnPlay>(); }, "ShowADOnPlay"},
    };
    for (const auto& [add, method] : cases) {
        SCOPED_TRACE(method);
        AdsWorld w;
        platform::SceneObject& kept = w.rt().createObject("Kept");
        auto& button = kept.addComponent<platform::Button>();
        auto& toggle = kept.addComponent<platform::Toggle>();
        // The button and the toggle stay through each load below, while the object with the
        // component belongs to the scene and is dropped with it.
        w.rt().keepAcrossLoads(kept);
        for (int visit = 1; visit <= 2; ++visit) {  // the component's scene, entered twice
            SCOPED_TRACE(visit);
            ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));
            add(w.rt().createObject("Ads"));
            w.frames(1);
            w.host->clearCalls();
            button.click();
            // Flipping the current value makes this a real change whichever state the previous
            // round left.
            toggle.setIsOn(!toggle.isOn());
            EXPECT_EQ(w.hostCalls(), (Lines{method, method}));
        }
        ASSERT_TRUE(w.rt().loadSceneFileNow(ads_test::fixture("plain.json")));  // gone with it
        w.frames(1);
        w.host->clearCalls();
        button.click();
        toggle.setIsOn(!toggle.isOn());
        EXPECT_TRUE(w.hostCalls().empty());
    }
}

// The call is tied to the component becoming enabled, not to its creation. Adding it to a hidden
// panel asks for nothing; two showings and one re-enabling then make three calls.
TEST(ShowADOnFinish, AsksEachTimeItsPanelIsShown) {
    AdsWorld w;
    platform::SceneObject& panel = w.rt().createObject("FinishPanel");
    panel.setActive(false);
    auto& finish = panel.addComponent<ads::ShowADOnFinish>();
    EXPECT_TRUE(w.hostCalls().empty());
    panel.setActive(true);
    panel.setActive(false);
    panel.setActive(true);
    finish.setEnabled(false);
    finish.setEnabled(true);
    EXPECT_EQ(w.hostCalls(), (Lines{"ShowADOnFinish", "ShowADOnFinish", "ShowADOnFinish"}));
}

// Adding a component as in the editor also runs its reset, which renames the object after the
// component and puts its transform back to the origin, unrotated and at scale 1.
TEST(AdTriggers, EditorResetsNameAndPlaceTheirObjects) {
    AdsWorld w;
    const std::pair<std::function<void(platform::SceneObject&)>, const char*> cases[] = {
        {[](platform::SceneObject& o) { o.addComponentAsInEditor<ads::ShowADOnAnyWhere>(); },
         "ShowADOnAnyWhere"},
        {[](platform::SceneObject& o) { o.addComponentAsInEditor<ads::ShowADOnPlay>(); },
         "ShowADOnPlay"},
    };
    for (const auto& [add, name] : cases) {
        SCOPED_TRACE(name);
        platform::SceneObject& o = w.rt().createObject("Thing");
        // Each part of the transform is moved off its default first, so a reset that skipped one
        // of them would show.
        o.transform().setPosition(glm::vec3(1.0f, 2.0f, 3.0f));
        o.transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
        o.transform().setLocalScale(glm::vec3(3.0f));
        add(o);
        EXPECT_EQ(o.name(), name);
        EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
        // The angles are compared with a small tolerance, while position and scale have to match
        // exactly.
        EXPECT_LT(glm::length(o.transform().eulerAngles()), 1e-4f);
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
    }
}

// Unlike ClickAD, a press here makes no host call at all. The static helper does make one, and
// logs a miss as the method name followed by 没有实现。, without the () that the QKADManager lines
// carry.
TEST(OV_ClickAD, PressesAskForNothingAndItsHelperLogsItsOwnSuffix) {
    AdsWorld w;
    auto& ov = w.rt().createObject("Btn").addComponent<ads::OV_ClickAD>();
    ov.onPointerPressed(platform::PointerEvent{});
    EXPECT_TRUE(w.hostCalls().empty());
    w.host->setAllImplemented(false);
    ads::OV_ClickAD::ShowAD("ShowOV");
    EXPECT_EQ(w.hostCalls(), Lines{"ShowOV"});
    EXPECT_EQ(w.logLines(), Lines{"接口：ShowOV没有实现。"});
}

}  // namespace
