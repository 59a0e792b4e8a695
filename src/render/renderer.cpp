// Sections: the frame's passes in order · the 3D passes · the interface pass.

#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/camera.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/driver_allocations.hpp"

namespace render {

namespace {

/// Clears the bound framebuffer to `sky` (linear), encoded as the shaders encode what they
/// write, and its depth.
void clearToSky(glm::vec4 sky) {
    const auto encode = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    };
    glClearColor(encode(sky.r), encode(sky.g), encode(sky.b), 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

Renderer::Renderer(ShaderTarget target) : programs_(target) {
    const DriverAllocationScope driver;
    programs_.make();
    caches_.make();
}

Renderer::~Renderer() = default;

void Renderer::contextLost() {
    programs_.forget();
    caches_.forget();
    prepared_ = false;
}

// The frame's passes in order ---------------------------------------------------------------------

void Renderer::draw(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay) {
    const DriverAllocationScope driver;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // 1. The GPU objects: made again after a lost context; the caches of this runtime; what a
    //    newly loaded scene needs, before its first frame.
    programs_.make();
    caches_.make();
    if (caches_.follow(runtime)) prepared_ = false;
    if (!prepared_ || runtime.activeScene().id != preparedScene_) {
        preparedScene_ = runtime.activeScene().id;
        prepared_ = true;
        caches_.prepareScene(runtime);
    }
    stats_ = {};

    // 2.-3. Each enabled camera of the runtime, in the order they were enabled: what it sees of
    //    the mesh renderers (read once for all of them), its shadow map, its opaque and
    //    see-through passes. The first one clears to the sky.
    const auto* visual = runtime.findModule<platform::VisualScene>();
    bool cleared = false;
    bool gathered = false;
    for (const platform::Camera* camera : runtime.enabledCameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        if (!gathered) drawList_.gather(runtime, caches_);
        gathered = true;
        drawList_.prepareCamera(*camera, visual, size);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        drawCamera(!cleared, size);
        cleared = true;
        ++stats_.cameras;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, size.x, size.y);
    if (!cleared) {
        const platform::SceneSettings defaults;
        clearToSky(visual && visual->settings() ? visual->settings()->skyColor
                                                : defaults.skyColor);
    }

    // 4. The interface layers in draw order, then the overlay.
    interface_.build(runtime, caches_, overlay);
    drawInterface(size);
}

// The 3D passes -----------------------------------------------------------------------------------

void Renderer::drawCamera(bool clear, glm::ivec2 size) {
    caches_.writeFrame(drawList_.frame());
    caches_.writeInstances(drawList_.instances());
    stats_.opaque += drawList_.opaqueCount();
    stats_.seeThrough += drawList_.seeThroughCount();
    stats_.shadowCasters += drawList_.casterCount();
    stats_.culled += drawList_.culled();

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles wind counter-clockwise about their outward normals by the right-hand rule; the
    // engine's left-handed view shows a front face clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (drawList_.shadows()) {
        drawShadowMap();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }

    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    if (clear)
        clearToSky(drawList_.skyColor());
    else
        glClear(GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kTextureShadow);
    glBindTexture(GL_TEXTURE_2D, caches_.shadowMap());
    drawBatches(drawList_.opaqueBatches());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(drawList_.seeThroughBatches());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::drawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, caches_.shadowFramebuffer());
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(programs_.shadow());
    // Depth pushed away from the light by a slope-scaled offset: surfaces do not shadow
    // themselves (acne). A closed shape's faces turned from the light lie behind its faces
    // turned to it and change nothing in the map; planes and meshes are drawn from both sides,
    // so thin plates cast too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    bool culling = true;
    for (const MeshBatch& b : drawList_.casterBatches()) {
        if (b.closed != culling) {
            culling = b.closed;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        caches_.bindInstances(b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, caches_.gpuMesh(b.mesh).indexCount, GL_UNSIGNED_INT,
                                nullptr, b.count);
        ++stats_.meshDraws;
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawBatches(std::span<const MeshBatch> batches) {
    unsigned program = kSceneVariants;
    PictureId picture = 0;
    for (const MeshBatch& b : batches) {
        if (b.features != program) {
            program = b.features;
            glUseProgram(programs_.scene(program));
        }
        if (b.picture && b.picture != picture) {
            picture = b.picture;
            glActiveTexture(GL_TEXTURE0 + kTexturePicture);
            glBindTexture(GL_TEXTURE_2D, caches_.texture(picture));
        }
        caches_.bindInstances(b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, caches_.gpuMesh(b.mesh).indexCount, GL_UNSIGNED_INT,
                                nullptr, b.count);
        ++stats_.meshDraws;
    }
}

// The interface pass ------------------------------------------------------------------------------

void Renderer::drawInterface(glm::ivec2 size) {
    stats_.quads = interface_.quads();
    stats_.batches = static_cast<int>(interface_.runs().size());
    caches_.bindAtlas();  // glyphs rasterised this frame reach the atlas texture
    if (interface_.vertices().empty()) return;

    caches_.writeScreen(glm::vec2(size));
    caches_.writeQuads(interface_.vertices());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(programs_.interface());
    glActiveTexture(GL_TEXTURE0 + kTexturePicture);
    for (const QuadRun& run : interface_.runs()) {
        glBindTexture(GL_TEXTURE_2D, caches_.texture(run.picture));
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Copies the framebuffer bound for reading, from its lower left corner; the caller binds the right
// one first, as OffscreenTarget::read does.
RgbaImage Renderer::readPixels(glm::ivec2 size) {
    RgbaImage image{size.x, size.y, {}};
    image.pixels.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    // Rows are packed without padding, to match the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL returns the bottom row first, while the image is kept with its top row first.
    flipRows(image);
    // Starts at byte 3 and steps by 4 to reach each alpha; blending may have left other values
    // there, and a saved picture would show them as transparency.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;  // opaque, as shown
    return image;
}

}  // namespace render
