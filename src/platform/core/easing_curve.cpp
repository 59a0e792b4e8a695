/*
 * Evaluates a key-framed curve in two steps: a time outside the keys is first wrapped into their
 * range, then the segment around it is blended. The binary search in evaluate() needs keys sorted
 * by time, so the constructor and the factories all store theirs through setKeys().
 */
#include "platform/core/easing_curve.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

EasingCurve::EasingCurve(std::vector<CurveKey> keys, CurveWrap before, CurveWrap after)
    : before_(before), after_(after) {
    setKeys(std::move(keys));
}

void EasingCurve::setKeys(std::vector<CurveKey> keys) {
    // Stable, so keys sharing a time keep their given order: between the outer keys, that makes a
    // jump which lands on the last one's value.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

EasingCurve EasingCurve::linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the chord's slope reduce the Hermite blend to a straight line.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return EasingCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

EasingCurve EasingCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return EasingCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

namespace {
float wrapTime(float t, float start, float end, CurveWrap mode) {
    const float len = end - start;
    if (len <= 0) return start;
    // An infinite time has no place in a repeating curve: it takes the nearer end.
    if (!std::isfinite(t)) return std::clamp(t, start, end);
    switch (mode) {
        case CurveWrap::Clamp:
            return std::clamp(t, start, end);
        case CurveWrap::Loop: {
            // fmod keeps the sign of its dividend: with keys from 0 to 2, t = -0.5 leaves -0.5,
            // which becomes 1.5.
            float r = std::fmod(t - start, len);
            if (r < 0) r += len;
            return start + r;
        }
        case CurveWrap::PingPong: {
            // One period runs there and back: with keys from 0 to 2, t = 3 is mirrored to 1.
            float r = std::fmod(t - start, 2 * len);
            if (r < 0) r += 2 * len;
            return start + (r <= len ? r : 2 * len - r);
        }
    }
    return t;
}
}  // namespace

float EasingCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // NaN must leave here, since it compares false with every key and the search below would
    // return end().
    if (keys_.size() == 1 || std::isnan(t)) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    if (t < start) t = wrapTime(t, start, end, before_);
    if (t > end) t = wrapTime(t, start, end, after_);
    if (t <= start) return keys_.front().value;
    if (t >= end) return keys_.back().value;

    // Here start < t < end, so the key found has a predecessor.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& k1 = *it;
    const CurveKey& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    const float s = (t - k0.time) / dt;
    // Infinite tangents make a step, as authoring tools write them for constant segments.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // For easeInOut(0, 0, 2, 1) at t = 0.5, s is 0.25 and only h01 contributes, giving 0.15625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per time unit while s runs from 0 to 1, hence the factor dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace platform
