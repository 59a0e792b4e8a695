#pragma once
// A perspective camera. It looks along its object's +Z with +Y up; screen x grows to the right
// and screen y downwards, in pixels from the top-left corner of the screen.
//
// A camera sizes itself by the screen of its object's runtime (Runtime::screenSize: the window's
// size, 1280 x 720 until the front end says otherwise). While enabled it is listed among that
// runtime's enabled cameras (Runtime::enabledCameras), in the order they were enabled.

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/physics/physics_world.hpp"

namespace platform {

class Camera final : public Component {
public:
    ~Camera() override;
    static void describe(ClassBuilder<Camera>& c);

    /// Vertical field of view, degrees, kept within [1, 179].
    [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    /// Near and far clip planes, metres in front of the camera; 0 < near < far.
    [[nodiscard]] float nearClipPlane() const { return near_; }
    [[nodiscard]] float farClipPlane() const { return far_; }
    /// Returns false and changes nothing unless 0 < near < far.
    bool setClipPlanes(float nearPlane, float farPlane);

    /// Width over height of its runtime's screen.
    [[nodiscard]] float aspect() const;

    /// The ray from the near plane through a screen point (pixels, y downwards), unit direction.
    [[nodiscard]] Ray screenPointToRay(glm::vec2 pixel) const;
    [[nodiscard]] Ray screenPointToRay(float x, float y) const { return screenPointToRay(glm::vec2(x, y)); }

    /// World to camera space, camera space to clip space (depth -1..1).
    [[nodiscard]] glm::mat4 viewMatrix() const;
    [[nodiscard]] glm::mat4 projectionMatrix() const;

    void onEnabled() override;
    void onDisabled() override;

private:
    /// The lens as used: fields read from scene files are not clamped, and a value that could
    /// not make a projection (field of view outside 1–179°, a near plane not in front, a far
    /// plane not beyond it) falls back to the default.
    struct Lens {
        float fieldOfView, nearPlane, farPlane;
    };
    [[nodiscard]] Lens lens() const;
    float fieldOfView_ = 60.0f;  ///< degrees, vertical
    float near_ = 0.3f;          ///< metres
    float far_ = 1000.0f;        ///< metres
};

}  // namespace platform
