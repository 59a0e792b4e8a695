// The event system: which element a press reaches (a table over layers, covers, disabled and
// non-interactable controls), clicks only on a release over the pressed control, touches, toggles
// flipping and sliders following a drag.

#include <functional>

#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "ui_test_support.hpp"

using namespace platform;
using cargo_test::makeButton;
using cargo_test::makeElement;
using cargo_test::makeLayer;
using cargo_test::notices;
using cargo_test::PressRecorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

/// Two layers at 1280 x 720, one pixel per unit. Low (order 0): Back (0,0 400x400) with Under
/// (100,100 100x100) inside it; Stack1 and Stack2 overlapping at (500,0) and (550,0); Locked
/// (not interactable) at (700,0); Off (button component disabled) at (800,0); Start at (0,500)
/// with a text caption. High (order 5): Cover (50,50 100x100), a plain image with a press
/// recorder, over Under's top-left quarter.
struct Screen {
    // Creation order is part of the fixture: siblings made later are drawn over earlier ones, so
    // Stack2 lies over Stack1 where they share x 550 to 600, and Entry lies over Beside.
    explicit Screen(Runtime& rt) {
        EXPECT_TRUE(rt.setScreenSize(1280, 720));
        low = &makeLayer(rt, "Low", 0);
        high = &makeLayer(rt, "High", 5);
        SceneObject& lowRoot = low->object();
        SceneObject& back = makeButton(rt, lowRoot, "Back", {0, 0}, {400, 400}).object();
        makeButton(rt, back, "Under", {100, 100}, {100, 100});
        makeButton(rt, lowRoot, "Stack1", {500, 0}, {100, 100});
        makeButton(rt, lowRoot, "Stack2", {550, 0}, {100, 100});
        makeButton(rt, lowRoot, "Locked", {700, 0}, {50, 50}).setInteractable(false);
        makeButton(rt, lowRoot, "Off", {800, 0}, {50, 50}).setEnabled(false);
        start = &makeButton(rt, lowRoot, "Start", {0, 500}, {200, 100});
        SceneObject& caption = rt.createObject("Caption", &start->object());
        // Anchors at the parent's corners with a zero sizeDelta stretch the caption over the whole
        // button, so a point such as (100,550) falls on both and the press has to be resolved
        // between them.
        auto& r = caption.addComponent<RectLayout>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        // Kept so that a case can switch the caption's raycastTarget.
        label = &caption.addComponent<TextLabel>();
        SceneObject& cover = makeElement(rt, high->object(), "Cover", {50, 50}, {100, 100});
        cover.addComponent<PressRecorder>();
        // An entry that takes presses without being a control, under a caption that catches
        // them, which holds a press recorder of its own with nothing to catch with; beside it,
        // under it in drawing order, another press recorder of the same rectangle.
        makeElement(rt, lowRoot, "Beside", {900, 380}, {200, 100}).addComponent<PressRecorder>();
        // Entry covers exactly the rectangle of Beside, so a press at its centre (1000,430) that
        // fell through would show up as "Beside.pressed" and fail the case.
        SceneObject& entry = makeElement(rt, lowRoot, "Entry", {900, 380}, {200, 100});
        entry.addComponent<PressRecorder>();
        SceneObject& entryCaption = makeElement(rt, entry, "EntryCaption", {0, 0}, {200, 100});
        // Deep sits below the caption that catches the press. A search for a handler that went
        // down the tree instead of up would record Deep rather than Entry.
        SceneObject& deep = rt.createObject("Deep", &entryCaption);
        deep.addComponent<RectLayout>();
        deep.addComponent<PressRecorder>();
    }
    // These point at components that live in the runtime, so a Screen is declared after its
    // TestWorld and used only while that world exists.
    InterfaceLayer* low = nullptr;
    InterfaceLayer* high = nullptr;
    Button* start = nullptr;
    TextLabel* label = nullptr;
};

}  // namespace

