// The window's events while the desktop host's card or question covers the game: presses and
// keys go to the overlay and not to the game, Escape closes a card once it can be closed, the
// window's own keys and key releases pass, and keys held when a card comes up are let go.

#include <gtest/gtest.h>

#include "app/desktop/desktop_host_overlay.hpp"
#include "app/desktop/host_overlay_input.hpp"
#include "app/desktop/sdl_input.hpp"
#include "platform/core/log.hpp"
#include "sdl_event_support.hpp"
#include "test_world.hpp"

namespace {

using platform::Input;
using platform::Key;

// Feeds hand-made SDL events to the overlay's event filter and checks two things: the returned
// flag, true when the event is kept from the game, and what became of the card or question. The
// fixture owns the host, whose state changes through named calls and whose clock moves when a test
// advances it. The last test leaves that fixture for a running world, because letting keys go
// shows in the game's input once a frame has run.
constexpr glm::vec2 kScreen{1280, 720};

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    return cargo_test::key(type, sym);
}

SDL_Event mouseEvent(Uint32 type, glm::vec2 at) {
    return cargo_test::mouseButton(type, static_cast<int>(at.x), static_cast<int>(at.y));
}

struct HostCovering : ::testing::Test {
    bool taken(const SDL_Event& e) { return app::takenByHostOverlay(e, host, kScreen, {1, 1}); }
    void seconds(double s) {
        // Whole steps of 1/60 s with any fraction dropped: 1.1 gives 66 steps.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) host.advance(1.0 / 60);
    }
    /// The centre of the card's close control, whatever its caption says now.
    glm::vec2 closeControl() const {
        // rfind from position 0 is a prefix test, so whatever follows the first two characters may
        // vary.
        for (const render::OverlayItem& i : app::hostOverlay(host, kScreen, false))
            if (i.kind == render::OverlayItem::Kind::Text && i.text.rfind("关闭", 0) == 0)
                return i.rect.center();
        // Marks the test failed without stopping it; the caller then gets the point (0, 0).
        ADD_FAILURE() << "no close control";
        return {};
    }
    std::shared_ptr<platform::Log> log = std::make_shared<platform::Log>();
    // Has to stay below log: members are built in declaration order, and the host receives log
    // here.
    app::DesktopHost host{{}, std::nullopt, log, nullptr};
};

TEST_F(HostCovering, NothingShownTakesNothing) {
    for (const SDL_Event& e : {keyEvent(SDL_KEYDOWN, SDLK_UP), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
                               mouseEvent(SDL_MOUSEBUTTONDOWN, {640, 360})})
        EXPECT_FALSE(taken(e)) << e.type;
}

TEST_F(HostCovering, ACardTakesPressesAndKeysButNotTheWindowsOwnKeysOrReleases) {
    host.call("ShowNext", {});
    const struct {
        SDL_Event event;
        bool taken;
    } cases[] = {
        {keyEvent(SDL_KEYDOWN, SDLK_UP), true},
        {keyEvent(SDL_KEYDOWN, SDLK_SPACE), true},
        {keyEvent(SDL_KEYUP, SDLK_UP), false},
        {keyEvent(SDL_KEYDOWN, SDLK_F1), false},
        {keyEvent(SDL_KEYDOWN, SDLK_F2), false},
        {keyEvent(SDL_KEYDOWN, SDLK_F11), false},
        {mouseEvent(SDL_MOUSEBUTTONDOWN, {5, 5}), true},
        {mouseEvent(SDL_MOUSEBUTTONUP, {5, 5}), true},
    };
    // One host serves the whole table, so an event that closed the card would also upset later
    // rows that expect true.
    for (const auto& c : cases) EXPECT_EQ(taken(c.event), c.taken) << c.event.type;
    EXPECT_NE(host.current(), nullptr) << "none of them closed the card";
}

TEST_F(HostCovering, EscapeClosesACardOnceItCanBeClosedAndNeverTheQuestion) {
    host.call("ShowNext", {});
    // A key that cannot close the card yet is still taken, or it would act on the game underneath.
    EXPECT_TRUE(taken(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_NE(host.current(), nullptr) << "too early: the close control is not usable yet";
    seconds(1.1);
    EXPECT_TRUE(taken(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_EQ(host.current(), nullptr);

    host.call("RealName", {});
    EXPECT_TRUE(taken(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_TRUE(host.realNameAsked()) << "the question waits for an answer";
}

TEST_F(HostCovering, APressOnTheCloseControlClosesTheCard) {
    host.call("ShowNext", {});
    seconds(1.1);
    // The position is looked up after the wait, from the overlay as it stands at the moment of the
    // press.
    EXPECT_TRUE(taken(mouseEvent(SDL_MOUSEBUTTONDOWN, closeControl())));
    EXPECT_EQ(host.current(), nullptr);
}

TEST(HostCoveringKeys, KeysHeldWhenACardComesUpAreLetGo) {
    cargo_test::TestWorld world;
    app::SdlInput events;
    events.handle(keyEvent(SDL_KEYDOWN, SDLK_UP), Input::of(world.rt()), {1, 1}, kScreen);
    events.handle(keyEvent(SDL_KEYDOWN, SDLK_a), Input::of(world.rt()), {1, 1}, kScreen);
    world.frames(1);
    ASSERT_TRUE(Input::of(world.rt()).keyHeld(Key::Up));
    app::releaseHeldKeys(Input::of(world.rt()));
    world.frames(1);
    EXPECT_FALSE(Input::of(world.rt()).keyHeld(Key::Up));
    EXPECT_FALSE(Input::of(world.rt()).keyHeld(Key::A));
    // The game sees an ordinary release in the next frame, not just a key that stopped being held.
    EXPECT_TRUE(Input::of(world.rt()).keyReleased(Key::Up));
}

}  // namespace
