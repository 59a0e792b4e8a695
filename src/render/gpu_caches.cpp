// Sections: making and forgetting · meshes · pictures and fonts · scene preparation · writing
// the per-frame data.

#include "render/gpu_caches.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/image_io.hpp"
#include "render/mesh_data.hpp"
#include "render/programs.hpp"

namespace render {

using platform::MeshRenderer;
using platform::MeshShape;

namespace {

/// The first of the per-instance attributes: model matrix (4), normal matrix (3), colour.
constexpr GLuint kInstanceAttributes = 3;
constexpr std::size_t kShapes = 4;  ///< the MeshShape values before Mesh

// The shapes that get several levels of detail; the others look the same at any segment count and
// keep one.
bool round(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere;
}

}  // namespace

// Making and forgetting ---------------------------------------------------------------------------

GpuCaches::GpuCaches() : atlas_(nullptr) {
    // The shapes' ids and sizes are known without GL: their levels take the first ids.
    MeshId next = 0;
    // Each shape takes a run of consecutive ids, one per level. Two round shapes of 4 levels and
    // two others of 1 fill ids 0 to 9, so shapeMeshes_ becomes 10.
    for (std::size_t s = 0; s < kShapes; ++s) {
        const auto shape = static_cast<MeshShape>(s);
        MeshRef& ref = shapes_[s];
        ref.first = next;
        ref.levels = round(shape) ? static_cast<int>(kDetailSegments.size()) : 1;
        // Measured on the finest level, so one radius serves every level of the shape.
        ref.radius = shapeMesh(shape, kDetailSegments[0]).boundingRadius();
        ref.drawable = true;
        ref.closed = shape != MeshShape::Plane;
        next += static_cast<MeshId>(ref.levels);
    }
    // The border in meshes_: ids below it are the built-in shapes and outlive a change of runtime,
    // ids from it on belong to the runtime's mesh resources.
    shapeMeshes_ = next;
    meshes_.resize(shapeMeshes_);
    meshes_.reserve(shapeMeshes_ + 64);
    // Slot 0 stands for no picture and never holds a texture, so real pictures get ids from 1.
    textures_.assign(1, 0);
    textures_.reserve(64);
}

// Once make() has run, the context that owns the objects must be current here. With nothing made
// or loaded, or after forget(), the stored names are all 0 and no GL call is issued.
GpuCaches::~GpuCaches() {
    deleteRuntimeEntries();
    if (!made_) return;
    for (std::size_t i = 0; i < shapeMeshes_; ++i) deleteMesh(meshes_[i]);
    glDeleteBuffers(static_cast<GLsizei>(instanceBuffers_.size()), instanceBuffers_.data());
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteBuffers(1, &frameBuffer_);
}

// Creates the GL objects that do not depend on a runtime, once per context: further calls return
// at once until forget() clears made_. Needs a current context.
void GpuCaches::make() {
    if (made_) return;
    made_ = true;
    glGenBuffers(static_cast<GLsizei>(instanceBuffers_.size()), instanceBuffers_.data());
    instanceCapacity_.fill(0);
    instanceTurn_ = 0;

    glGenBuffers(1, &frameBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    // Only reserves the storage; writeFrame() and writeScreen() fill it in place, so the size must
    // stay that of FrameValues.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameValues), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameBuffer_);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now gives the result of comparing a reference depth with the stored one (1 where it
    // is less or equal) instead of the depth itself; with the linear filter, neighbouring results
    // can be blended into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint bound = 0;  // the framebuffer being drawn into stays bound
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth and no colour, so colour drawing and reading are switched off;
    // desktop GL 3.3 could otherwise call it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));

    // The atlas as it stands (empty rows included): a context made anew gets every glyph back.
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Unpack settings belong to the context and keep whatever the last upload set, so each upload
    // here sets its own: rows tightly packed, with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kAtlasSize, GlyphAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_.pixels());
    // The whole atlas has just been sent, so bindAtlas() need not send the same rows again.
    atlas_.markUploaded();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Counted in vertices: 6144, which is 1024 quads of two triangles each. writeQuads() enlarges
    // it when needed.
    quadCapacity_ = 6 * 1024;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
                 nullptr, GL_DYNAMIC_DRAW);
    // With a buffer bound, the pointer argument of glVertexAttribPointer is a byte offset into
    // that buffer, hence the cast.
    const auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(QuadVertex, x));
    attribute(1, 2, offsetof(QuadVertex, u));
    attribute(2, 4, offsetof(QuadVertex, r));
    attribute(3, 1, offsetof(QuadVertex, mode));
    glBindVertexArray(0);

