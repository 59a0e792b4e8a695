// Input: keys pressed for one frame and held across frames, touch phases over frames, the
// pointer, key names, and changes queued together shown one frame each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "test_world.hpp"

namespace {

using platform::Input;
using platform::Key;
using platform::Touch;
using platform::TouchPhase;

struct KeyNameCase {
    const char* name;
    Key key;
};

TEST(InputKeys, NamesMapBothWays) {
    const KeyNameCase cases[] = {
        {"A", Key::A},      {"Z", Key::Z},           {"P", Key::P},         {"0", Key::Digit0},
        {"9", Key::Digit9}, {"Escape", Key::Escape}, {"Space", Key::Space}, {"Return", Key::Return},
        {"Up", Key::Up},    {"Down", Key::Down},     {"Left", Key::Left},   {"Right", Key::Right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::keyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(platform::keyName(c.key), c.name);
    }
    for (const char* bad : {"a", "", "AB", "space", "Enter", "10", " A"})
        EXPECT_FALSE(platform::keyFromName(bad).has_value()) << '"' << bad << '"';
    // Every key has its own name and comes back from it.
    for (std::size_t i = 0; i < platform::kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        EXPECT_EQ(platform::keyFromName(platform::keyName(key)), key) << i;
    }
}

TEST(InputKeys, PressedForOneFrameHeldUntilReleased) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    in.queueKeyDown(Key::P);
    EXPECT_FALSE(in.keyHeld(Key::P)) << "queued changes wait for the next frame";
    w.frames();
    EXPECT_TRUE(in.keyPressed(Key::P));
    EXPECT_TRUE(in.keyHeld(Key::P));
    EXPECT_FALSE(in.keyPressed(Key::L));
    w.frames();
    EXPECT_FALSE(in.keyPressed(Key::P));
    EXPECT_TRUE(in.keyHeld(Key::P));
    w.frames(5);
    EXPECT_TRUE(in.keyHeld(Key::P));
    in.queueKeyUp(Key::P);
    w.frames();
    EXPECT_FALSE(in.keyHeld(Key::P));
    EXPECT_TRUE(in.keyReleased(Key::P));
    w.frames();
    EXPECT_FALSE(in.keyReleased(Key::P));
    // A key that is already held stays held with no second press; up when not held is nothing.
    in.queueKeyDown(Key::A);
    w.frames();
    in.queueKeyDown(Key::A);
    in.queueKeyUp(Key::B);
    w.frames();
    EXPECT_TRUE(in.keyHeld(Key::A));
    EXPECT_FALSE(in.keyPressed(Key::A));
    EXPECT_FALSE(in.keyReleased(Key::B));
}

TEST(InputKeys, ChordsAndChangesQueuedTogether) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    // Both keys of a chord go down in the same frame.
    in.queueKeyDown(Key::T);
    in.queueKeyDown(Key::D);
    w.frames();
    EXPECT_TRUE(in.keyHeld(Key::T) && in.keyHeld(Key::D));
    EXPECT_TRUE(in.keyPressed(Key::T) && in.keyPressed(Key::D));
    // Down and up queued together: the press shows in one frame, the release in the next.
    in.queueKeyDown(Key::L);
    in.queueKeyUp(Key::L);
    in.queueKeyDown(Key::Space);  // queued after the release: waits with it
    w.frames();
    EXPECT_TRUE(in.keyPressed(Key::L));
    EXPECT_FALSE(in.keyHeld(Key::Space));
    w.frames();
    EXPECT_TRUE(in.keyReleased(Key::L));
    EXPECT_FALSE(in.keyHeld(Key::L));
    EXPECT_TRUE(in.keyPressed(Key::Space));
    w.frames();
    EXPECT_FALSE(in.keyReleased(Key::L));
}

