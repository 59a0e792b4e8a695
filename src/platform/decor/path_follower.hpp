#pragma once
// Moves its object along a list of waypoint objects: one segment from waypoint to waypoint in
// `segmentSeconds`, eased within the segment, with an optional rest at each waypoint. The path
// loops (back from the last waypoint to the first), goes back and forth (ping-pong) or stops at
// the last waypoint (once). Facing along the path, the object turns smoothly into each segment's
// direction on the ground plane (its +Z forward).
//
// Positions are the waypoints' world positions, read every frame, so waypoints may move. Fewer
// than two waypoints that exist: the object stays where it is. Scaled time: a paused game holds
// it. Allocates nothing per frame.

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

enum class PathMode { Loop, PingPong, Once };
std::span<const EnumEntry> enumEntries(PathMode);

/// How a segment's progress 0..1 becomes the share of the way covered.
enum class Easing { Linear, EaseIn, EaseOut, EaseInOut, Sine };
std::span<const EnumEntry> enumEntries(Easing);
/// The share of the way covered at progress `t` (kept within 0..1).
[[nodiscard]] float ease(Easing easing, float t);

class PathFollower final : public Component {
public:
    static void describe(ClassBuilder<PathFollower>& c);

    std::vector<ObjectRef> waypoints;
    float segmentSeconds = 4.0f;  ///< from one waypoint to the next
    float restSeconds = 0.0f;     ///< held at each waypoint before going on
    PathMode mode = PathMode::Loop;
    Easing easing = Easing::EaseInOut;
    bool faceAlongPath = true;
    /// How quickly it turns into a new direction: the share of the turn left after one second is
    /// e^-turnSharpness.
    float turnSharpness = 3.0f;

    /// The waypoint index the current segment leaves from and goes to.
    [[nodiscard]] std::size_t fromIndex() const { return from_; }
    [[nodiscard]] std::size_t toIndex() const { return to_; }
    /// Ran to the end of a path in mode Once.
    [[nodiscard]] bool finished() const { return finished_; }

    void onEnabled() override;
    void frameStep() override;

private:
    [[nodiscard]] std::size_t usableCount() const;
    void nextSegment(std::size_t count);

    std::size_t from_ = 0;
    std::size_t to_ = 1;
    int direction_ = 1;  ///< ping-pong: +1 forwards, -1 backwards
    float elapsed_ = 0.0f;
    bool finished_ = false;
    bool placed_ = false;  ///< false: the next frame jumps to the path and faces along it
};

}  // namespace platform
