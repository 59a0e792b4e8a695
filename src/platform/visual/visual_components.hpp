#pragma once
// What the scene looks like, for whatever draws it: the mesh renderer (a shape or a mesh
// resource in a colour, optionally with a picture), the directional light and the scene's
// settings (sky colour, ambient light, fog). None of them knows how it is drawn; a front end
// reads them each frame through VisualScene and changes nothing in them.
//
// Colours are linear RGBA, each 0..1. Units: metres; a light shines along its object's +Z.

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

namespace platform {

/// Built-in shapes, each fitting a 1 m cube about the object's origin: a box of 1 m sides, a
/// cylinder 1 m tall and 1 m across (its axis the object's Y), a sphere 1 m across, a plane of
/// 1 m x 1 m in the object's XZ plane facing +Y. Mesh: the glTF resource named by `mesh`.
enum class MeshShape { Box, Cylinder, Sphere, Plane, Mesh };
std::span<const EnumEntry> enumEntries(MeshShape);

class MeshRenderer final : public Component {
public:
    static void describe(ClassBuilder<MeshRenderer>& c);

    MeshShape shape = MeshShape::Box;
    /// Stored resource of a glTF 2.0 mesh (".gltf" added to a name without an extension; ".glb"
    /// files are read too) for shape Mesh.
    std::string mesh;
    /// Alpha below 1 draws the object see-through (after every opaque one, without hiding what
    /// lies behind it).
    glm::vec4 color{1.0f};
    /// A PNG among the stored resources (".png" added to a name without one), multiplied by
    /// `color`; empty for the plain colour.
    std::string picture;
    bool castShadows = true;
    bool receiveShadows = true;

    [[nodiscard]] bool seeThrough() const { return color.a < 1.0f; }

    void onEnabled() override;
    void onDisabled() override;
};

class DirectionalLight final : public Component {
public:
    static void describe(ClassBuilder<DirectionalLight>& c);

    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};  ///< alpha unused
    float intensity = 1.0f;
    bool shadows = true;
    /// Shadows are cast within this many metres of the camera's view (a larger distance gives
    /// coarser shadows from the same map).
    float shadowDistance = 40.0f;

    void onEnabled() override;
    void onDisabled() override;
};

/// One per scene: the colour behind everything, the ambient light that every surface gets, and
/// linear fog from `fogStart` to `fogEnd` metres from the camera. Without one, the defaults below
/// hold.
class SceneSettings final : public Component {
public:
    static void describe(ClassBuilder<SceneSettings>& c);

    glm::vec4 skyColor{0.36f, 0.55f, 0.85f, 1.0f};
    glm::vec4 ambientColor{0.35f, 0.38f, 0.45f, 1.0f};
    bool fog = false;
    glm::vec4 fogColor{0.6f, 0.68f, 0.8f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 150.0f;

    void onEnabled() override;
    void onDisabled() override;
};

/// The enabled visual components of a runtime, each list in the order its members were enabled.
/// Pointers stay valid until the component is disabled or destroyed; read the lists afresh each
/// frame.
class VisualScene final : public RuntimeModule {
public:
    explicit VisualScene(Runtime& runtime) { (void)runtime; }

    [[nodiscard]] static VisualScene& of(Runtime& runtime) { return runtime.module<VisualScene>(); }

    [[nodiscard]] const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    [[nodiscard]] const std::vector<DirectionalLight*>& lights() const { return lights_; }
    /// The settings that hold: the last one enabled, or nullptr for the defaults.
    [[nodiscard]] const SceneSettings* settings() const {
        return settings_.empty() ? nullptr : settings_.back();
    }
    /// The light that is drawn: the first enabled, or nullptr.
    [[nodiscard]] const DirectionalLight* mainLight() const {
        return lights_.empty() ? nullptr : lights_.front();
    }

private:
    friend class MeshRenderer;
    friend class DirectionalLight;
    friend class SceneSettings;
    std::vector<MeshRenderer*> meshes_;
    std::vector<DirectionalLight*> lights_;
    std::vector<SceneSettings*> settings_;
};

}  // namespace platform
