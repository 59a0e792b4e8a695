#pragma once
// The renderer: draws a runtime's frame with OpenGL 3.3 core (desktop) or OpenGL ES 3.0 (phone).
// It reads the scene (cameras, visual components, interface layers) and changes nothing in it.
//
// One frame (draw()):
//   1. a new runtime or a newly loaded scene: meshes, pictures and the glyphs of every text label
//      are prepared (loaded, uploaded, rasterised) before the first frame of that scene;
//   2. every enabled mesh renderer is read once: its world matrix, the matrix for its normals,
//      its colour and its bounding sphere;
//   3. for each enabled camera, in the order they were enabled: the shadow map of the main light
//      (1024 x 1024, polygon offset against acne) from the casters within the light's box,
//      opaque objects within the camera's view, see-through objects back to front without
//      depth writes; the first camera clears to the sky colour, later ones draw over it;
//   4. the interface layers in draw order, as one 2D batch of quads in screen pixels (outlines
//      before their graphics).
// Per-frame values live in one uniform buffer shared by every program. Colours are linear until
// the shaders write them out sRGB-encoded.
//
// Batches. Objects of one mesh, picture and program variant are drawn by one instanced draw
// call, each instance's matrices and colour read from an instance buffer written once per camera.
// Opaque batches go nearest first, each batch's objects front to back (early depth rejection);
// see-through objects keep their strict back-to-front order, a batch joining only neighbours in
// it. Round shapes far away are drawn with fewer segments, as many as keep their outline within
// half a pixel (half a texel of the shadow map) of the finest one; a shadow caster smaller than
// a texel of the map casts nothing.
//
// Heap. The draw lists, the instance data, the quad buffer and the text layout keep their storage
// from frame to frame, so once a scene has been drawn a frame allocates nothing (new glyphs,
// meshes and pictures met later are made once, on first use).
//
// The GL context the renderer was made in must be current whenever it is used or destroyed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/runtime.hpp"
#include "render/gl.hpp"
#include "render/glyph_atlas.hpp"
#include "render/image_io.hpp"
#include "render/overlay.hpp"
#include "render/shader_sources.hpp"
#include "render/text_layout.hpp"

namespace platform {
class Camera;
class MeshRenderer;
class InterfaceLayer;
class SceneObject;
class DirectionalLight;
}  // namespace platform

namespace render {

class Renderer {
public:
    static constexpr int kShadowMapSize = 1024;

    /// Compiles the programs; throws std::runtime_error with the driver's message when one fails.
    explicit Renderer(ShaderTarget target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the runtime's frame into the framebuffer bound now, `size` pixels (the runtime's
    /// screen size, which cameras and interface layers lay out with).
    /// `overlay`, when given, is drawn over every interface layer.
    void draw(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay = nullptr);

    /// The picture in the bound framebuffer, `size` pixels, top row first.
    [[nodiscard]] static RgbaImage readPixels(glm::ivec2 size);

    struct Stats {
        int cameras = 0;
        int opaque = 0;         ///< objects drawn within the cameras' views
        int seeThrough = 0;
        int shadowCasters = 0;  ///< objects drawn into the shadow maps
        int culled = 0;         ///< objects outside a camera's view, not drawn for it
        int meshDraws = 0;      ///< instanced draw calls of the 3D passes, shadow maps included
        int quads = 0;
        int batches = 0;
    };
    /// What the last frame drew.
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    /// Levels of detail of round shapes: segments around, finest first.
    static constexpr std::array<int, 4> kDetailSegments{24, 16, 12, 8};

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;  ///< 0: nothing to draw (a mesh that failed)
        float radius = 0.0f;     ///< metres, about the origin, before scaling
        /// A closed surface (the box, the cylinder, the sphere): the shadow map needs only its
        /// faces turned to the light. Planes and mesh resources cast from both faces.
        bool closed = false;
    };
    /// A built-in shape: its levels of detail, finest first (a box or a plane has one).
    struct ShapeMeshes {
        std::array<GpuMesh, kDetailSegments.size()> levels{};
        int count = 1;
    };
    struct GpuTexture {
        GLuint id = 0;  ///< 0: the picture failed; drawn as the plain colour
    };
    /// What the instance buffer holds per object; attribute locations 3-6, 7-9 and 10.
    struct Instance {
        glm::mat4 model;
        std::array<glm::vec4, 3> normalMatrix;  ///< columns; w unused
        glm::vec4 color;                        ///< linear RGBA
    };
    /// An enabled mesh renderer as read once per frame.
    struct SceneItem {
        const platform::MeshRenderer* renderer;
        const ShapeMeshes* shape;  ///< a built-in shape, or nullptr
        const GpuMesh* mesh;       ///< a mesh resource, when `shape` is nullptr
        GLuint texture;
        glm::vec3 centre;  ///< of the bounding sphere, world, metres
        float radius;      ///< metres
        Instance instance;
    };
    /// One object in one pass.
    struct DrawItem {
        std::uint32_t item;  ///< index into items_
        const GpuMesh* mesh;
        GLuint texture;
        unsigned features;  ///< SceneFeature bits of its program variant
        float depth;        ///< along the camera's view, metres
    };
    /// Neighbouring draw items of one mesh, picture and variant: one instanced draw call.
    struct MeshBatch {
        const GpuMesh* mesh;
        GLuint texture;
        unsigned features;
        GLint first;  ///< instance index in the camera's instance data
        GLsizei count;
        float nearest;  ///< the depth of its nearest object
    };
    struct Program {
        GLuint id = 0;
    };
    struct QuadVertex {
        float x, y, u, v, r, g, b, a, mode;
    };
    struct Batch {
        GLint first;
        GLsizei count;
        GLuint texture;
    };

