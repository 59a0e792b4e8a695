#pragma once
// The GPU caches: every GL object the renderer draws with except the programs (programs.hpp).
// Meshes (the built-in shapes at each level of detail, and mesh resources by name), pictures by
// name, the glyph atlas's texture, the per-frame uniform buffer, the shadow map, the instance
// buffers and the interface batch's vertex buffer. The draw list and the interface batch know
// meshes and pictures only as the small ids handed out here (DrawResources).
//
// Life of a cache entry. A mesh or a picture is loaded and uploaded the first time it is asked
// for, and a failure (missing, unreadable) is logged once and kept, so it is not tried again.
// Entries belong to one runtime: a runtime other than the last one drawn (told apart by
// Runtime::serial()) starts with none but the built-in shapes.
//
// A lost context. forget() drops the name of every GL object it holds without a GL call (they
// died with their context) but keeps what it knows: which names are which ids, which failed,
// and every glyph of the atlas. make() then makes the fixed objects again in the context
// current, and each mesh and picture is loaded and uploaded again when next asked for, under
// the id it had. So the frames drawn after the loss sort, batch and look as before it.
//
// The GL context the objects were made in must be current whenever they are used or destroyed
// (forget() needs none).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/draw_list.hpp"
#include "render/gl.hpp"
#include "render/glyph_atlas.hpp"
#include "render/interface_batch.hpp"

namespace platform {
class Runtime;
}

namespace render {

struct MeshData;

/// A mesh on the GPU: its vertex array (positions, normals, texture coordinates at locations
/// 0-2, instance attributes at 3-10), and its triangles.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

class GpuCaches final : public DrawResources {
public:
    GpuCaches();
    /// Deletes every GL object it holds (the context they were made in must be current).
    ~GpuCaches() override;
    GpuCaches(const GpuCaches&) = delete;
    GpuCaches& operator=(const GpuCaches&) = delete;

    /// Makes the objects every frame needs unless they are made: the shapes, the buffers, the
    /// shadow map and the atlas texture (filled with every glyph rasterised so far).
    void make();
    /// Drops every GL object name without a GL call (see the top of this file).
    void forget();

    /// Makes the caches those of `runtime`: when it is not the runtime they were filled for,
    /// the mesh resources and pictures of that one are deleted, and its log takes the glyph
    /// atlas's lines. True when the runtime changed.
    bool follow(platform::Runtime& runtime);
    /// Everything a newly loaded scene needs before its first frame: its meshes and pictures
    /// loaded, and the glyphs of every label (shown or not) rasterised at the size it is drawn
    /// at now.
    void prepareScene(platform::Runtime& runtime);

    // DrawResources
    [[nodiscard]] MeshRef mesh(platform::Runtime& runtime,
                               const platform::MeshRenderer& renderer) override;
    [[nodiscard]] PictureId picture(platform::Runtime& runtime, const std::string& name) override;
    [[nodiscard]] int font(platform::Runtime& runtime, const std::string& name) override;
    [[nodiscard]] GlyphAtlas& glyphs() override { return atlas_; }

    [[nodiscard]] const GpuMesh& gpuMesh(MeshId id) const { return meshes_[id]; }
    /// The texture of a picture; 0 for none.
    [[nodiscard]] GLuint texture(PictureId id) const { return textures_[id]; }

    /// Writes the whole per-frame uniform block.
    void writeFrame(const FrameValues& frame);
    /// Writes only the screen size (pixels) of the per-frame block.
    void writeScreen(glm::vec2 size);
    /// Writes a camera's instance data into the next instance buffer in turn and leaves it bound
    /// as the array buffer, for bindInstances().
    void writeInstances(std::span<const Instance> instances);
    /// Binds the mesh's vertex array with its instance attributes at instance `first` of the
    /// buffer writeInstances() wrote last.
    void bindInstances(MeshId mesh, int first);
    /// Writes the interface batch's vertices and binds the vertex array that reads them.
    void writeQuads(std::span<const QuadVertex> vertices);

    [[nodiscard]] GLuint shadowFramebuffer() const { return shadowFbo_; }
    [[nodiscard]] GLuint shadowMap() const { return shadowMap_; }
    /// Binds the glyph atlas's texture to its unit (kTextureAtlas), the rows rasterised since it
    /// was last bound uploaded first.
    void bindAtlas();

private:
    GpuMesh upload(const MeshData& data);
    /// Loads and uploads the mesh resource `name` into `ref`'s id; logged, and `ref` left not
    /// drawable, on failure. `owner` names the object that asked, for the log line.
    void loadMesh(platform::Runtime& runtime, const std::string& name, const std::string& owner,
                  MeshRef& ref);
    /// Loads and uploads a picture; 0 (logged) on failure.
    GLuint loadPicture(platform::Runtime& runtime, const std::string& name);
    void deleteMesh(GpuMesh& m);
    void deleteRuntimeEntries();

    /// The built-in shapes, by platform::MeshShape; their levels' ids come first, fixed.
    std::array<MeshRef, 4> shapes_{};
    std::size_t shapeMeshes_ = 0;  ///< ids the shapes' levels take
    bool made_ = false;
    std::uint64_t runtime_ = 0;  ///< Runtime::serial() of the runtime the entries are of; 0: none

    /// Indexed by MeshId: the shapes' levels first, then mesh resources as first met.
    std::vector<GpuMesh> meshes_;
    /// Mesh resources by name, failures included (not drawable).
    std::unordered_map<std::string, MeshRef> meshRefs_;
    /// Indexed by PictureId; 0 is none. A picture that failed has no id (it maps to 0).
    std::vector<GLuint> textures_;
    std::unordered_map<std::string, PictureId> pictureIds_;

    GlyphAtlas atlas_;
    GLuint atlasTexture_ = 0;
    GLuint frameBuffer_ = 0;  ///< the uniform buffer of per-frame values
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    std::size_t quadCapacity_ = 0;  ///< vertices quadVbo_ holds
    /// Instance buffers taken in turn, one per camera drawn, so a buffer is rewritten only once
    /// the GPU is done with the frame before last; each one's capacity in instances.
    std::array<GLuint, 3> instanceBuffers_{};
    std::array<std::size_t, 3> instanceCapacity_{};
    std::size_t instanceTurn_ = 0;
};

}  // namespace render