    // Fills the ids the constructor set aside: level l of a shape goes to ref.first + l, built
    // with kDetailSegments[l] segments. The ids do not change when a new context is made.
    for (std::size_t s = 0; s < kShapes; ++s) {
        const MeshRef& ref = shapes_[s];
        for (int l = 0; l < ref.levels; ++l)
            meshes_[ref.first + static_cast<MeshId>(l)] = upload(
                shapeMesh(static_cast<MeshShape>(s), kDetailSegments[static_cast<std::size_t>(l)]));
    }
}

// For a context that is already gone: the names are dropped without glDelete calls, since in
// another context the same numbers could belong to other objects. Ids and the name tables stay, so
// mesh() and picture() can load each entry again under its old id when it is next asked for.
void GpuCaches::forget() {
    made_ = false;
    std::fill(meshes_.begin(), meshes_.end(), GpuMesh{});
    std::fill(textures_.begin(), textures_.end(), 0u);
    atlasTexture_ = frameBuffer_ = shadowFbo_ = shadowMap_ = quadVao_ = quadVbo_ = 0;
    quadCapacity_ = 0;
    instanceBuffers_.fill(0);
    instanceCapacity_.fill(0);
}

// Ties the cached meshes and pictures to one runtime, known by its serial. True means they were
// just emptied, so MeshIds and PictureIds of the previous runtime's resources no longer hold. The
// glyph atlas is kept and only gets the new log.
bool GpuCaches::follow(platform::Runtime& runtime) {
    if (runtime_ == runtime.serial()) return false;
    deleteRuntimeEntries();
    // Has to follow deleteRuntimeEntries(), which sets runtime_ to 0.
    runtime_ = runtime.serial();
    atlas_.setLog(runtime.services().log);
    return true;
}

// Removes what was loaded by name and leaves the built-in shapes and slot 0 of the pictures. The
// name tables go too, as their ids would point at slots that no longer exist. Failed names are
// forgotten with them, so they are tried and logged anew.
void GpuCaches::deleteRuntimeEntries() {
    for (std::size_t i = shapeMeshes_; i < meshes_.size(); ++i) deleteMesh(meshes_[i]);
    meshes_.resize(shapeMeshes_);
    meshRefs_.clear();
    for (std::size_t i = 1; i < textures_.size(); ++i)
        if (textures_[i]) glDeleteTextures(1, &textures_[i]);
    textures_.resize(1);
    pictureIds_.clear();
    runtime_ = 0;
}

// Meshes ------------------------------------------------------------------------------------------

GpuMesh GpuCaches::upload(const MeshData& data) {
    GpuMesh m;
    // No triangles: the mesh keeps vao 0 and indexCount 0, and loadMesh() then marks it as not
    // drawable.
    if (data.indices.empty()) return m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while m.vao is bound,
    // and the vertex array must be unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Vertices are interleaved: three floats at byte 0, three at byte 12 and two at byte 24, for
    // attributes 0, 1 and 2.
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Per instance (bindInstances points them into the instance buffer before each draw).
    for (GLuint i = kInstanceAttributes; i < kInstanceAttributes + 8; ++i) {
        // Attributes 3 to 10. The divisor of 1 moves them on once per instance instead of once per
        // vertex; the vertex array remembers this, so only the pointers change from draw to draw.
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return m;
}

// Names of 0 are skipped and the entry is cleared afterwards, so an entry that is empty or already
// deleted costs no GL call.
void GpuCaches::deleteMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = {};
}

// Built-in shapes are answered from the table by their enum value. Mesh resources are looked up by
// name, so renderers naming the same mesh share one id and can be drawn in one batch.
MeshRef GpuCaches::mesh(platform::Runtime& runtime, const MeshRenderer& r) {
    if (r.shape != MeshShape::Mesh) return shapes_[static_cast<std::size_t>(r.shape)];
    if (auto it = meshRefs_.find(r.mesh); it != meshRefs_.end()) {
        // Drawable but not on the GPU: its context was lost since.
        if (it->second.drawable && meshes_[it->second.first].vao == 0)
            loadMesh(runtime, r.mesh, r.object().name(), it->second);
        return it->second;
    }
    // The slot must exist before loadMesh() runs, since that writes to meshes_[ref.first]. A mesh
    // that fails to load keeps its empty slot, and so its id.
    MeshRef ref;
    ref.first = static_cast<MeshId>(meshes_.size());
    meshes_.emplace_back();
    loadMesh(runtime, r.mesh, r.object().name(), ref);
    return meshRefs_.emplace(r.mesh, ref).first->second;  // a failure is kept: logged once
}