    void forgetRuntimeCaches();
    void prepareScene(platform::Runtime& runtime);
    const GpuMesh& meshFor(platform::Runtime& runtime, const platform::MeshRenderer& r);
    GLuint pictureFor(platform::Runtime& runtime, const std::string& name);
    int fontFor(platform::Runtime& runtime, const std::string& name);
    GpuMesh upload(const struct MeshData& data);

    void gatherItems(platform::Runtime& runtime);
    void drawCamera(platform::Runtime& runtime, const platform::Camera& camera, bool clear,
                    glm::ivec2 size);
    /// The item's mesh at the coarsest level whose outline stays within half a unit of the
    /// finest, for a bounding sphere `units` (pixels or texels) in radius.
    [[nodiscard]] const GpuMesh& detailed(const SceneItem& item, float units) const;
    /// Batches of `items` (in order) appended to `out`, their instances to instances_.
    void makeBatches(const std::vector<DrawItem>& items, std::vector<MeshBatch>& out);
    void uploadInstances();
    void bindInstances(const GpuMesh& mesh, GLint first);
    void drawShadowMap();
    void drawBatches(const std::vector<MeshBatch>& batches);

    void drawInterface(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay);
    void emitOverlay(platform::Runtime& runtime, const Overlay& overlay);
    void emitElement(platform::Runtime& runtime, const platform::SceneObject& o,
                     const platform::SceneObject& layerRoot, bool greyed, float scale);
    void emitGraphics(platform::Runtime& runtime, const platform::SceneObject& o,
                      const platform::Rect& rect, glm::vec2 shift, const glm::vec4* tint,
                      bool greyed, float scale);
    void emitQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                  float mode, GLuint texture);
    void uploadAtlas();

    ShaderTarget target_;
    std::array<Program, kSceneVariants> scene_{};  ///< indexed by SceneFeature bits
    Program shadow_, interface_;
    GLuint frameBuffer_ = 0;  ///< the uniform buffer of per-frame values
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint atlasTexture_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    std::size_t quadCapacity_ = 0;  ///< vertices quadVbo_ holds
    std::array<ShapeMeshes, 4> shapes_{};
    /// Per level of detail, the largest radius (pixels or texels) a round shape is drawn with it.
    std::array<float, kDetailSegments.size()> detailLimits_{};
    /// Instance buffers taken in turn, one per camera drawn, so a buffer is rewritten only once
    /// the GPU is done with the frame before last; each one's capacity in instances.
    std::array<GLuint, 3> instanceBuffers_{};
    std::array<std::size_t, 3> instanceCapacity_{};
    std::size_t instanceTurn_ = 0;

    const platform::Runtime* runtime_ = nullptr;
    std::weak_ptr<platform::Log> runtimeLog_;  ///< the log of runtime_, which lives as long
    std::uint32_t sceneId_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<std::string, GpuTexture> pictures_;
    GlyphAtlas atlas_;
    TextLayout textLayout_;

    // Per-frame lists, kept for their storage.
    std::vector<SceneItem> items_;
    std::vector<DrawItem> opaque_, seeThrough_, casters_;
    std::vector<MeshBatch> opaqueBatches_, seeThroughBatches_, casterBatches_;
    std::vector<Instance> instances_;
    std::vector<const platform::SceneObject*> roots_;
    std::vector<const platform::InterfaceLayer*> layers_;
    std::vector<QuadVertex> quads_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphQuads_;
    Stats stats_;
};

}  // namespace render
