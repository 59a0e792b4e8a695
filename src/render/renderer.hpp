#pragma once
// The renderer: draws a runtime's frame with OpenGL 3.3 core (desktop) or OpenGL ES 3.0 (phone).
// It reads the scene (cameras, visual components, interface layers) and changes nothing in it.
//
// One frame (draw()):
//   1. a new runtime or a newly loaded scene: meshes, pictures and the glyphs of every text label
//      are prepared (loaded, uploaded, rasterised) before the first frame of that scene;
//   2. for each enabled camera, in the order they were enabled: the shadow map of the main light
//      (1024 x 1024, polygon offset against acne), opaque objects front to back, see-through
//      objects back to front without depth writes; the first camera clears to the sky colour,
//      later ones draw over it;
//   3. the interface layers in draw order, as one 2D batch of quads in screen pixels (outlines
//      before their graphics).
// Per-frame values live in one uniform buffer shared by every program. Colours are linear until
// the shaders write them out sRGB-encoded.
//
// Heap. The draw lists, the quad buffer and the text layout keep their storage from frame to
// frame, so once a scene has been drawn a frame allocates nothing (new glyphs, meshes and
// pictures met later are made once, on first use).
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
        int opaque = 0;
        int seeThrough = 0;
        int shadowCasters = 0;
        int quads = 0;
        int batches = 0;
    };
    /// What the last frame drew.
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;  ///< 0: nothing to draw (a mesh that failed)
        float radius = 0.0f;     ///< metres, about the origin, before scaling
    };
    struct GpuTexture {
        GLuint id = 0;  ///< 0: the picture failed; drawn as the plain colour
    };
    struct DrawItem {
        const platform::MeshRenderer* renderer;
        const GpuMesh* mesh;
        GLuint texture;
        glm::mat4 model;
        float depth;  ///< along the camera's view, metres
    };
    struct Program {
        GLuint id = 0;
        GLint model = -1, normalMatrix = -1, color = -1, flags = -1;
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

    void drawCamera(platform::Runtime& runtime, const platform::Camera& camera, bool clear,
                    glm::ivec2 size);
    void drawShadowMap(const platform::DirectionalLight& light,
                       const glm::mat4& lightViewProjection);
    void drawItems(const std::vector<DrawItem>& items);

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
    Program scene_, shadow_, interface_;
    GLuint frameBuffer_ = 0;  ///< the uniform buffer of per-frame values
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint atlasTexture_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    std::size_t quadCapacity_ = 0;  ///< vertices quadVbo_ holds
    std::array<GpuMesh, 4> shapes_{};

    const platform::Runtime* runtime_ = nullptr;
    std::uint32_t sceneId_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<std::string, GpuTexture> pictures_;
    GlyphAtlas atlas_;
    TextLayout textLayout_;

    // Per-frame lists, kept for their storage.
    std::vector<DrawItem> opaque_, seeThrough_;
    std::vector<const platform::SceneObject*> roots_;
    std::vector<const platform::InterfaceLayer*> layers_;
    std::vector<QuadVertex> quads_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphQuads_;
    Stats stats_;
};

}  // namespace render
