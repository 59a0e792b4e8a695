/*
 * Turns an object's pose and three lens fields into view and projection matrices and picking rays,
 * and keeps the runtime's list of enabled cameras in step with the enabled notices. The setters
 * check what they store, but values from scene files bypass them, so matrices and rays take their
 * lens from lens(), which replaces unusable values. Pose and screen size are read anew on each
 * call.
 */
#include "platform/physics/camera.hpp"
#include "platform/internal/runtime_internals.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

void Camera::describe(ClassBuilder<Camera>& c) {
    c.name("Camera")
        .field<&Camera::fieldOfView_>("fieldOfView")
        .field<&Camera::near_>("nearClipPlane")
        .field<&Camera::far_>("farClipPlane");
}

// Only a camera that got its enabled notice is listed; its runtime outlives its objects. A runtime
// that ends sends no disabled notices, so the list is left here.
Camera::~Camera() {
    if (isActiveAndEnabled()) internals(runtime()).cameraDisabled(*this);
}

void Camera::onEnabled() { internals(runtime()).cameraEnabled(*this); }

void Camera::onDisabled() { internals(runtime()).cameraDisabled(*this); }

void Camera::setFieldOfView(float degrees) {
    // std::clamp would let NaN through; infinities are ignored too, not clamped.
    if (!std::isfinite(degrees)) return;
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

bool Camera::setClipPlanes(float nearPlane, float farPlane) {
    // The comparisons are negated so that NaN is refused; an infinite near plane fails because no
    // far plane exceeds it.
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) return false;
    near_ = nearPlane;
    far_ = farPlane;
    return true;
}

float Camera::aspect() const { return runtime().screenAspect(); }

Camera::Lens Camera::lens() const {
    Lens l{60.0f, 0.3f, 1000.0f};
    if (fieldOfView_ >= 1.0f && fieldOfView_ <= 179.0f) l.fieldOfView = fieldOfView_;
    if (near_ > 0.0f && std::isfinite(near_)) l.nearPlane = near_;
    if (far_ > l.nearPlane && std::isfinite(far_)) l.farPlane = far_;
    // The default far plane can itself lie behind a large near plane: near 2000 with far 500
    // leaves far at 1000, which becomes 2000000 here.
    if (!(l.farPlane > l.nearPlane)) l.farPlane = l.nearPlane * 1000.0f;
    return l;
}

Ray Camera::screenPointToRay(glm::vec2 pixel) const {
    const Lens l = lens();
    const float fov = l.fieldOfView;
    const float nearPlane = l.nearPlane;
    const float halfHeight = std::tan(glm::radians(fov) * 0.5f);
    const glm::vec2 screen(runtime().screenSize());
    // Pixels map to -1..1 with y flipped: on a 1280 x 720 screen, (960, 180) gives nx = 0.5 and ny
    // = 0.5.
    const float nx = 2.0f * pixel.x / screen.x - 1.0f;
    const float ny = 1.0f - 2.0f * pixel.y / screen.y;
    const Transform& t = transform();
    // Direction with a unit forward part: scaled by the near distance it ends on the near plane.
    const glm::vec3 d = t.forward() + t.right() * (nx * halfHeight * aspect()) + t.up() * (ny * halfHeight);
    return Ray{t.position() + d * nearPlane, glm::normalize(d)};
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    return glm::lookAtLH(p, p + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
    const Lens l = lens();
    return glm::perspectiveLH_NO(glm::radians(l.fieldOfView), aspect(), l.nearPlane, l.farPlane);
}

}  // namespace platform
