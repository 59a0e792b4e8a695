// SDL events through the desktop's input into the runtime: the left button as the pointer and
// as touch 0 (one click of a button, not two), fingers as touches of their own (the mouse and
// several fingers holding driving controls at once), keys through the one table, and Escape as
// the screen's back button.

#include <gtest/gtest.h>

#include "app/desktop/sdl_input.hpp"
#include "platform/platform_classes.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_escape_button.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_hold_button.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "sdl_event_support.hpp"
#include "test_world.hpp"

namespace {

using platform::Input;
using platform::Key;

using cargo_test::finger;
using cargo_test::key;
using cargo_test::mouseButton;

// Feeds made-up SDL events to the input translator and runs game frames to see their effect. Each
// test gets its own world, translator and click count, so no held button or finger carries over
// from one test to the next.
class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before every test, but a static local is initialised once per process, so the
        // classes are registered a single time.
        static const bool registered = [] {
            platform::registerPlatformClasses();
            return true;
        }();
        (void)registered;
    }
    app::SdlInput::Request feed(const SDL_Event& e) {
        // The first pair scales the mouse from window points to pixels, so (320, 180) becomes
        // (640, 360). The second is the size in pixels by which SDL's 0..1 finger coordinates are
        // multiplied.
        return events.handle(e, Input::of(world.rt()), {2.0f, 2.0f}, {1280.0f, 720.0f});
    }
    /// A 200 x 100 button centred on the screen that counts its clicks.
    platform::Button& button() {
        // Builds what a click needs: a canvas with a layer, a rectangle to hit, an image and the
        // control itself. The mouse tests press it at (320, 180) in points, the finger tests at
        // (0.5, 0.5).
        auto& canvas = world.rt().createObject("Canvas");
        canvas.addComponent<platform::InterfaceLayer>();
        auto& b = world.rt().createObject("Button", &canvas);
        b.addComponent<platform::RectLayout>().sizeDelta = {200, 100};
        b.addComponent<platform::Image>();
        auto& control = b.addComponent<platform::Button>();
        control.addClickListener([this] { ++clicks; });
        return control;
    }
    cargo_test::TestWorld world;
    app::SdlInput events;
    int clicks = 0;
};

TEST_F(DesktopInput, TheLeftButtonIsThePointerAndTouchZeroAndClicksOnce) {
    (void)button();
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180));  // window points: (640, 360) in pixels
    world.frames(1);
    // A reference to the runtime's live input, so the later checks see the state after each new
    // frame.
    const Input& input = Input::of(world.rt());
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(640, 360));
    // The press is seen both as the pointer and as touch 0. The button must still count one click,
    // which is checked after the release.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, 0);
    feed(mouseButton(SDL_MOUSEBUTTONUP, 320, 180));
    world.frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(input.touches().empty());
    // Other buttons are not the pointer.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_BUTTON_RIGHT));
    world.frames(1);
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(DesktopInput, CancelledPointersAreLetGoWithoutAClick) {
    (void)button();
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180));
    feed(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    world.frames(1);
    const Input& input = Input::of(world.rt());
    ASSERT_EQ(input.touches().size(), 2u);
    // Both are down over the button, where an ordinary release would click. Cancelling has to end
    // them without that click.
    events.cancelPointers(Input::of(world.rt()));
    world.frames(2);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.touches().empty());
    feed(mouseButton(SDL_MOUSEBUTTONUP, 320, 180));  // the real release, later: nothing held
    feed(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    world.frames(2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DesktopInput, FingersAreTouchesOfTheirOwnAndTapAButton) {
    (void)button();
    // In pixels this is (20, 20), away from the button, so the click counted below can come only
    // from the finger.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    feed(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    world.frames(1);
    const Input& input = Input::of(world.rt());
    ASSERT_EQ(input.touches().size(), 2u);
    // SDL's id 77 is not used as it is: the mouse holds touch 0 and this first finger becomes
    // touch 1.
    const platform::Touch* fingerTouch = input.findTouch(1);
    ASSERT_NE(fingerTouch, nullptr);
    EXPECT_EQ(fingerTouch->position, glm::vec2(640, 360));
    feed(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    world.frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInput, TheMouseAndSeveralFingersHoldButtonsAtOnce) {
    // Three hold buttons, 200 x 200 pixels, along the bottom of the 1280 x 720 screen: Left at
    // x 0..200, Brake at 880..1080 and Gas at 1080..1280.
    auto& canvas = world.rt().createObject("Canvas");
    canvas.addComponent<platform::InterfaceLayer>();
    // Adds one hold button, placed by its lower left corner: with anchors and pivot at zero, x is
    // the distance of its left edge from the screen's left edge.
    auto hold = [&](const char* name, Key k, float x) {
        auto& o = world.rt().createObject(name, &canvas);
        auto& r = o.addComponent<platform::RectLayout>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = {x, 0};
        r.sizeDelta = {200, 200};
        o.addComponent<platform::Image>();
        o.addComponent<platform::HoldButton>().key = k;
    };
    hold("Left", Key::Left, 0);
    hold("Brake", Key::Down, 880);
    hold("Gas", Key::Up, 1080);
    const Input& input = Input::of(world.rt());
    // Spells the held keys in the fixed order L, B, G, whatever order they were pressed in.
    auto held = [&] {
        return std::string(input.keyHeld(Key::Left) ? "L" : "") +
               (input.keyHeld(Key::Down) ? "B" : "") + (input.keyHeld(Key::Up) ? "G" : "");
    };
    // Events count y from the top, so 650 of 720 is 70 pixels above the bottom edge, inside the
    // 200 pixel high buttons.
    const float bottom = 650.0f / 720.0f;
    feed(finger(SDL_FINGERDOWN, 501, 1180.0f / 1280.0f, bottom));  // a thumb on the gas
    feed(finger(SDL_FINGERDOWN, 502, 100.0f / 1280.0f, bottom));   // the other on left
    world.frames(2);
    EXPECT_EQ(held(), "LG");
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 490, 325));  // window points: (980, 650) on the brake
    world.frames(2);
    EXPECT_EQ(held(), "LBG");
    // The steering thumb slides off its button onto the road; the gas thumb moves on its own.
    feed(finger(SDL_FINGERMOTION, 502, 400.0f / 1280.0f, bottom));
    // x 1150 lies within 1080..1280 and y 600 is 120 pixels above the bottom, so this finger is
    // still on the gas. The other went to x 400, past Left's edge at 200, and loses its key
    // without being lifted.
    feed(finger(SDL_FINGERMOTION, 501, 1150.0f / 1280.0f, 600.0f / 720.0f));
    world.frames(2);
    EXPECT_EQ(held(), "BG");
    feed(mouseButton(SDL_MOUSEBUTTONUP, 490, 325));
    // This finger had already left its button, so lifting it changes nothing; the brake goes with
    // the mouse, and the gas stays.
    feed(finger(SDL_FINGERUP, 502, 400.0f / 1280.0f, bottom));
    world.frames(2);
    EXPECT_EQ(held(), "G");
    feed(finger(SDL_FINGERUP, 501, 1150.0f / 1280.0f, 600.0f / 720.0f));
    world.frames(2);
    EXPECT_EQ(held(), "");
}

