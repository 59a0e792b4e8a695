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
// Batches: objects of one mesh, picture and program variant in one instanced draw call, and
// round shapes with fewer segments far away (draw_list.hpp tells how they are chosen).
//
// Heap. The draw lists, the instance data, the quad buffer and the text layout keep their storage
// from frame to frame, so once a scene has been drawn a frame allocates nothing (new glyphs,
// meshes and pictures met later are made once, on first use).
//
// Parts. What to draw is worked out without GL (draw_list: gather, cull, level of detail,
// batches; interface_batch: the quads of the interface layers and the overlay); the GL objects
// live in the GPU caches (gpu_caches) and the compiled programs in programs; this class holds
// the order of the passes and their GL state.
//
// The GL context the renderer was made in must be current whenever it is used or destroyed;
// after a lost context, the new one (see contextLost()).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/runtime.hpp"
#include "render/draw_list.hpp"
#include "render/gpu_caches.hpp"
#include "render/image_io.hpp"
#include "render/interface_batch.hpp"
#include "render/overlay.hpp"
#include "render/programs.hpp"
#include "render/shader_sources.hpp"

namespace render {

class Renderer {
public:
    /// Compiles the programs and makes the GPU objects every frame needs; throws
    /// std::runtime_error with the driver's message when a program fails.
    explicit Renderer(ShaderTarget target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the runtime's frame into the framebuffer bound now, `size` pixels (the runtime's
    /// screen size, which cameras and interface layers lay out with).
    /// `overlay`, when given, is drawn over every interface layer.
    /// Throws std::runtime_error when, after a lost context, a program no longer compiles.
    void draw(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay = nullptr);

    /// The GL context the renderer drew with is gone (a phone's app was sent to the background,
    /// its surface destroyed) and a new one is current now. Every GL object name of the old
    /// context is forgotten without a GL call (they died with it); the next draw() compiles the
    /// programs again and makes the meshes, pictures, glyph atlas and buffers again as they are
    /// used, under the ids they had, so it draws the same picture as before the loss.
    void contextLost();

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
    void drawCamera(bool clear, glm::ivec2 size);
    void drawShadowMap();
    void drawBatches(std::span<const MeshBatch> batches);
    void drawInterface(glm::ivec2 size);

    Programs programs_;
    GpuCaches caches_;
    DrawList drawList_;
    InterfaceBatch interface_;
    /// The scene whose meshes, pictures and glyphs were prepared; cleared by a new runtime and
    /// by a lost context.
    std::uint32_t preparedScene_ = 0;
    bool prepared_ = false;
    Stats stats_;
};

}  // namespace render
