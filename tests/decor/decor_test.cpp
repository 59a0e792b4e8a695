// Decorations: easing, the path follower's loop / ping-pong / once, the flock's circling and
// flapping, moving water's bob and drifting ripples, the particle emitter's bursts, repeats and
// following, and the active mirror.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/decor/active_mirror.hpp"
#include "platform/decor/flock.hpp"
#include "platform/decor/particle_emitter.hpp"
#include "platform/decor/path_follower.hpp"
#include "platform/decor/water_motion.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "test_world.hpp"

namespace {

using namespace platform;
using cargo_test::TestWorld;

// Builds small scenes, runs them for frames or seconds, and reads the resulting transforms, active
// flags and counts back. The fixture registers the platform classes before its tests and holds the
// world that its helper fills with objects. World time adds up over a test, so an expected value
// depends on the frames and seconds run before it as well as on the call just above. The two
// table-driven path tests build a new world per case instead, so that no case starts with
// another's elapsed time.
class Decor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The initialiser of a function-local static runs once per process, so registration is not
        // repeated when the suite is set up again, as under --gtest_repeat.
        static const bool registered = [] {
            registerPlatformClasses();
            return true;
        }();
        (void)registered;
    }
    // The position is local: with a parent given, it is an offset from that parent, as for the
    // ripple placed inside the water.
    SceneObject& make(const std::string& name, glm::vec3 at = glm::vec3(0.0f), SceneObject* parent = nullptr) {
        SceneObject& o = w.rt().createObject(name, parent);
        o.transform().setLocalPosition(at);
        return o;
    }
    // GoogleTest constructs a new fixture for each TEST_F, so objects and elapsed time do not leak
    // from one test into the next.
    TestWorld w;
};

TEST(Easing, SharesOfTheWay) {
    struct Case {
        Easing easing;
        float t, share;
    };
    // The quadratic rows can be worked by hand: EaseIn is t², so 0.5 gives 0.25; EaseOut is 1 - (1
    // - t)², giving 0.75; EaseInOut is 2t² in the first half, so 0.25 gives 0.125, and mirrors
    // that to 0.875 at 0.75. The last three rows fix the input rule: below 0 counts as 0, above 1
    // as 1, and NaN, which compares false with both bounds, must give 0.
    const Case cases[] = {
        {Easing::Linear, 0.25f, 0.25f},   {Easing::EaseIn, 0.5f, 0.25f},
        {Easing::EaseOut, 0.5f, 0.75f},   {Easing::EaseInOut, 0.25f, 0.125f},
        {Easing::EaseInOut, 0.5f, 0.5f},  {Easing::EaseInOut, 0.75f, 0.875f},
        {Easing::Sine, 0.5f, 0.5f},       {Easing::Sine, 1.0f, 1.0f},
        {Easing::Linear, -1.0f, 0.0f},    {Easing::EaseIn, 3.0f, 1.0f},
        {Easing::Sine, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.easing, c.t), c.share, 1e-6f) << int(c.easing) << " " << c.t;
}

