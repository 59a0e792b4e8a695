// Easing curves against values worked out by hand from the Hermite form.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/easing_curve.hpp"

using namespace platform;

namespace {

// Evaluates curves at chosen times and compares the results with values worked out by hand. The
// first test covers the shape inside the keys and the wrap modes outside them; the second covers
// curves with no key, one key, unsorted keys or no length, and times that are not finite. Keys are
// written as time, value, in-tangent, out-tangent.
TEST(EasingCurve, EvaluatesKnownValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const EasingCurve linear = EasingCurve::linear(0, 0, 2, 10);
    const EasingCurve ease = EasingCurve::easeInOut(0, 0, 1, 1);
    // Out-tangent 2 at the first key, in-tangent 0 at the second: h10 adds s^3 - 2s^2 + s.
    const EasingCurve sloped({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // An infinite out-tangent turns the segment into a step: the value stays 3 up to the next key
    // and becomes 7 exactly at time 1.
    const EasingCurve stepped({{0, 3, 0, inf}, {1, 7, 0, 0}});
    // The second segment is 2 long, so time 2 is s = 0.5 within it, halfway from 1 down to 0.
    const EasingCurve three({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}});
    // Tangents of 1 make a straight line whose value equals the local time, so the result shows
    // the wrapped time directly: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    const EasingCurve loop({{0, 0, 1, 1}, {1, 1, 1, 1}}, CurveWrap::Loop, CurveWrap::Loop);
    // Every other lap runs backwards: 1.25 becomes 2 - 1.25 = 0.75, while 2.5 is on a forward lap
    // again and becomes 0.5.
    const EasingCurve ping({{0, 0, 1, 1}, {1, 1, 1, 1}}, CurveWrap::PingPong, CurveWrap::PingPong);
    struct Case {
        const char* label;
        const EasingCurve& curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {"linear start", linear, 0, 0},
        {"linear quarter", linear, 0.5f, 2.5f},
        {"linear end", linear, 2, 10},
        {"linear clamps before", linear, -5, 0},
        {"linear clamps after", linear, 9, 10},
        {"ease quarter", ease, 0.25f, 0.15625f},  // 3s^2 - 2s^3
        {"ease half", ease, 0.5f, 0.5f},
        {"ease three quarters", ease, 0.75f, 0.84375f},
        {"sloped half", sloped, 0.5f, 0.5f + 2 * 0.125f},
        {"stepped holds", stepped, 0.99f, 3},
        {"stepped lands", stepped, 1, 7},
        {"middle key", three, 1, 1},
        {"second segment", three, 2, 0.5f},
        {"loop past end", loop, 1.25f, 0.25f},
        {"loop before start", loop, -0.25f, 0.75f},
        {"pingpong back", ping, 1.25f, 0.75f},
        {"pingpong before start", ping, -0.25f, 0.25f},
        {"pingpong second lap", ping, 2.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-5f) << c.label;
}

TEST(EasingCurve, DegenerateCurves) {
    EXPECT_EQ(EasingCurve().evaluate(1), 0.0f);
    EXPECT_EQ(EasingCurve({{2, 5, 0, 0}}).evaluate(-1), 5.0f);
    const EasingCurve c({{1, 4, 0, 0}, {0, 2, 0, 0}});  // given out of order: sorted
    EXPECT_EQ(c.keys().front().time, 0.0f);
    EXPECT_EQ(c.evaluate(0), 2.0f);
    // NaN compares false with every key time, so a plain search could end anywhere; the first
    // key's value is the required answer.
    EXPECT_EQ(c.evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
    // Both keys are at time 1, so wrapping by the curve's length would divide by zero. Only a
    // finite result is asked for, not a particular one.
    const EasingCurve zeroLength({{1, 1, 0, 0}, {1, 3, 0, 0}}, CurveWrap::Loop, CurveWrap::PingPong);
    EXPECT_TRUE(std::isfinite(zeroLength.evaluate(5)));
    // Repeating curves at infinite times take the nearer end rather than reading past the keys.
    const float inf = std::numeric_limits<float>::infinity();
    for (const CurveWrap wrap : {CurveWrap::Loop, CurveWrap::PingPong}) {
        const EasingCurve repeating({{0, 2, 0, 0}, {1, 4, 0, 0}}, wrap, wrap);
        EXPECT_EQ(repeating.evaluate(inf), 4.0f);
        EXPECT_EQ(repeating.evaluate(-inf), 2.0f);
    }
}

}  // namespace
