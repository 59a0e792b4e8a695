#pragma once
// The pose of a scene object: local position, rotation and scale against its parent, and the
// world pose derived from them. Units: world units (metres) and degrees for Euler angles; Y is up.
// Euler angles are applied Z first, then X, then Y, each about the parent's axes.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] SceneObject& object() const { return owner_; }

    [[nodiscard]] glm::vec3 localPosition() const { return position_; }
    [[nodiscard]] glm::quat localRotation() const { return rotation_; }
    [[nodiscard]] glm::vec3 localScale() const { return scale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s);
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    void setEulerAngles(glm::vec3 degrees);

    [[nodiscard]] glm::mat4 localToWorld() const;
    [[nodiscard]] glm::mat4 worldToLocal() const;

    /// Turns about the object's own axes by Euler angles in degrees.
    void rotateLocal(glm::vec3 degrees);
    /// Turns the object about a world point and world axis by `degrees`, moving and rotating it.
    void rotateAround(glm::vec3 point, glm::vec3 axis, float degrees);

    [[nodiscard]] glm::vec3 forward() const;  ///< world direction of local +Z
    [[nodiscard]] glm::vec3 up() const;
    [[nodiscard]] glm::vec3 right() const;

    /// Bumped on every change of this transform's local pose; physics compares it to notice moves.
    [[nodiscard]] std::uint32_t version() const { return version_; }

    static glm::quat quatFromEuler(glm::vec3 degrees);
    static glm::vec3 eulerFromQuat(glm::quat q);

private:
    SceneObject& owner_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
    std::uint32_t version_ = 0;
};

}  // namespace platform
