// Controls: scene bindings before code listeners, each change reported once, slider bounds and
// rounding, errors in listeners contained.

#include <cmath>

#include <gtest/gtest.h>

#include "ui_test_support.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notices = std::vector<std::string>;

namespace {

// Without a fixed argument the bound method gets the event's own value as text, so a slider moving
// to 0.25 gives "Target.Say:0.25"; with one, that text is passed instead.
Binding say(SceneObject& target, std::optional<std::string> fixed = std::nullopt) {
    return Binding{ObjectRef(target), "Say", std::move(fixed)};
}

}  // namespace

TEST(Button, SceneBindingsRunBeforeCodeListenersInOrder) {
    TestWorld w;
    SceneObject& target = w.rt().createObject("Target");
    target.addComponent<Recorder>();
    auto& button = w.rt().createObject("Button").addComponent<Button>();
    button.onClick = {say(target, "first"), Binding{ObjectRef(target), "Ping", std::nullopt}};
    button.addClickListener([] { notices().push_back("code 1"); });
    // Each click runs this listener again and so adds one more "code 3" listener. The second click
    // still shows a single "code 3", because the one it adds itself waits for a third click.
    button.addClickListener([&] {
        notices().push_back("code 2");
        // Added while the button notifies: runs from the next click on.
        button.addClickListener([] { notices().push_back("code 3"); });
    });
    // Drops whatever was recorded while the scene was built, so the comparison covers the click
    // alone.
    notices().clear();
    button.click();
    EXPECT_EQ(notices(), (Notices{"Target.Say:first", "Target.Ping", "code 1", "code 2"}));
    notices().clear();
    button.click();
    EXPECT_EQ(notices(), (Notices{"Target.Say:first", "Target.Ping", "code 1", "code 2", "code 3"}));
}

TEST(Button, AListenerThatFailsIsLoggedAndTheRestStillRun) {
    TestWorld w;
    auto& button = w.rt().createObject("Quit").addComponent<Button>();
    // Registered first on purpose: "after" can only appear if the exception is caught per listener
    // and not around the whole loop.
    button.addClickListener([] { throw std::runtime_error("no host"); });
    button.addClickListener([] { notices().push_back("after"); });
    button.click();
    EXPECT_EQ(notices(), Notices{"after"});
    // An assertion that ends the test here, since the next lines index the first log entry.
    ASSERT_EQ(w.logLines().size(), 1u);
    EXPECT_NE(w.logLines()[0].find("Quit"), std::string::npos);
    EXPECT_NE(w.logLines()[0].find("no host"), std::string::npos);
}

TEST(Toggle, ReportsEachChangeOnceWithTheNewValue) {
    TestWorld w;
    SceneObject& target = w.rt().createObject("Target");
    target.addComponent<Recorder>();
    auto& toggle = w.rt().createObject("Music").addComponent<Toggle>();
    toggle.onValueChanged = {say(target)};
    toggle.addValueChangedListener([](bool on) { notices().push_back(on ? "code on" : "code off"); });
    notices().clear();

    // The sequence below counts changes from the on state, so a different default would make the
    // expected list meaningless.
    ASSERT_TRUE(toggle.isOn());
    toggle.setIsOn(true);  // no change
    toggle.setIsOn(false);
    toggle.setIsOn(false);
    // Changes the state silently, which makes the following setIsOn(false) a real change and gives
    // the second "false" pair.
    toggle.setIsOnWithoutNotify(true);
    toggle.setIsOn(false);
    toggle.pointerClick();  // a click flips it
    EXPECT_EQ(notices(), (Notices{"Target.Say:false", "code off", "Target.Say:false", "code off", "Target.Say:true",
                                  "code on"}));
    EXPECT_TRUE(toggle.isOn());
}

TEST(Slider, KeepsItsValueWithinBoundsAndReportsEachChangeOnce) {
    TestWorld w;
    SceneObject& target = w.rt().createObject("Target");
    target.addComponent<Recorder>();
    auto& slider = w.rt().createObject("Volume").addComponent<Slider>();
    slider.onValueChanged = {say(target)};
    // Collects the numbers the code listener receives, while the scene binding records the same
    // changes as text.
    std::vector<float> seen;
    slider.addValueChangedListener([&](float v) { seen.push_back(v); });
    notices().clear();

    slider.setValue(0.25f);
    slider.setValue(0.25f);
    // Clamped to the minimum of 0, and the clamped value is what listeners receive, not -3.
    slider.setValue(-3.0f);
    slider.setValue(std::nanf(""));  // refused
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.0f}));
    EXPECT_EQ(notices(), (Notices{"Target.Say:0.25", "Target.Say:0"}));

    // Whole numbers from 0 to 10: values round, bounds bring the value back within them.
    seen.clear();
    // Raised before whole numbers are switched on; the value is 0 at this point and fits both
    // settings, so neither call reports.
    slider.setMaxValue(10);
    slider.setWholeNumbers(true);
    slider.setValue(3.4f);
    slider.setValue(3.2f);  // still 3
    slider.setValue(6.5f);
    slider.setValue(42);
    slider.setMaxValue(5);
    slider.setMinValue(8);  // bounds crossed: the minimum wins
    // 3.4 rounds to 3, 6.5 to 7, 42 is cut to 10, the new maximum pulls that to 5 and the crossed
    // minimum lifts it to 8.
    EXPECT_EQ(seen, (std::vector<float>{3, 7, 10, 5, 8}));
    EXPECT_FLOAT_EQ(slider.value(), 8);

    seen.clear();
    slider.setMinValue(0);  // 8 is past the maximum of 5 again
    slider.setMaxValue(10);
    // Moves the value off 5 unreported; otherwise the normalized 0.5, which is 5 on 0 to 10, would
    // be no change and seen would hold one entry.
    slider.setValueWithoutNotify(2);
    slider.setNormalizedValue(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{5, 5}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
}

TEST(Selectable, InteractableAndEnabledDecidePressesAndLook) {
    TestWorld w;
    auto& button = w.rt().createObject("Level2").addComponent<Button>();
    struct Case {
        bool interactable, enabled, accepts, looksDisabled;
    };
    // The look follows interactable alone: the third case, disabled but interactable, refuses
    // presses without looking disabled.
    for (const Case c : {Case{true, true, true, false}, Case{false, true, false, true}, Case{true, false, false, false},
                         Case{false, false, false, true}}) {
        button.setInteractable(c.interactable);
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.acceptsPresses(), c.accepts) << c.interactable << c.enabled;
        EXPECT_EQ(button.looksDisabled(), c.looksDisabled) << c.interactable << c.enabled;
    }
    // Named methods serve scene bindings.
    button.setEnabled(true);
    // The loop left interactable false, so the check after this call passes only if the text
    // "true" was converted and applied.
    EXPECT_EQ(w.rt().callMethod(button, "SetInteractable", "true"), CallStatus::Done);
    EXPECT_TRUE(button.interactable());
}