TEST_F(DesktopInput, KeysGoThroughTheTableAndWindowKeysAreRequests) {
    struct Case {
        SDL_Keycode sym;
        std::optional<Key> key;
    } cases[] = {{SDLK_a, Key::A},           {SDLK_z, Key::Z},           {SDLK_0, Key::Digit0},
                 {SDLK_9, Key::Digit9},      {SDLK_ESCAPE, Key::Escape}, {SDLK_SPACE, Key::Space},
                 {SDLK_RETURN, Key::Return}, {SDLK_UP, Key::Up},         {SDLK_RIGHT, Key::Right},
                 {SDLK_F5, std::nullopt}};
    // F5 stands for keys outside the table: they give no engine key at all.
    for (const Case& c : cases) EXPECT_EQ(app::engineKey(c.sym), c.key) << c.sym;

    feed(key(SDL_KEYDOWN, SDLK_w));
    world.frames(1);
    // Pressed and released are looked at one frame after their event.
    EXPECT_TRUE(Input::of(world.rt()).keyPressed(Key::W));
    feed(key(SDL_KEYUP, SDLK_w));
    world.frames(1);
    EXPECT_TRUE(Input::of(world.rt()).keyReleased(Key::W));
    // These keys are answered through the return value, as requests to the window.
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_F11)), app::SdlInput::Request::ToggleFullscreen);
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_F1)), app::SdlInput::Request::ToggleInspector);
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_F2)), app::SdlInput::Request::ToggleHostTraffic);
    // SDL_Event is a union, so it is zeroed first and then given the type that says how to read
    // it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(feed(quit), app::SdlInput::Request::Quit);
}

TEST_F(DesktopInput, EscapeClicksTheScreensBackButtonWhileItAcceptsPresses) {
    platform::Button& back = button();
    // Goes on the button's own object and ties Escape to that button's click.
    back.object().addComponent<platform::EscapeButton>();
    world.frames(1);
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
    world.frames(1);
    EXPECT_EQ(clicks, 1);
    // Lets the key go, so that the next key down is a new press and not a key still held.
    feed(key(SDL_KEYUP, SDLK_ESCAPE));
    // From here Escape must do nothing: the count stays at the one click made while the button
    // accepted presses.
    back.setInteractable(false);
    world.frames(1);
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
    world.frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
