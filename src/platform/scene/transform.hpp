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

    /// The world scale along the object's own axes (exact unless a parent is both rotated and
    /// scaled unevenly, where no scale alone describes the pose).
    [[nodiscard]] glm::vec3 lossyScale() const;

    [[nodiscard]] glm::mat4 localToWorld() const;
    [[nodiscard]] glm::mat4 worldToLocal() const;

    /// Turns about the object's own axes by Euler angles in degrees.
    void rotateLocal(glm::vec3 degrees);
    /// Turns the object about a world point and world axis by `degrees`, moving and rotating it.
    void rotateAround(glm::vec3 point, glm::vec3 axis, float degrees);

    [[nodiscard]] glm::vec3 forward() const;  ///< world direction of local +Z
    [[nodiscard]] glm::vec3 up() const;
    [[nodiscard]] glm::vec3 right() const;

    /// Bumped on every change of this transform's local pose.
    [[nodiscard]] std::uint32_t version() const { return version_; }
    /// Bumped whenever the world pose may have changed: a change of this transform or of any
    /// parent's, or a move to another parent. Physics compares it to skip what did not move.
    [[nodiscard]] std::uint32_t worldVersion() const { return worldVersion_; }
    /// Bumps the world version of this transform and of every transform below it.
    void markWorldChanged();

    /// A watched transform (one that physics follows) counts its world changes in its runtime's
    /// counter (Runtime::watchedTransformChanges), so that a frame in which none moved costs
    /// physics nothing.
    void setWatched(bool watched) { watched_ = watched; }

    static glm::quat quatFromEuler(glm::vec3 degrees);
    static glm::vec3 eulerFromQuat(glm::quat q);

private:
    SceneObject& owner_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
    void touch();

    std::uint32_t version_ = 0;
    std::uint32_t worldVersion_ = 0;
    bool watched_ = false;
};

}  // namespace platform