// Loads into the slot ref.first, for a new mesh and for one whose context was lost alike. drawable
// is cleared first and set only at the end, so each early return leaves a mesh that is not drawn
// and that mesh() does not try again.
void GpuCaches::loadMesh(platform::Runtime& runtime, const std::string& name,
                         const std::string& owner, MeshRef& ref) {
    ref.drawable = false;
    const std::string shown = name.empty() ? std::string("(no name)") : name;
    std::optional<std::filesystem::path> file;
    if (!name.empty()) {
        // A name without an extension gets a second try as binary glTF: "crate" is looked up with
        // ".gltf" first and then as "crate.glb", while "crate.obj" is looked up once.
        file = runtime.resources().locate(name, ".gltf");
        if (!file && std::filesystem::path(name).extension().empty())
            file = runtime.resources().locate(name + ".glb", ".glb");
    }
    if (!file) {
        runtime.log().error("mesh \"" + shown + "\" not found among the stored resources (on " +
                            owner + ")");
        return;
    }
    std::string error;
    const auto data = loadGltfMesh(*file, error);
    if (!data) {
        runtime.log().error("mesh \"" + shown + "\" (" + file->string() + ") cannot be read: " +
                            error);
        return;
    }
    // The slot holds no GL objects at this point, being new or cleared by forget(), so overwriting
    // it loses none.
    meshes_[ref.first] = upload(*data);
    ref.radius = data->boundingRadius();
    // A file that reads well but has no triangles ends up not drawable, without a log line.
    ref.drawable = meshes_[ref.first].indexCount > 0;
}

// Pictures and fonts ------------------------------------------------------------------------------

PictureId GpuCaches::picture(platform::Runtime& runtime, const std::string& name) {
    // Three cases for a known name: a failure stored as 0, a texture still present, and an id
    // whose texture forget() zeroed.
    if (auto it = pictureIds_.find(name); it != pictureIds_.end()) {
        const PictureId id = it->second;
        if (id != 0 && textures_[id] == 0) {
            // Its context was lost since: uploaded again under the same id.
            textures_[id] = loadPicture(runtime, name);
            // The file can no longer be loaded: the name now maps to 0, so later calls neither try
            // nor log again.
            if (textures_[id] == 0) it->second = 0;
            return it->second;
        }
        return id;
    }
    const GLuint texture = loadPicture(runtime, name);
    PictureId id = 0;
    if (texture != 0) {
        // The id is the index the texture is about to get in textures_, so it is taken before the
        // push.
        id = static_cast<PictureId>(textures_.size());
        textures_.push_back(texture);
    }
    pictureIds_.emplace(name, id);  // a failure is kept: logged once
    return id;
}

// Gives the GL name of a new texture, or 0 after logging why there is none. The caller stores the
// name; the texture stays bound on the active unit.
GLuint GpuCaches::loadPicture(platform::Runtime& runtime, const std::string& name) {
    const auto file = runtime.resources().locate(name, ".png");
    if (!file) {
        runtime.log().error("picture \"" + name +
                            "\" not found among the stored resources; drawn as its plain colour");
        return 0;
    }
    std::string error;
    const auto image = readPng(*file, error);
    if (!image) {
        runtime.log().error("picture \"" + name + "\" (" + file->string() + ") cannot be read: " +
                            error + "; drawn as its plain colour");
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // sRGB storage: sampling returns linear colour.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->pixels.data());
    // Built from level 0, so it comes after the upload. The minifying filter below reads the
    // smaller levels, and without them the texture would be incomplete and not sample properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

int GpuCaches::font(platform::Runtime& runtime, const std::string& name) {
    // Font indices live in the atlas, not in the tables deleteRuntimeEntries() clears, so a font
    // opened earlier is found again after a change of runtime.
    if (auto known = atlas_.findFont(name)) return *known;
    const auto file = runtime.resources().locate(name, ".ttf");
    return atlas_.openFont(name, file ? &*file : nullptr);
}

// Scene preparation -------------------------------------------------------------------------------

void GpuCaches::prepareScene(platform::Runtime& runtime) {
    // Loads ahead of drawing what the scene's components name. The results are dropped because
    // only the filling of the caches matters. Whether a component is enabled is not asked, so one
    // switched on later finds its resources ready. Uploading needs the GL context current.
    runtime.forEachObject([&](platform::SceneObject& o, bool loaded) {
        if (!loaded) return;
        for (const auto& c : o.components()) {
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                (void)mesh(runtime, *mr);
                // An empty name means the plain colour; passed on, it would be looked up and
                // logged as a missing picture.
                if (!mr->picture.empty()) (void)picture(runtime, mr->picture);
            } else if (auto* image = dynamic_cast<const platform::Image*>(c.get())) {
                if (image->hasPicture()) (void)picture(runtime, image->picture);
            } else if (auto* label = dynamic_cast<const platform::TextLabel*>(c.get())) {
                const platform::InterfaceLayer* layer = platform::layerOf(o);
                const float scale = layer ? layer->scaleFactor() : 1.0f;
                const int face = font(runtime, label->font);
                // Glyphs are cached per whole pixel size, so the scaled size is rounded: 14 at
                // scale 1.5 gives 21. Anything that rounds to 0 becomes 1.
                const int size =
                    std::max(1, static_cast<int>(std::lround(label->fontSize * scale)));
                // nextCodepoint() moves i past the bytes it decoded, so the loop has no step of
                // its own.
                for (std::size_t i = 0; i < label->text.size();)
                    (void)atlas_.glyph(face, size, label->bold, nextCodepoint(label->text, i));
            }
        }
    });
}

// Writing the per-frame data ----------------------------------------------------------------------

void GpuCaches::writeFrame(const FrameValues& frame) {
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof frame, &frame);
}