std::vector<std::string> describe(const Input& in) {
    std::vector<std::string> out;
    for (const Touch& t : in.touches()) {
        const char* phase = t.phase == TouchPhase::Began        ? "began"
                            : t.phase == TouchPhase::Moved      ? "moved"
                            : t.phase == TouchPhase::Stationary ? "stationary"
                                                                : "ended";
        out.push_back(std::to_string(t.id) + " " + phase + " " +
                      std::to_string(static_cast<int>(t.position.x)) + "," +
                      std::to_string(static_cast<int>(t.position.y)));
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(InputKeys, OnScreenHoldsAreCountedAndJoinTheKeyboard) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    int observed = 0;
    in.setObserver([&](const platform::InputChange&) { ++observed; });
    in.holdKey(Key::Up);
    EXPECT_FALSE(in.keyHeld(Key::Up)) << "a hold takes effect in the next frame";
    w.frames();
    EXPECT_TRUE(in.keyPressed(Key::Up));
    EXPECT_TRUE(in.keyHeld(Key::Up));
    // A second hold, then the keyboard: one key, held throughout, pressed once.
    in.holdKey(Key::Up);
    in.queueKeyDown(Key::Up);
    w.frames();
    EXPECT_EQ(in.keyHolds(Key::Up), 2);
    EXPECT_FALSE(in.keyPressed(Key::Up));
    in.letGoKey(Key::Up);
    in.letGoKey(Key::Up);
    w.frames();
    EXPECT_TRUE(in.keyHeld(Key::Up)) << "the keyboard still holds it";
    EXPECT_FALSE(in.keyReleased(Key::Up));
    in.queueKeyUp(Key::Up);
    w.frames();
    EXPECT_TRUE(in.keyReleased(Key::Up));
    EXPECT_FALSE(in.keyHeld(Key::Up));
    // Letting go of a key no control holds changes nothing; a hold and its let-go between two
    // frames are not seen at all.
    in.letGoKey(Key::Down);
    EXPECT_EQ(in.keyHolds(Key::Down), 0);
    in.holdKey(Key::Left);
    in.letGoKey(Key::Left);
    w.frames();
    EXPECT_FALSE(in.keyHeld(Key::Left));
    EXPECT_FALSE(in.keyPressed(Key::Left));
    // Holds are not input changes: a recorder of the session sees only the keyboard's.
    EXPECT_EQ(observed, 2);
}

TEST(InputTouches, PhasesOverFrames) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    in.queueTouchBegin(3, {100, 200});
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"3 began 100,200"}));
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"3 stationary 100,200"}));
    in.queueTouchMove(3, {110, 190});
    in.queueTouchBegin(4, {5, 6});
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"3 moved 110,190", "4 began 5,6"}));
    in.queueTouchEnd(3, {120, 180});
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"3 ended 120,180", "4 stationary 5,6"}));
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"4 stationary 5,6"}));
    ASSERT_NE(in.findTouch(4), nullptr);
    EXPECT_EQ(in.findTouch(3), nullptr);
}

TEST(InputTouches, TapQueuedAtOnceBeginsThenEndsAndUnknownTouchesAreIgnored) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    const int id = in.unusedTouchId();
    in.queueTouchBegin(id, {640, 360});
    in.queueTouchEnd(id, {640, 360});
    EXPECT_NE(in.unusedTouchId(), id) << "a queued touch holds its id";
    w.frames();
    EXPECT_EQ(describe(in), (Lines{std::to_string(id) + " began 640,360"}));
    w.frames();
    EXPECT_EQ(describe(in), (Lines{std::to_string(id) + " ended 640,360"}));
    w.frames();
    EXPECT_TRUE(in.touches().empty());
    // Moves and ends of touches that never began change nothing and block nothing.
    in.queueTouchMove(9, {1, 1});
    in.queueTouchEnd(9, {1, 1});
    in.queueTouchBegin(1, {2, 2});
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"1 began 2,2"}));
}

TEST(InputTouches, NewTouchUnderAnIdInUseEndsTheOldOneFirst) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    in.queueTouchBegin(0, {10, 10});
    w.frames(2);
    in.queueTouchBegin(0, {50, 50});
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"0 ended 10,10"}));
    w.frames();
    EXPECT_EQ(describe(in), (Lines{"0 began 50,50"}));
}

TEST(InputPointer, PressHoldRelease) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    in.queuePointerMove({30, 40});
    w.frames();
    EXPECT_EQ(in.pointerPosition(), glm::vec2(30, 40));
    EXPECT_FALSE(in.pointerHeld());
    in.queuePointerDown({50, 60});
    in.queuePointerUp({55, 65});
    w.frames();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(50, 60));
    w.frames();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(55, 65));
    w.frames();
    EXPECT_FALSE(in.pointerReleased());
}

TEST(InputPointer, ClickShowsPressAndReleaseInOneFrame) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    in.queuePointerClick({10, 20});
    in.queuePointerClick({30, 40});  // a second click needs a frame of its own
    w.frames();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(10, 20));
    w.frames();
    EXPECT_TRUE(in.pointerPressed() && in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(30, 40));
    // A click while the pointer is held down from an earlier frame lets it go there.
    in.queuePointerDown({1, 1});
    in.queuePointerClick({2, 2});
    w.frames();
    EXPECT_TRUE(in.pointerPressed() && in.pointerHeld());
    w.frames();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(2, 2));
}

TEST(InputModule, PlugsIntoTheFrameAndLeavesWithItsRuntime) {
    cargo_test::TestWorld w;
    Input& in = Input::of(w.rt());
    EXPECT_EQ(&Input::of(w.rt()), &in);
    EXPECT_EQ(w.rt().findModule<Input>(), &in);
    // A runtime that ends with input queued and touches held ends cleanly.
    in.queueTouchBegin(0, {1, 1});
    in.queueKeyDown(Key::Up);
    w.frames();
    w.runtime.reset();
    SUCCEED();
}

}  // namespace
