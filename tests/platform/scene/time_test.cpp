// Frame time: scaled and real clocks, the time scale, the frame duration and the master volume,
// including values that make no sense.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

// The expected values rest on the default frame of 1/60 s, so 60 frames make one second on both
// clocks while the scale is 1.
TEST(Time, ScaledTimeFollowsTheScaleAndRealTimeAlwaysRuns) {
    TestWorld w;
    Runtime& rt = w.rt();
    EXPECT_EQ(rt.time().frameCount, 0u);
    w.frames(60);
    EXPECT_NEAR(rt.time().time, 1.0, 1e-9);
    EXPECT_NEAR(rt.time().realTime, 1.0, 1e-9);
    // At scale 0 only the real clock moves: 30 frames add 0.5 s to it, giving 1.5.
    rt.setTimeScale(0);
    w.frames(30);
    EXPECT_EQ(rt.time().deltaTime, 0.0);
    EXPECT_NEAR(rt.time().realDeltaTime, 1.0 / 60, 1e-12);
    EXPECT_NEAR(rt.time().time, 1.0, 1e-9);
    EXPECT_NEAR(rt.time().realTime, 1.5, 1e-9);
    // Five frames of 0.1 s at scale 2 add 1.0 scaled and 0.5 real seconds, so both clocks meet at
    // 2.0.
    rt.setTimeScale(2);
    rt.setFrameDuration(0.1);
    w.frames(5);
    EXPECT_NEAR(rt.time().deltaTime, 0.2, 1e-9);
    EXPECT_NEAR(rt.time().time, 2.0, 1e-9);
    EXPECT_NEAR(rt.time().realTime, 2.0, 1e-9);
    // 60 + 30 + 5: frames run at scale 0 are counted too.
    EXPECT_EQ(rt.time().frameCount, 95u);
}

TEST(Time, SettingsRefuseValuesThatMakeNoSense) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    TestWorld w;
    Runtime& rt = w.rt();
    struct ScaleCase {
        float set;
        float expect;
    };
    rt.setTimeScale(0.5f);
    // The cases build on each other. A finite negative is clamped to 0 without a log line, while a
    // refused value leaves the last accepted one, so the second nan still reads 1.5.
    for (const ScaleCase c : {ScaleCase{-1, 0}, {nan, 0}, {inf, 0}, {1.5f, 1.5f}, {nan, 1.5f}, {-inf, 1.5f}}) {
        SCOPED_TRACE(c.set);
        rt.setTimeScale(c.set);
        EXPECT_EQ(rt.timeScale(), c.expect);
    }
    // Back to 1, or the scaled clock would not reach 1.0 at the end.
    rt.setTimeScale(1);
    rt.setMasterVolume(0.25f);
    // Finite volumes are clamped to 0..1 silently; nan and inf are refused.
    for (const ScaleCase c : {ScaleCase{2, 1}, {nan, 1}, {-3, 0}, {0.5f, 0.5f}, {nan, 0.5f}, {inf, 0.5f}}) {
        SCOPED_TRACE(c.set);
        rt.setMasterVolume(c.set);
        EXPECT_EQ(rt.masterVolume(), c.expect);
    }
    for (const double d : {0.0, -0.1, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(d);
        rt.setFrameDuration(d);
        EXPECT_EQ(rt.frameDuration(), 1.0 / 60);
    }
    // Each refusal is one error line; the clocks go on as before.
    EXPECT_EQ(w.logLines().size(), 11u);
    // Eleven refusals: four scales, three volumes and four durations.
    EXPECT_EQ(w.logLines().front(), "time scale nan refused: not a finite number");
    EXPECT_EQ(w.logLines().back(), "frame duration inf refused: not a positive finite number of seconds");
    w.frames(60);
    EXPECT_NEAR(rt.time().time, 1.0, 1e-9);
    EXPECT_NEAR(rt.time().realTime, 1.0, 1e-9);
}