// Replaces only the screen size, leaving the camera's other values in the block. Its offset is two
// matrices and six vectors in: 2 * 64 + 6 * 16 = 224 bytes.
void GpuCaches::writeScreen(glm::vec2 size) {
    const glm::vec4 screen(size, 0.0f, 0.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, offsetof(FrameValues, screen), sizeof screen, &screen);
}

// Sends one camera's instances and leaves their buffer bound to GL_ARRAY_BUFFER, where
// bindInstances() expects it. An empty list changes nothing, the turn and the binding included.
void GpuCaches::writeInstances(std::span<const Instance> instances) {
    if (instances.empty()) return;
    // The buffers are used in rotation, so a write is less likely to wait for the GPU to finish
    // reading the instances sent just before.
    const std::size_t turn = instanceTurn_++ % instanceBuffers_.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[turn]);
    // Capacity is kept per buffer, in instances: 300 make room for 1024, 600 for 1200. Buffers
    // grow one by one as their turn comes, and none shrinks.
    if (instances.size() > instanceCapacity_[turn]) {
        // Room for twice as many: a scene that grows a little does not resize it every frame.
        instanceCapacity_[turn] = std::max<std::size_t>(instances.size() * 2, 1024);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_[turn] * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size_bytes()),
                    instances.data());
}

// Points the mesh's instance attributes at instance `first`. OpenGL 3.3 and ES 3.0 draw calls
// cannot start at a later instance, so the start goes into the pointers: an Instance is 128 bytes,
// so first = 10 starts at byte 1280. Each pointer call records the array buffer bound at that
// moment, so upload() or writeQuads() must not come between writeInstances() and this.
void GpuCaches::bindInstances(MeshId mesh, int first) {
    // The array buffer bound is the one writeInstances wrote.
    glBindVertexArray(meshes_[mesh].vao);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    const auto at = [base](std::size_t offset) {
        return reinterpret_cast<const void*>(base + offset);
    };
    constexpr GLsizei stride = sizeof(Instance);
    // A matrix attribute takes one location per column: the model matrix fills 3 to 6, the normal
    // matrix 7 to 9 and the colour 10.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceAttributes + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    // Three floats are read from each column, but the step is a whole vec4, which skips the unused
    // w.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceAttributes + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normalMatrix) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(kInstanceAttributes + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, color)));
}

// Replaces the quads written before, always from the start of the buffer, and leaves quadVao_
// bound for the draw.
void GpuCaches::writeQuads(std::span<const QuadVertex> vertices) {
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Doubling the needed size keeps a slowly growing interface from reallocating on every write.
    if (vertices.size() > quadCapacity_) {
        quadCapacity_ = vertices.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()),
                    vertices.data());
}

// Binds the atlas to its texture unit and first sends the rows changed since the last upload.
// Glyphs a draw needs must be rasterised before this call, or their pixels are not in the texture
// yet. The atlas unit stays the active one.
void GpuCaches::bindAtlas() {
    glActiveTexture(GL_TEXTURE0 + kTextureAtlas);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    if (atlas_.dirtyEnd() > atlas_.dirtyBegin()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const int begin = atlas_.dirtyBegin();
        // Whole rows are sent, at one byte a pixel: for changed rows 100 to 139 that is 40 rows,
        // read from byte 100 * 2048 = 204800 on.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, GlyphAtlas::kAtlasSize,
                        atlas_.dirtyEnd() - begin, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.pixels() + static_cast<std::size_t>(begin) * GlyphAtlas::kAtlasSize);
        atlas_.markUploaded();
    }
}

}  // namespace render
