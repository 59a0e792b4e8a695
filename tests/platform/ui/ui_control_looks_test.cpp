// Looks that follow a control's state: the interactable look swaps two objects as the control
// is made interactable or not by code that knows nothing of it; the slider fill covers the
// slider up to its value along each direction.

#include <gtest/gtest.h>

#include "platform/ui/ui_control_looks.hpp"
#include "ui_test_support.hpp"

using namespace platform;
using cargo_test::TestWorld;

TEST(InteractableLook, ShowsTheLookOfTheControlsStateFromItsStartOn) {
    TestWorld w;
    InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Layer", 0);
    Button& button = cargo_test::makeButton(w.rt(), layer.object(), "Level2", {0, 0}, {100, 100});
    SceneObject& number = w.rt().createObject("Number", &button.object());
    SceneObject& lock = w.rt().createObject("Lock", &button.object());
    lock.setActive(false);
    auto& look = button.object().addComponent<InteractableLook>();
    look.whenInteractable = ObjectRef(number);
    look.whenNotInteractable = ObjectRef(lock);
    button.setInteractable(false);  // as a start-up that runs first would leave it
    w.rt().frame();
    EXPECT_FALSE(number.activeSelf());
    EXPECT_TRUE(lock.activeSelf());

    button.setInteractable(true);
    w.rt().frame();
    EXPECT_TRUE(number.activeSelf());
    EXPECT_FALSE(lock.activeSelf());

    // A state that does not change leaves what code did to the looks alone.
    lock.setActive(true);
    w.rt().frame();
    EXPECT_TRUE(lock.activeSelf());
}

// A panel that opens shows its controls' looks in the frame it opens in: the look is applied as
// it is enabled again, before the frame is drawn, not a frame later.
TEST(InteractableLook, AppliesTheLookAsItsPanelOpens) {
    TestWorld w;
    InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Layer", 0);
    SceneObject& panel = w.rt().createObject("Panel", &layer.object());
    Button& button = cargo_test::makeButton(w.rt(), panel, "Level3", {0, 0}, {100, 100});
    SceneObject& number = w.rt().createObject("Number", &button.object());
    SceneObject& lock = w.rt().createObject("Lock", &button.object());
    lock.setActive(false);
    auto& look = button.object().addComponent<InteractableLook>();
    look.whenInteractable = ObjectRef(number);
    look.whenNotInteractable = ObjectRef(lock);
    w.rt().frame();
    panel.setActive(false);
    w.rt().frame();
    button.setInteractable(false);  // locked while the panel is closed
    panel.setActive(true);
    EXPECT_FALSE(number.activeSelf());
    EXPECT_TRUE(lock.activeSelf());
}

TEST(SliderFill, CoversTheSliderUpToItsValueAndPutsTheHandleThereAlongItsDirection) {
    struct Case {
        SliderDirection direction;
        glm::vec2 min, max;
        glm::vec2 handleAt, handleAtFull;
    };
    for (const Case& c : {Case{SliderDirection::LeftToRight, {0, 0}, {0.3f, 1}, {0.3f, 0.5f}, {1, 0.5f}},
                          Case{SliderDirection::RightToLeft, {0.7f, 0}, {1, 1}, {0.7f, 0.5f}, {0, 0.5f}},
                          Case{SliderDirection::BottomToTop, {0, 0}, {1, 0.3f}, {0.5f, 0.3f}, {0.5f, 1}},
                          Case{SliderDirection::TopToBottom, {0, 0.7f}, {1, 1}, {0.5f, 0.7f}, {0.5f, 0}}}) {
        TestWorld w;
        InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Layer", 0);
        SceneObject& o = cargo_test::makeElement(w.rt(), layer.object(), "Volume", {0, 0}, {200, 20});
        auto& slider = o.addComponent<Slider>();
        slider.setMaxValue(10);
        slider.direction = c.direction;
        slider.setValue(3);
        SceneObject& fill = w.rt().createObject("Fill", &o);
        auto& rect = fill.addComponent<RectLayout>();
        SceneObject& handle = w.rt().createObject("Handle", &o);
        auto& knob = handle.addComponent<RectLayout>();
        knob.sizeDelta = {12, 24};
        auto& looks = o.addComponent<SliderFill>();
        looks.fill = ObjectRef(fill);
        looks.handle = ObjectRef(handle);
        w.rt().frame();
        EXPECT_NEAR(rect.anchorMin.x, c.min.x, 1e-5f);
        EXPECT_NEAR(rect.anchorMin.y, c.min.y, 1e-5f);
        EXPECT_NEAR(rect.anchorMax.x, c.max.x, 1e-5f);
        EXPECT_NEAR(rect.anchorMax.y, c.max.y, 1e-5f);
        EXPECT_NEAR(knob.anchorMin.x, c.handleAt.x, 1e-5f);
        EXPECT_NEAR(knob.anchorMin.y, c.handleAt.y, 1e-5f);
        EXPECT_EQ(knob.anchorMax, knob.anchorMin);
        EXPECT_EQ(knob.sizeDelta, glm::vec2(12, 24));  // the handle keeps its own size
        slider.setValue(10);
        w.rt().frame();
        EXPECT_NEAR(rect.anchorMax.x - rect.anchorMin.x, 1.0f, 1e-5f);
        EXPECT_NEAR(rect.anchorMax.y - rect.anchorMin.y, 1.0f, 1e-5f);
        EXPECT_NEAR(knob.anchorMin.x, c.handleAtFull.x, 1e-5f);
        EXPECT_NEAR(knob.anchorMin.y, c.handleAtFull.y, 1e-5f);
    }
}
