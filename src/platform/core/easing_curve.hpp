#pragma once
// An editable easing curve: key frames with tangents, evaluated at any time by cubic Hermite
// interpolation between neighbouring keys. Outside the first and last key the curve clamps unless
// its wrap modes say otherwise.

#include <vector>

namespace platform {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at the key (value per time unit)
    float outTangent = 0;  ///< slope leaving the key
    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

enum class CurveWrap { Clamp, Loop, PingPong };

class EasingCurve {
public:
    EasingCurve() = default;
    explicit EasingCurve(std::vector<CurveKey> keys, CurveWrap before = CurveWrap::Clamp,
                         CurveWrap after = CurveWrap::Clamp);

    /// A straight line from (t0, v0) to (t1, v1).
    static EasingCurve linear(float t0, float v0, float t1, float v1);
    /// Smooth start and end from (t0, v0) to (t1, v1) (flat tangents).
    static EasingCurve easeInOut(float t0, float v0, float t1, float v1);

    [[nodiscard]] float evaluate(float time) const;

    [[nodiscard]] const std::vector<CurveKey>& keys() const { return keys_; }
    void setKeys(std::vector<CurveKey> keys);
    [[nodiscard]] CurveWrap wrapBefore() const { return before_; }
    [[nodiscard]] CurveWrap wrapAfter() const { return after_; }
    void setWrap(CurveWrap before, CurveWrap after) { before_ = before; after_ = after; }

    friend bool operator==(const EasingCurve&, const EasingCurve&) = default;

private:
    std::vector<CurveKey> keys_;  ///< sorted by time
    CurveWrap before_ = CurveWrap::Clamp;
    CurveWrap after_ = CurveWrap::Clamp;
};

}  // namespace platform
