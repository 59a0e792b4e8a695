#pragma once
// A camera rig that follows the object with a tag ("Player" by default) from behind and above.
// It goes on the camera's object and moves that object in the late step, after everything has
// moved in the frame.
//
// The target is looked up by tag each frame while there is none; a target that becomes inactive
// or is destroyed is let go, and the next active object with the tag is taken. On taking a target
// the camera jumps into place; from then on it eases towards its place behind the target.
// Disabled, it leaves the camera where it is, so other code may move the camera meanwhile; once
// enabled again it eases back from wherever the camera then is.
//
// Units: metres, seconds.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/core/handle.hpp"

namespace platform {

class FollowCamera final : public Component {
public:
    static void describe(ClassBuilder<FollowCamera>& c);

    /// The object followed now, or nullptr.
    [[nodiscard]] SceneObject* target() const;

    std::string targetTag = "Player";
    float distance = 9.0f;     ///< behind the target, along the ground
    float height = 4.0f;       ///< above the target
    float lookHeight = 1.2f;   ///< the point looked at, above the target's origin
    /// How quickly the camera closes on its place: the share of the gap left after one second
    /// is e^-followSharpness.
    float followSharpness = 5.0f;

    void lateStep() override;

private:
    [[nodiscard]] SceneObject* acquire();
    [[nodiscard]] glm::vec3 behind(const SceneObject& target);

    ObjectHandle target_;
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};  ///< the target's last facing on the ground plane
};

}  // namespace platform