TEST(InterfaceEvents, APressReachesTheTopmostControlUnderThePointer) {
    // One row of the table. Points are in screen pixels from the top left, y downwards; notices is
    // the exact sequence expected, so an extra or missing entry fails the row.
    struct Case {
        const char* what;
        glm::vec2 press, release;
        Notices notices;
        // Runs on the finished screen before the press; null leaves the screen as built.
        std::function<void(Runtime&, Screen&)> setUp = nullptr;
        // Runs between the press and the move to the release point, to change the screen under a
        // held pointer.
        std::function<void(Runtime&)> whileHeld = nullptr;
    };
    // Rows share points so that one change decides the outcome. (120,120) lies in Cover (50 to
    // 150), Under (100 to 200) and Back (0 to 400), so turning Cover off in different ways must
    // uncover Under each time. (180,180) is past Cover's edge but still in Under, and (300,300) is
    // in Back alone.
    const Case cases[] = {
        {"a plain button", {300, 300}, {300, 300}, {"Back.pressed", "Back.click"}},
        {"a child lies over its parent", {180, 180}, {180, 180}, {"Under.pressed", "Under.click"}},
        {"a higher layer covers a lower one", {120, 120}, {120, 120}, {"Cover.pressed"}},
        {"with the orders swapped the button is on top", {120, 120}, {120, 120}, {"Under.pressed", "Under.click"},
         [](Runtime&, Screen& s) { s.high->setDrawOrder(-1); }},
        {"a disabled layer catches nothing", {120, 120}, {120, 120}, {"Under.pressed", "Under.click"},
         [](Runtime&, Screen& s) { s.high->setEnabled(false); }},
        {"an inactive cover catches nothing", {120, 120}, {120, 120}, {"Under.pressed", "Under.click"},
         [](Runtime& rt, Screen&) { rt.findPath("High/Cover")->setActive(false); }},
        {"a cover that is no press target lets presses through", {120, 120}, {120, 120},
         {"Under.pressed", "Under.click"},
         [](Runtime& rt, Screen&) { rt.findPath("High/Cover")->getComponent<Image>()->raycastTarget = false; }},
        {"the later sibling lies on top", {575, 50}, {575, 50}, {"Stack2.pressed", "Stack2.click"}},
        {"a non-interactable button takes no press", {725, 25}, {725, 25}, {}},
        {"a disabled button takes no press and lets none through", {825, 25}, {825, 25}, {}},
        {"a press on nothing", {1000, 600}, {1000, 600}, {}},
        {"a caption lets presses through to its button", {100, 550}, {100, 550}, {"Start.pressed", "Start.click"}},
        {"a caption that catches presses passes them to its button", {100, 550}, {100, 550},
         {"Start.pressed", "Start.click"}, [](Runtime&, Screen& s) { s.label->raycastTarget = true; }},
        {"a caption that catches presses hands them to the press handler above it", {1000, 430}, {1000, 430},
         {"Entry.pressed"}},
        {"with the handler above it disabled the caption keeps the press", {1000, 430}, {1000, 430}, {},
         [](Runtime& rt, Screen&) { rt.findPath("Low/Entry")->getComponent<PressRecorder>()->setEnabled(false); }},
        {"a press that moves off before the release does not click", {300, 300}, {1000, 600}, {"Back.pressed"}},
        {"released over another control clicks neither", {300, 300}, {180, 180}, {"Back.pressed"}},
        {"released over the button's caption clicks it", {10, 510}, {100, 550}, {"Start.pressed", "Start.click"}},
        {"made non-interactable while held it does not click", {300, 300}, {300, 300}, {"Back.pressed"}, nullptr,
         [](Runtime& rt) { rt.findPath("Low/Back")->getComponent<Button>()->setInteractable(false); }},
        {"covered while held it does not click", {180, 180}, {180, 180}, {"Under.pressed"}, nullptr,
         [](Runtime& rt) { makeElement(rt, *rt.findPath("High"), "Late", {0, 0}, {1280, 720}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps a setUp or whileHeld change from reaching the next one.
        TestWorld w;
        Screen s(w.rt());
        if (c.setUp) c.setUp(w.rt(), s);
        InterfaceEvents& events = InterfaceEvents::of(w.rt());
        // The notice list outlives the worlds, so it is emptied before each row's press.
        notices().clear();
        // The events are driven directly, not through queued input, and no frame runs between
        // press and release.
        events.press(InterfaceEvents::kMousePointer, c.press);
        if (c.whileHeld) c.whileHeld(w.rt());
        events.move(InterfaceEvents::kMousePointer, c.release);
        events.release(InterfaceEvents::kMousePointer, c.release);
        EXPECT_EQ(notices(), c.notices);
        // The pointer must be let go whatever happened, including when the press hit nothing or
        // the click was withheld.
        EXPECT_FALSE(events.holding(InterfaceEvents::kMousePointer));
    }
}

TEST(InterfaceEvents, TouchesPressAndClickLikeThePointerEachOnItsOwn) {
    TestWorld w;
    Screen s(w.rt());
    InterfaceEvents& events = InterfaceEvents::of(w.rt());
    notices().clear();
    events.press(3, {300, 300});
    // The second finger goes down while the first still holds Back; neither press may replace the
    // other.
    events.press(7, {575, 50});
    EXPECT_TRUE(events.holding(3));
    EXPECT_TRUE(s.start->interactable());
    // Lifted in the opposite order to the presses, so each click must be matched by pointer id:
    // Stack2 clicks before Back.
    events.release(7, {575, 50});
    events.release(3, {300, 300});
    EXPECT_EQ(notices(), (Notices{"Back.pressed", "Stack2.pressed", "Stack2.click", "Back.click"}));
    // A release without a press is ignored.
    notices().clear();
    // The point is over Back, so a release that looked only at position would record a click.
    events.release(9, {300, 300});
    EXPECT_TRUE(notices().empty());
}

TEST(InterfaceEvents, TogglesFlipOnClickAndSlidersFollowADrag) {
    TestWorld w;
    Screen s(w.rt());
    SceneObject& toggleObject = makeElement(w.rt(), s.low->object(), "Music", {900, 100}, {50, 50});
    Toggle& toggle = toggleObject.addComponent<Toggle>();
    std::vector<bool> toggled;
    // The listener writes to a local vector by reference, so it must not fire after this test's
    // scope ends.
    toggle.addValueChangedListener([&](bool on) { toggled.push_back(on); });
    SceneObject& sliderObject = makeElement(w.rt(), s.low->object(), "Volume", {900, 300}, {200, 20});
    Slider& slider = sliderObject.addComponent<Slider>();
    slider.setMaxValue(10);
    // Rounding to whole numbers makes nearby pointer positions give the same value, which the drag
    // below relies on.
    slider.setWholeNumbers(true);
    std::vector<float> slid;
    slider.addValueChangedListener([&](float v) { slid.push_back(v); });

    InterfaceEvents& events = InterfaceEvents::of(w.rt());
    for (int i = 0; i < 2; ++i) {
        events.press(-1, {925, 125});
        events.release(-1, {925, 125});
    }
    // The first click reports false, so a new toggle starts on; the second click brings it back.
    EXPECT_EQ(toggled, (std::vector<bool>{false, true}));

    events.press(-1, {950, 310});  // a quarter along: 2.5 rounds to 3
    // (951 - 900) / 200 * 10 is 2.55, which rounds to 3 again, and an unchanged value must not
    // notify.
    events.move(-1, {951, 310});   // still 3
    events.move(-1, {1040, 310});  // 7
    // 400 / 200 * 10 would be 20, held to the maximum of 10. The pointer is off the slider and
    // past the screen's edge, yet the drag still follows it.
    events.move(-1, {1300, 310});  // past the end: 10
    events.release(-1, {1300, 310});
    // Four positions and a release give three notices.
    EXPECT_EQ(slid, (std::vector<float>{3, 7, 10}));

    // A display-only slider ignores the pointer.
    slider.setInteractable(false);
    // If the pointer were followed, this press would set 0 and the move 5, so a value still at 10
    // shows that both were ignored.
    events.press(-1, {900, 310});
    events.move(-1, {1000, 310});
    events.release(-1, {1000, 310});
    EXPECT_FLOAT_EQ(slider.value(), 10);
}

TEST(InterfaceEvents, AHandlerThatDestroysItsControlEndsThePressSafely) {
    TestWorld w;
    Screen s(w.rt());
    Button& back = *w.rt().findPath("Low/Back")->getComponent<Button>();
    // Destroys the control from inside its own click, while the event system is still handling the
    // release.
    back.addClickListener([&] { w.rt().destroy(back.object()); });
    InterfaceEvents& events = InterfaceEvents::of(w.rt());
    notices().clear();
    events.press(-1, {300, 300});
    events.release(-1, {300, 300});
    // The destroyed object is looked up only after a frame has run. From then on the back
    // reference must not be used.
    w.frames(1);
    EXPECT_EQ(w.rt().findPath("Low/Back"), nullptr);
    // Pressing the same spot again must reach nothing, so the list still holds just the first
    // press and click.
    events.press(-1, {300, 300});
    events.release(-1, {300, 300});
    EXPECT_EQ(notices(), (Notices{"Back.pressed", "Back.click"}));
}

TEST(InterfaceEvents, ReadsThePointerAndTouchesOfEachFrame) {
    TestWorld w;
    Screen s(w.rt());
    Input& input = Input::of(w.rt());
    notices().clear();
    // Queued together, the press and the release come a frame apart.
    input.queuePointerDown({300, 300});
    input.queuePointerUp({300, 300});
    w.frames(1);
    // One frame has taken only the press, though the release was already queued.
    EXPECT_EQ(notices(), Notices{"Back.pressed"});
    w.frames(1);
    EXPECT_EQ(notices(), (Notices{"Back.pressed", "Back.click"}));

    // A touch that moves off its button before it ends clicks nothing; one that stays clicks.
    notices().clear();
    // Both touches begin in one frame and are handled in queue order, so Stack2 is pressed before
    // Back.
    input.queueTouchBegin(0, {575, 50});
    input.queueTouchBegin(1, {300, 300});
    w.frames(1);
    // (1000,600) is an empty part of the screen, so touch 0 ends over no control.
    input.queueTouchMove(0, {1000, 600});
    input.queueTouchEnd(0, {1000, 600});
    input.queueTouchEnd(1, {300, 300});
    // Two frames leave room for the move and the end of touch 0 to arrive in separate frames.
    w.frames(2);
    EXPECT_EQ(notices(), (Notices{"Stack2.pressed", "Back.pressed", "Back.click"}));
}
