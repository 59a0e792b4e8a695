#pragma once
// What to draw: the part of the renderer that reads the scene and decides, with no GL at all (so
// it is tested without a context). Meshes and pictures are plain ids the GPU caches hand out
// (DrawResources); the renderer turns them into GL objects when it draws.
//
// Per frame, gather() reads every enabled mesh renderer once: its world matrix, the matrix for
// its normals, its colour and its bounding sphere. Per camera, prepareCamera() works out the
// per-frame values of the programs (FrameValues: view, light, fog), culls against the camera's
// view and the light's box, picks the level of detail and makes the batches:
//
// Batches. Objects of one mesh, picture and program variant are drawn by one instanced draw
// call, each instance's matrices and colour read from the instance data written once per camera.
// Opaque batches go nearest first, each batch's objects front to back (early depth rejection);
// see-through objects keep their strict back-to-front order, a batch joining only neighbours in
// it. Round shapes far away are drawn with fewer segments, as many as keep their outline within
// half a pixel (half a texel of the shadow map) of the finest one; a shadow caster smaller than
// a texel of the map casts nothing.
//
// Heap. Every list keeps its storage from frame to frame: a steady frame allocates nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Camera;
class MeshRenderer;
class Runtime;
class VisualScene;
}  // namespace platform

namespace render {

class GlyphAtlas;

/// Levels of detail of round shapes: segments around, finest first.
inline constexpr std::array<int, 4> kDetailSegments{24, 16, 12, 8};
/// The side of the square shadow map, texels.
inline constexpr int kShadowMapSize = 1024;

/// A mesh of the GPU caches; ids are small and dense (an index into the caches' table).
using MeshId = std::uint32_t;
/// A picture of the GPU caches; 0 is none (the plain colour).
using PictureId = std::uint32_t;

/// A mesh renderer's mesh as the caches know it.
struct MeshRef {
    /// The finest level; a built-in round shape has `levels` of them, ids first.. first+levels-1,
    /// each coarser than the one before.
    MeshId first = 0;
    int levels = 1;
    float radius = 0.0f;     ///< metres, about the origin, before scaling (of the finest level)
    bool drawable = false;   ///< false: nothing to draw (a mesh that failed or has no triangles)
    /// A closed surface (the box, the cylinder, the sphere): the shadow map needs only its faces
    /// turned to the light. Planes and mesh resources cast from both faces.
    bool closed = false;
};

/// What the draw list and the interface batch ask of the GPU caches: meshes, pictures and fonts
/// by name, loaded on first use (and logged once when they cannot be).
class DrawResources {
public:
    virtual ~DrawResources() = default;
    [[nodiscard]] virtual MeshRef mesh(platform::Runtime& runtime,
                                       const platform::MeshRenderer& renderer) = 0;
    /// 0 when the picture cannot be had (drawn as the plain colour).
    [[nodiscard]] virtual PictureId picture(platform::Runtime& runtime, const std::string& name) = 0;
    /// The font resource `name` among the glyphs' fonts (0, the default, for an empty name).
    [[nodiscard]] virtual int font(platform::Runtime& runtime, const std::string& name) = 0;
    [[nodiscard]] virtual GlyphAtlas& glyphs() = 0;
};

/// The per-frame values every program reads (the `Frame` uniform block, std140: every member a
/// vec4 or a mat4, so no padding rules bite).
struct FrameValues {
    glm::mat4 viewProjection;
    glm::mat4 lightViewProjection;
    glm::vec4 cameraPosition;
    glm::vec4 lightDirection;
    glm::vec4 lightColor;       ///< w: 1 with shadows
    glm::vec4 ambientColor;
    glm::vec4 fogColor;         ///< w: 1 with fog
    glm::vec4 fogRange;         ///< start, end, 1 / shadow map size, shadow texel (metres)
    glm::vec4 screen;           ///< pixels
};

/// What the instance data holds per object (attribute locations 3-6, 7-9 and 10).
struct Instance {
    glm::mat4 model;
    std::array<glm::vec4, 3> normalMatrix;  ///< columns; w unused
    glm::vec4 color;                        ///< linear RGBA
};

/// Neighbouring objects of one mesh, picture and program variant: one instanced draw call.
struct MeshBatch {
    MeshId mesh;
    PictureId picture;
    unsigned features;  ///< SceneFeature bits of its program variant
    int first;          ///< instance index in the camera's instance data
    int count;
    float nearest;      ///< the depth of its nearest object, metres
    bool closed;        ///< the mesh is a closed surface (see MeshRef)
};

class DrawList {
public:
    DrawList();

    /// Reads the runtime's enabled, visible mesh renderers once; meshes and pictures from
    /// `resources`.
    void gather(platform::Runtime& runtime, DrawResources& resources);
    /// What `camera` draws of what was gathered, `size` pixels: its frame values, batches and
    /// instance data. `visual` gives the settings and the light (nullptr: none).
    void prepareCamera(const platform::Camera& camera, const platform::VisualScene* visual,
                       glm::ivec2 size);

    /// Of the last prepareCamera().
    [[nodiscard]] const FrameValues& frame() const { return frame_; }
    /// The main light casts shadows: the shadow map is drawn from casterBatches().
    [[nodiscard]] bool shadows() const { return shadows_; }
    /// The sky colour, linear.
    [[nodiscard]] glm::vec4 skyColor() const { return sky_; }
    [[nodiscard]] std::span<const MeshBatch> opaqueBatches() const { return opaqueBatches_; }
    [[nodiscard]] std::span<const MeshBatch> seeThroughBatches() const {
        return seeThroughBatches_;
    }
    [[nodiscard]] std::span<const MeshBatch> casterBatches() const { return casterBatches_; }
    /// Every batch's instances, at their `first`.
    [[nodiscard]] std::span<const Instance> instances() const { return instances_; }

    [[nodiscard]] int opaqueCount() const { return static_cast<int>(opaque_.size()); }
    [[nodiscard]] int seeThroughCount() const { return static_cast<int>(seeThrough_.size()); }
    [[nodiscard]] int casterCount() const { return static_cast<int>(casters_.size()); }
    /// Objects outside the camera's view, not drawn for it.
    [[nodiscard]] int culled() const { return culled_; }
    /// Objects gathered.
    [[nodiscard]] int gathered() const { return static_cast<int>(items_.size()); }

    /// The level (0: finest) a round shape of `levels` is drawn at when its bounding sphere is
    /// `units` (pixels or texels) in radius.
    [[nodiscard]] static int detailLevel(int levels, float units);

private:
    struct SceneItem {
        const platform::MeshRenderer* renderer;
        MeshRef mesh;
        PictureId picture;
        glm::vec3 centre;  ///< of the bounding sphere, world, metres
        float radius;      ///< metres
        Instance instance;
    };
    /// One object in one pass.
    struct DrawItem {
        std::uint32_t item;  ///< index into items_
        MeshId mesh;
        PictureId picture;
        unsigned features;
        float depth;  ///< along the camera's view, metres
        bool closed;
    };

    void makeBatches(const std::vector<DrawItem>& items, std::vector<MeshBatch>& out);

    std::vector<SceneItem> items_;
    std::vector<DrawItem> opaque_, seeThrough_, casters_;
    std::vector<MeshBatch> opaqueBatches_, seeThroughBatches_, casterBatches_;
    std::vector<Instance> instances_;
    FrameValues frame_{};
    glm::vec4 sky_{0.0f};
    bool shadows_ = false;
    int culled_ = 0;
};

}  // namespace render