TEST_F(Decor, PathFollowerLoopsPingPongsOrStops) {
    struct Case {
        PathMode mode;
        double seconds;   ///< after this many seconds...
        float x;          ///< ...it is here (waypoints at x = 0, 10, 20; 1 s a segment, linear)
    };
    // A loop has three segments, because it closes from x = 20 back to 0: at 2.5 s it is halfway
    // along that closing one, at 10, and at 3.25 s it is 0.25 s into the second lap, at 2.5.
    // Ping-pong has a round of four seconds, out and back: 2.5 s is halfway from 20 to 10, and 4.5
    // s is half a second into the next round, at 5.
    const Case cases[] = {
        {PathMode::Loop, 0.5, 5.0f},      {PathMode::Loop, 1.5, 15.0f},
        {PathMode::Loop, 2.5, 10.0f},     {PathMode::Loop, 3.25, 2.5f},
        {PathMode::PingPong, 2.5, 15.0f}, {PathMode::PingPong, 3.5, 5.0f},
        {PathMode::PingPong, 4.5, 5.0f},  {PathMode::Once, 1.5, 15.0f},
        {PathMode::Once, 5.0, 20.0f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& a = world.rt().createObject("A");
        SceneObject& b = world.rt().createObject("B");
        SceneObject& d = world.rt().createObject("C");
        b.transform().setPosition({10, 0, 0});
        d.transform().setPosition({20, 0, 0});
        auto& boat = world.rt().createObject("Boat").addComponent<PathFollower>();
        boat.waypoints = {&a, &b, &d};
        boat.segmentSeconds = 1.0f;
        boat.easing = Easing::Linear;
        boat.mode = c.mode;
        world.seconds(c.seconds);
        EXPECT_NEAR(boat.transform().position().x, c.x, 0.02f) << int(c.mode) << " at " << c.seconds;
        // Two segments of 1 s make the whole path, so Once is still under way at 1.5 s and
        // finished at 5 s. The other modes must not report an end.
        EXPECT_EQ(boat.finished(), c.mode == PathMode::Once && c.seconds > 2.0) << int(c.mode);
    }
}

TEST_F(Decor, PathFollowerTakesAVeryLongFrameInOneRound) {
    // One frame far longer than a segment (a resumed device, a fast-forwarded game): whole rounds
    // of the path are dropped, so the frame ends, with the follower where the time puts it. At the
    // shortest segment a round-by-round walk would never end: taking a hundredth of a second off
    // a float a million seconds long leaves it as it was.
    struct Case {
        PathMode mode;
        float segmentSeconds;
        double frameSeconds;
        /// Where it is after the frame (waypoints at x = 0, 10, 20, linear); < 0: on the path.
        float x;
    };
    // A loop round lasts 3 s, so 3.0e6 s is a million whole rounds and the 0.5 s left over gives x
    // = 5. A ping-pong round lasts 4 s, so 2.5 s is left over, at 15 on the way back. Both
    // durations are exactly representable as float, so rounding does not blur the remainder. With
    // segments of 0.01 s, which float cannot hold exactly, the remainder is not predictable and
    // the range alone is checked.
    const Case cases[] = {
        {PathMode::Loop, 1.0f, 3.0e6 + 0.5, 5.0f},
        {PathMode::PingPong, 1.0f, 4.0e6 + 2.5, 15.0f},
        {PathMode::Loop, 0.01f, 1.0e6, -1.0f},
        {PathMode::PingPong, 0.01f, 1.0e6, -1.0f},
        {PathMode::Once, 0.01f, 1.0e6, 20.0f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& a = world.rt().createObject("A");
        SceneObject& b = world.rt().createObject("B");
        SceneObject& d = world.rt().createObject("C");
        b.transform().setPosition({10, 0, 0});
        d.transform().setPosition({20, 0, 0});
        auto& boat = world.rt().createObject("Boat").addComponent<PathFollower>();
        boat.waypoints = {&a, &b, &d};
        boat.segmentSeconds = c.segmentSeconds;
        boat.easing = Easing::Linear;
        boat.mode = c.mode;
        world.frames();  // started, at the first waypoint
        // Set after the starting frame, so that the whole long duration falls on a follower that
        // is already under way.
        world.rt().setFrameDuration(c.frameSeconds);
        world.frames();
        const float x = boat.transform().position().x;
        if (c.x >= 0.0f)
            EXPECT_NEAR(x, c.x, 0.02f) << int(c.mode) << " after " << c.frameSeconds;
        else
            EXPECT_TRUE(x >= 0.0f && x <= 20.0f) << int(c.mode) << ": " << x;
        EXPECT_EQ(boat.finished(), c.mode == PathMode::Once) << int(c.mode);
    }
}

TEST_F(Decor, PathFollowerEasesRestsAndFacesAlongThePath) {
    SceneObject& a = make("A");
    SceneObject& b = make("B", {0, 0, 8});
    auto& boat = make("Boat").addComponent<PathFollower>();
    boat.waypoints = {&a, &b};
    boat.segmentSeconds = 2.0f;
    boat.restSeconds = 1.0f;
    boat.mode = PathMode::PingPong;
    w.seconds(0.5);
    EXPECT_NEAR(boat.transform().position().z, 0.0f, 1e-4f) << "resting at the first waypoint";
    w.seconds(1.0);  // 0.5 s into the 2 s segment, eased in and out: an eighth of the way
    // A share of 0.125 over 8 units is z = 1. The follower moves at about 4 units a second here,
    // so the tolerance allows roughly 0.04 s of timing difference.
    EXPECT_NEAR(boat.transform().position().z, 1.0f, 0.15f);
    EXPECT_NEAR(boat.transform().forward().z, 1.0f, 1e-3f) << "faces +Z, the way to B";
    // 4.5 s in all: 1 s rest, 2 s out, 1 s rest at B, then 0.5 s of the return, which puts it near
    // z = 7.
    w.seconds(3.0);  // at B, rested, then an eighth of the way back
    EXPECT_LT(boat.transform().position().z, 8.0f);
    EXPECT_LT(boat.transform().forward().z, 0.0f) << "turning round towards A";
    // Fewer than two waypoints: it stays put.
    auto& lone = make("Lone", {3, 0, 3}).addComponent<PathFollower>();
    // The single waypoint lies at the origin, away from the follower, so moving to it would show
    // up as a changed position.
    lone.waypoints = {&a};
    w.seconds(1.0);
    EXPECT_EQ(lone.transform().position(), glm::vec3(3, 0, 3));
}

TEST_F(Decor, FlockCirclesWithinItsBoundsAndFlaps) {
    SceneObject& centre = make("Flock", {0, 10, 0});
    auto& flock = centre.addComponent<Flock>();
    flock.radius = 6.0f;
    flock.radiusWander = 1.0f;
    flock.heightWander = 0.5f;
    flock.degreesPerSecond = 90.0f;
    SceneObject* wing = nullptr;
    for (int i = 0; i < 3; ++i) {
        SceneObject& bird = make("Bird" + std::to_string(i), {}, &centre);
        make("Body", {}, &bird);
        SceneObject& wings = make("Wings", {}, &bird);
        wings.transform().setLocalScale({1.2f, 0.05f, 0.3f});
        if (!wing) wing = &wings;
    }
    // The birds are counted after a frame has run, with the children already in place.
    w.frames(1);
    ASSERT_EQ(flock.birdCount(), 3u);
    SceneObject& bird = *centre.child(0);
    // Both start outside the possible range, so the first sample replaces them.
    float lowSpan = 10.0f, highSpan = 0.0f;
    const glm::vec3 first = bird.transform().localPosition();
    for (int f = 0; f < 120; ++f) {
        w.frames(1);
        const glm::vec3 p = bird.transform().localPosition();
        // Horizontal distance, so that the height wander does not count towards the radius; 6 with
        // a wander of 1 gives the limits 5 and 7.
        const float r = std::hypot(p.x, p.z);
        EXPECT_GE(r, 5.0f - 1e-3f);
        EXPECT_LE(r, 7.0f + 1e-3f);
        EXPECT_LE(std::abs(p.y), 0.5f + 1e-3f);
        // It faces along its circle: forward is at right angles to the way out from the centre.
        EXPECT_NEAR(glm::dot(bird.transform().forward(), glm::normalize(glm::vec3(p.x, 0, p.z))), 0.0f, 1e-3f);
        lowSpan = std::min(lowSpan, wing->transform().localScale().x);
        highSpan = std::max(highSpan, wing->transform().localScale().x);
    }
    // At 90 degrees a second a full circle takes 4 s. Running the loop for about a whole lap would
    // bring the bird back near its start and fail this check.
    EXPECT_GT(glm::distance(first, bird.transform().localPosition()), 1.0f) << "it flies";
    EXPECT_NEAR(highSpan, 1.2f, 0.05f);
    EXPECT_NEAR(lowSpan, 1.2f * 0.4f, 0.05f) << "the default depth closes the wings to 40 %";
    EXPECT_FLOAT_EQ(wing->transform().localScale().y, 0.05f) << "only the span beats";
}

TEST_F(Decor, WaterBobsAndItsRipplesDriftGrowAndShrink) {
    SceneObject& water = make("Water", {0, 1, 0});
    auto& motion = water.addComponent<WaterMotion>();
    motion.bobHeight = 0.1f;
    motion.flow = {0, 0, 2};  // not normalised in the file: only the direction counts
    motion.flowLength = 4.0f;
    SceneObject& ripple = make("Ripple", {1, 0.02f, 0}, &water);
    ripple.transform().setLocalScale({0.5f, 0.01f, 0.5f});
    w.frames(1);
    ASSERT_EQ(motion.rippleCount(), 1u);
    float low = 10, high = -10, smallest = 1, largest = 0;
    // Long enough for the bob and the drift to reach both extremes, which the checks after the
    // loop rely on.
    for (int f = 0; f < 600; ++f) {
        w.frames(1);
        const float y = water.transform().localPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
        const glm::vec3 p = ripple.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        // Half of flowLength 4 is 2. Using the flow vector's own length of 2 as a factor would
        // double the drift and break this limit.
        EXPECT_LE(std::abs(p.z), 2.0f + 1e-4f) << "within half the drift of its middle";
        smallest = std::min(smallest, ripple.transform().localScale().x);
        largest = std::max(largest, ripple.transform().localScale().x);
        EXPECT_FLOAT_EQ(ripple.transform().localScale().y, 0.01f);
    }
    EXPECT_NEAR(low, 0.9f, 0.01f);
    EXPECT_NEAR(high, 1.1f, 0.01f);
    EXPECT_LT(smallest, 0.05f) << "shrinks out before it starts over";
    EXPECT_GT(largest, 0.48f);
}

TEST_F(Decor, ParticleBurstsEndRepeatsGoOnAndFollowTheirTag) {
    SceneObject& car = make("Car", {30, 0, 40});
    car.setTag("Player");
    // Both rounds share one world and one car, so the finished burst is still in the scene while
    // the fountain runs.
    for (bool repeat : {false, true}) {
        SceneObject& fx = make(repeat ? "Fountain" : "Burst");
        // Kept inactive until its fields and particles are in place, so the emitter does not start
        // on a half-built setup.
        fx.setActive(false);
        auto& e = fx.addComponent<ParticleEmitter>();
        e.repeat = repeat;
        e.lifetime = 1.0f;
        e.velocity = {0, 6, 0};
        e.spread = {2, 1, 2};
        e.followTag = "Player";
        e.followOffset = {0, 2, 0};
        for (int i = 0; i < 8; ++i) make("Bit", {}, &fx).transform().setLocalScale(glm::vec3(0.2f));
        fx.setActive(true);
        w.frames(1);
        EXPECT_EQ(e.particleCount(), 8u);
        EXPECT_EQ(fx.transform().position(), glm::vec3(30, 2, 40)) << "went to the tagged object";
        w.seconds(0.5);
        int shown = 0;
        bool rose = false;
        for (SceneObject* bit : fx.children()) {
            // A particle that is not showing has scale zero and stays a child, so visible ones are
            // counted by scale.
            shown += bit->transform().localScale().x > 0.0f;
            rose = rose || bit->transform().localPosition().y > 0.5f;
        }
        EXPECT_EQ(shown, 8) << repeat;
        EXPECT_TRUE(rose);
        // Now about 1.5 s in, past the lifetime of 1 s: the burst has run out, while the fountain
        // has relaunched its particles.
        w.seconds(1.0);
        shown = 0;
        for (SceneObject* bit : fx.children()) shown += bit->transform().localScale().x > 0.0f;
        EXPECT_EQ(shown, repeat ? 8 : 0) << "a burst ends; a fountain goes on";
        // Enabled again: a burst starts afresh, from the same scatter.
        fx.setActive(false);
        // No frame runs between switching off and on, so the restart must come from the enabling
        // itself.
        fx.setActive(true);
        w.frames(1);
        shown = 0;
        for (SceneObject* bit : fx.children()) shown += bit->transform().localScale().x > 0.0f;
        EXPECT_EQ(shown, 8);
    }
}

TEST_F(Decor, ActiveMirrorShowsItsTargetsWithTheSource) {
    SceneObject& level = make("Level");
    SceneObject& decor = make("Decor");
    // Starts opposite to its active source, so the first frame has to change it for the check to
    // pass.
    decor.setActive(false);
    auto& mirror = make("Mirror").addComponent<ActiveMirror>();
    mirror.source = &level;
    mirror.targets = {&decor};
    w.frames(1);
    EXPECT_TRUE(decor.activeSelf());
    level.setActive(false);
    w.frames(1);
    EXPECT_FALSE(decor.activeSelf());
    level.setActive(true);
    w.frames(1);
    EXPECT_TRUE(decor.activeSelf());
    // The decor was showing a moment ago, so its hiding below must come from the loss of the
    // source. The level reference must not be used after this.
    w.rt().destroy(level);
    w.frames(2);
    EXPECT_FALSE(decor.activeSelf()) << "a source that is gone hides its targets";
}

}  // namespace
