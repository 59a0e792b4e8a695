// Sections: programs and GPU objects · caches (meshes, pictures, fonts, scene preparation) ·
// the 3D passes · the interface batch.

#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/camera.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/driver_allocations.hpp"
#include "render/mesh_data.hpp"

namespace render {

using platform::MeshRenderer;
using platform::SceneObject;

namespace {

/// The per-frame uniform block, std140 (every member a vec4 or a mat4, so no padding rules bite).
struct FrameBlock {
    glm::mat4 viewProjection;
    glm::mat4 lightViewProjection;
    glm::vec4 cameraPosition;
    glm::vec4 lightDirection;
    glm::vec4 lightColor;
    glm::vec4 ambientColor;
    glm::vec4 fogColor;
    glm::vec4 fogRange;
    glm::vec4 screen;
};

constexpr int kTexturePicture = 0, kTextureShadow = 1, kTextureAtlas = 2;
/// The first of the per-instance attributes: model matrix (4), normal matrix (3), colour.
constexpr GLuint kInstanceAttributes = 3;
/// What a greyed (not interactable) control's graphics are multiplied by.
constexpr glm::vec4 kGreyTint{0.78f, 0.78f, 0.78f, 0.5f};

GLuint compile(GLenum stage, const std::string& source, const char* what) {
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("the ") + what + " shader does not compile: " + log);
    }
    return s;
}

GLuint link(ShaderTarget target, ProgramKind kind, unsigned features) {
    const std::string name = variantName(kind, features);
    const GLuint vs =
        compile(GL_VERTEX_SHADER, shaderSource(target, kind, ShaderStage::Vertex, features),
                (name + " vertex").c_str());
    const GLuint fs =
        compile(GL_FRAGMENT_SHADER, shaderSource(target, kind, ShaderStage::Fragment, features),
                (name + " fragment").c_str());
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error("the " + name + " program does not link: " + log);
    }
    const GLuint block = glGetUniformBlockIndex(p, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kFrameBlockBinding);
    glUseProgram(p);
    const auto sampler = [p](const char* n, int unit) {
        if (const GLint at = glGetUniformLocation(p, n); at >= 0) glUniform1i(at, unit);
    };
    sampler("uPicture", kTexturePicture);
    sampler("uShadowMap", kTextureShadow);
    sampler("uAtlas", kTextureAtlas);
    return p;
}

glm::vec4 multiply(glm::vec4 c, const glm::vec4* tint) {
    return tint ? c * *tint : c;
}

}  // namespace

// Programs and GPU objects ----------------------------------------------------------------------

Renderer::Renderer(ShaderTarget target) : target_(target), atlas_(nullptr) {
    const DriverAllocationScope driver;
    for (unsigned features = 0; features < kSceneVariants; ++features)
        scene_[features].id = link(target_, ProgramKind::Scene, features);
    shadow_.id = link(target_, ProgramKind::Shadow, 0);
    interface_.id = link(target_, ProgramKind::Interface, 0);
    glGenBuffers(static_cast<GLsizei>(instanceBuffers_.size()), instanceBuffers_.data());

    glGenBuffers(1, &frameBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameBuffer_);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kAtlasSize, GlyphAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    quadCapacity_ = 6 * 1024;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
                 nullptr, GL_DYNAMIC_DRAW);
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

    // A polygon of n sides stays within half a unit of its circle while the circle's radius r
    // keeps r (1 - cos(π / n)) <= 0.5.
    for (std::size_t l = 0; l < kDetailSegments.size(); ++l)
        detailLimits_[l] =
            0.5f / (1.0f - std::cos(3.14159265f / static_cast<float>(kDetailSegments[l])));
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        const auto shape = static_cast<platform::MeshShape>(s);
        const bool round =
            shape == platform::MeshShape::Cylinder || shape == platform::MeshShape::Sphere;
        ShapeMeshes& levels = shapes_[s];
        levels.count = round ? static_cast<int>(kDetailSegments.size()) : 1;
        for (int l = 0; l < levels.count; ++l) {
            GpuMesh& m = levels.levels[static_cast<std::size_t>(l)];
            m = upload(shapeMesh(shape, kDetailSegments[static_cast<std::size_t>(l)]));
            m.closed = shape != platform::MeshShape::Plane;
        }
    }
    items_.reserve(512);
    opaque_.reserve(512);
    seeThrough_.reserve(64);
    casters_.reserve(512);
    opaqueBatches_.reserve(64);
    seeThroughBatches_.reserve(64);
    casterBatches_.reserve(64);
    instances_.reserve(1024);
    roots_.reserve(64);
    layers_.reserve(16);
    quads_.reserve(quadCapacity_);
    batches_.reserve(64);
    glyphQuads_.reserve(1024);
}

Renderer::~Renderer() {
    forgetRuntimeCaches();
    for (ShapeMeshes& shape : shapes_)
        for (int l = 0; l < shape.count; ++l) {
            GpuMesh& m = shape.levels[static_cast<std::size_t>(l)];
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    glDeleteBuffers(static_cast<GLsizei>(instanceBuffers_.size()), instanceBuffers_.data());
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteBuffers(1, &frameBuffer_);
    for (const Program& p : scene_) glDeleteProgram(p.id);
    glDeleteProgram(shadow_.id);
    glDeleteProgram(interface_.id);
}

Renderer::GpuMesh Renderer::upload(const MeshData& data) {
    GpuMesh m;
    if (data.indices.empty()) return m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Per instance (bindInstances points them into the instance buffer before each draw).
    for (GLuint i = kInstanceAttributes; i < kInstanceAttributes + 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.radius = data.boundingRadius();
    return m;
}

// Caches ----------------------------------------------------------------------------------------

void Renderer::forgetRuntimeCaches() {
    for (auto& [name, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [name, t] : pictures_) glDeleteTextures(1, &t.id);
    pictures_.clear();
    runtime_ = nullptr;
    runtimeLog_.reset();
    sceneId_ = 0;
}

const Renderer::GpuMesh& Renderer::meshFor(platform::Runtime& runtime, const MeshRenderer& r) {
    if (r.shape != platform::MeshShape::Mesh)
        return shapes_[static_cast<std::size_t>(r.shape)].levels[0];
    if (auto it = meshes_.find(r.mesh); it != meshes_.end()) return it->second;
    GpuMesh made;
    const std::string shown = r.mesh.empty() ? std::string("(no name)") : r.mesh;
    std::optional<std::filesystem::path> file;
    if (!r.mesh.empty()) {
        file = runtime.resources().locate(r.mesh, ".gltf");
        if (!file && std::filesystem::path(r.mesh).extension().empty())
            file = runtime.resources().locate(r.mesh + ".glb", ".glb");
    }
    if (!file) {
        runtime.log().error("mesh \"" + shown + "\" not found among the stored resources (on " +
                            r.object().name() + ")");
    } else {
        std::string error;
        if (auto data = loadGltfMesh(*file, error))
            made = upload(*data);
        else
            runtime.log().error("mesh \"" + shown + "\" (" + file->string() +
                                ") cannot be read: " + error);
    }
    return meshes_.emplace(r.mesh, made).first->second;  // a failure is kept: logged once
}

GLuint Renderer::pictureFor(platform::Runtime& runtime, const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.id;
    GpuTexture made;
    if (auto file = runtime.resources().locate(name, ".png")) {
        std::string error;
        if (auto image = readPng(*file, error)) {
            glGenTextures(1, &made.id);
            glBindTexture(GL_TEXTURE_2D, made.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // sRGB storage: sampling returns linear colour.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->pixels.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        } else {
            runtime.log().error("picture \"" + name + "\" (" + file->string() +
                                ") cannot be read: " + error + "; drawn as its plain colour");
        }
    } else {
        runtime.log().error("picture \"" + name +
                            "\" not found among the stored resources; drawn as its plain colour");
    }
    return pictures_.emplace(name, made).first->second.id;
}

int Renderer::fontFor(platform::Runtime& runtime, const std::string& name) {
    if (auto known = atlas_.findFont(name)) return *known;
    const auto file = runtime.resources().locate(name, ".ttf");
    return atlas_.openFont(name, file ? &*file : nullptr);
}

/// Everything a newly loaded scene needs before its first frame: meshes and pictures loaded,
/// and the glyphs of every label (shown or not) rasterised at the size it is drawn at now.
void Renderer::prepareScene(platform::Runtime& runtime) {
    runtime.forEachObject([&](SceneObject& o, bool loaded) {
        if (!loaded) return;
        for (const auto& c : o.components()) {
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                (void)meshFor(runtime, *mr);
                if (!mr->picture.empty()) (void)pictureFor(runtime, mr->picture);
            } else if (auto* image = dynamic_cast<const platform::Image*>(c.get())) {
                if (image->hasPicture()) (void)pictureFor(runtime, image->picture);
            } else if (auto* label = dynamic_cast<const platform::TextLabel*>(c.get())) {
                const platform::InterfaceLayer* layer = platform::layerOf(o);
                const float scale = layer ? layer->scaleFactor() : 1.0f;
                const int font = fontFor(runtime, label->font);
                const int size =
                    std::max(1, static_cast<int>(std::lround(label->fontSize * scale)));
                for (std::size_t i = 0; i < label->text.size();)
                    (void)atlas_.glyph(font, size, label->bold, nextCodepoint(label->text, i));
            }
        }
    });
}

// The 3D passes -----------------------------------------------------------------------------------

namespace {

/// The six planes (xyz inward unit normal, w offset) of the box a view-projection matrix maps
/// to clip space, depth -1..1.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes{w + x, w - x, w + y, w - y, w + z, w - z};
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-20f);
    return planes;
}

bool overlaps(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace

void Renderer::draw(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay) {
    const DriverAllocationScope driver;
    // A runtime made where an ended one was has the same address: its log tells them apart.
    if (runtime_ != &runtime || runtimeLog_.owner_before(runtime.services().log) ||
        runtime.services().log.owner_before(runtimeLog_)) {
        forgetRuntimeCaches();
        runtime_ = &runtime;
        runtimeLog_ = runtime.services().log;
        atlas_.setLog(runtime.services().log);
    }
    if (runtime.activeScene().id != sceneId_) {
        sceneId_ = runtime.activeScene().id;
        prepareScene(runtime);
    }
    stats_ = {};
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    bool cleared = false;
    bool gathered = false;
    for (const platform::Camera* camera : runtime.enabledCameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        if (!gathered) gatherItems(runtime);
        gathered = true;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        drawCamera(runtime, *camera, !cleared, size);
        cleared = true;
        ++stats_.cameras;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, size.x, size.y);
    if (!cleared) {
        const auto* visual = runtime.findModule<platform::VisualScene>();
        const platform::SceneSettings defaults;
        const platform::SceneSettings& s =
            visual && visual->settings() ? *visual->settings() : defaults;
        // The clear colour is written as it stands: encode it as the shaders do.
        const auto encode = [](float c) {
            c = std::clamp(c, 0.0f, 1.0f);
            return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
        };
        glClearColor(encode(s.skyColor.r), encode(s.skyColor.g), encode(s.skyColor.b), 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawInterface(runtime, size, overlay);
}

void Renderer::gatherItems(platform::Runtime& runtime) {
    items_.clear();
    const auto* visual = runtime.findModule<platform::VisualScene>();
    if (!visual) return;
    for (const MeshRenderer* r : visual->meshRenderers()) {
        if (!r->isActiveAndEnabled() || r->color.a <= 0.0f) continue;
        const GpuMesh& mesh = meshFor(runtime, *r);
        if (mesh.indexCount == 0) continue;
        SceneItem item;
        item.renderer = r;
        item.shape = r->shape == platform::MeshShape::Mesh
                         ? nullptr
                         : &shapes_[static_cast<std::size_t>(r->shape)];
        item.mesh = &mesh;
        item.texture = r->picture.empty() ? 0 : pictureFor(runtime, r->picture);
        const glm::mat4 model = r->transform().localToWorld();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        item.instance.model = model;
        for (int c = 0; c < 3; ++c) item.instance.normalMatrix[c] = glm::vec4(normalMatrix[c], 0);
        item.instance.color = r->color;
        item.centre = glm::vec3(model[3]);
        const float scale = std::max({glm::length(glm::vec3(model[0])),
                                      glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        item.radius = mesh.radius * scale;
        items_.push_back(item);
    }
}

const Renderer::GpuMesh& Renderer::detailed(const SceneItem& item, float units) const {
    if (!item.shape) return *item.mesh;
    int level = 0;
    while (level + 1 < item.shape->count &&
           units <= detailLimits_[static_cast<std::size_t>(level + 1)])
        ++level;
    return item.shape->levels[static_cast<std::size_t>(level)];
}

void Renderer::makeBatches(const std::vector<DrawItem>& items, std::vector<MeshBatch>& out) {
    for (const DrawItem& d : items) {
        MeshBatch* last = out.empty() ? nullptr : &out.back();
        const auto first = static_cast<GLint>(instances_.size());
        if (last && last->mesh == d.mesh && last->texture == d.texture &&
            last->features == d.features && last->first + last->count == first) {
            ++last->count;
            last->nearest = std::min(last->nearest, d.depth);
        } else {
            out.push_back({d.mesh, d.texture, d.features, first, 1, d.depth});
        }
        instances_.push_back(items_[d.item].instance);
    }
}

void Renderer::uploadInstances() {
    if (instances_.empty()) return;
    const std::size_t turn = instanceTurn_++ % instanceBuffers_.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[turn]);
    if (instances_.size() > instanceCapacity_[turn]) {
        instanceCapacity_[turn] = instances_.capacity();
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_[turn] * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                    instances_.data());
}

void Renderer::bindInstances(const GpuMesh& mesh, GLint first) {
    // The array buffer bound is the one uploadInstances wrote.
    glBindVertexArray(mesh.vao);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    const auto at = [base](std::size_t offset) {
        return reinterpret_cast<const void*>(base + offset);
    };
    constexpr GLsizei stride = sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceAttributes + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceAttributes + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normalMatrix) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(kInstanceAttributes + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, color)));
}

void Renderer::drawCamera(platform::Runtime& runtime, const platform::Camera& camera, bool clear,
                          glm::ivec2 size) {
    const auto* visual = runtime.findModule<platform::VisualScene>();
    const platform::SceneSettings defaults;
    const platform::SceneSettings& settings =
        visual && visual->settings() ? *visual->settings() : defaults;
    const platform::DirectionalLight* light = visual ? visual->mainLight() : nullptr;

    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 projection = camera.projectionMatrix();
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();

    FrameBlock f{};
    f.viewProjection = projection * view;
    f.cameraPosition = glm::vec4(eye, 1.0f);
    f.ambientColor = settings.ambientColor;
    f.fogColor = glm::vec4(glm::vec3(settings.fogColor), settings.fog ? 1.0f : 0.0f);
    f.fogRange = glm::vec4(settings.fogStart, settings.fogEnd, 1.0f / kShadowMapSize, 0.0f);
    f.screen = glm::vec4(size.x, size.y, 0.0f, 0.0f);
    const bool shadows = light && light->shadows;
    if (light) {
        const glm::vec3 travel = glm::normalize(light->transform().forward());
        f.lightDirection = glm::vec4(-travel, 1.0f);
        f.lightColor = glm::vec4(glm::vec3(light->color) * light->intensity, shadows ? 1.0f : 0.0f);
        if (shadows) {
            // The shadowed region: a sphere ahead of the camera holding what it sees within the
            // light's shadow distance. Its centre is snapped to whole texels of the map, so the
            // shadows' edges hold still as the camera moves.
            const float radius = std::max(light->shadowDistance, 1.0f) * 0.5f;
            const glm::vec3 up =
                std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), travel, up);
            glm::vec3 centre = glm::vec3(turn * glm::vec4(eye + forward * radius, 1.0f));
            const float texel = 2.0f * radius / kShadowMapSize;
            centre.x = std::floor(centre.x / texel) * texel;
            centre.y = std::floor(centre.y / texel) * texel;
            const glm::mat4 lightView =
                glm::translate(glm::mat4(1.0f),
                               -glm::vec3(centre.x, centre.y, centre.z - 3.0f * radius)) *
                turn;
            const glm::mat4 lightProjection =
                glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 6.0f * radius);
            f.lightViewProjection = lightProjection * lightView;
            f.fogRange.w = texel;
        }
    }
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof f, &f);

    // What this camera draws, and what casts into its shadow map.
    const std::array<glm::vec4, 6> view6 = frustumPlanes(f.viewProjection);
    const std::array<glm::vec4, 6> light6 = frustumPlanes(f.lightViewProjection);
    // Pixels per metre at one metre ahead, vertically.
    const float pixelsAtOneMetre = projection[1][1] * 0.5f * static_cast<float>(size.y);
    const float texel = f.fogRange.w;
    const unsigned fog = settings.fog ? kFogged : 0u;
    opaque_.clear();
    seeThrough_.clear();
    casters_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const SceneItem& item = items_[i];
        const MeshRenderer& r = *item.renderer;
        const bool seeThrough = r.seeThrough();
        if (shadows && !seeThrough && r.castShadows && item.radius >= texel &&
            overlaps(light6, item.centre, item.radius)) {
            const GpuMesh& mesh = detailed(item, item.radius / texel);
            casters_.push_back({static_cast<std::uint32_t>(i), &mesh, 0, 0u, 0.0f});
        }
        if (!overlaps(view6, item.centre, item.radius)) {
            ++stats_.culled;
            continue;
        }
        const float depth = glm::dot(item.centre - eye, forward);
        const float pixels = depth > item.radius ? item.radius * pixelsAtOneMetre / depth
                                                 : std::numeric_limits<float>::max();
        const unsigned features = (item.texture ? kTextured : 0u) |
                                  (shadows && r.receiveShadows ? kShadowed : 0u) | fog;
        (seeThrough ? seeThrough_ : opaque_)
            .push_back({static_cast<std::uint32_t>(i), &detailed(item, pixels), item.texture,
                        features, depth});
    }
    // Opaque: grouped by what a batch shares, front to back within a group; the groups nearest
    // first. See-through: back to front, strictly.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.features != b.features) return a.features < b.features;
        if (a.mesh != b.mesh) return std::less<>()(a.mesh, b.mesh);
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.depth < b.depth;
    });
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    std::sort(casters_.begin(), casters_.end(), [](const DrawItem& a, const DrawItem& b) {
        return std::less<>()(a.mesh, b.mesh);
    });
    instances_.clear();
    opaqueBatches_.clear();
    seeThroughBatches_.clear();
    casterBatches_.clear();
    makeBatches(opaque_, opaqueBatches_);
    makeBatches(seeThrough_, seeThroughBatches_);
    makeBatches(casters_, casterBatches_);
    std::sort(opaqueBatches_.begin(), opaqueBatches_.end(),
              [](const MeshBatch& a, const MeshBatch& b) { return a.nearest < b.nearest; });
    uploadInstances();
    stats_.opaque += static_cast<int>(opaque_.size());
    stats_.seeThrough += static_cast<int>(seeThrough_.size());
    stats_.shadowCasters += static_cast<int>(casters_.size());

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
    if (shadows) {
        drawShadowMap();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }

    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    if (clear) {
        const auto encode = [](float c) {
            c = std::clamp(c, 0.0f, 1.0f);
            return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
        };
        glClearColor(encode(settings.skyColor.r), encode(settings.skyColor.g),
                     encode(settings.skyColor.b), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glActiveTexture(GL_TEXTURE0 + kTextureShadow);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    drawBatches(opaqueBatches_);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(seeThroughBatches_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::drawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadow_.id);
    // Depth pushed away from the light by a slope-scaled offset: surfaces do not shadow
    // themselves (acne). A closed shape's faces turned from the light lie behind its faces
    // turned to it and change nothing in the map; planes and meshes are drawn from both sides,
    // so thin plates cast too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    bool culling = true;
    for (const MeshBatch& b : casterBatches_) {
        if (b.mesh->closed != culling) {
            culling = b.mesh->closed;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        bindInstances(*b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                b.count);
        ++stats_.meshDraws;
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawBatches(const std::vector<MeshBatch>& batches) {
    unsigned program = kSceneVariants;
    GLuint texture = 0;
    for (const MeshBatch& b : batches) {
        if (b.features != program) {
            program = b.features;
            glUseProgram(scene_[program].id);
        }
        if (b.texture && b.texture != texture) {
            texture = b.texture;
            glActiveTexture(GL_TEXTURE0 + kTexturePicture);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        bindInstances(*b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                b.count);
        ++stats_.meshDraws;
    }
}

// The interface batch -----------------------------------------------------------------------------

void Renderer::drawInterface(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay) {
    // Roots of the loaded scenes in load order, then the enabled layers in their trees.
    roots_.clear();
    for (const platform::Scene* scene : {&runtime.survivorScene(), &runtime.activeScene()})
        if (scene->loaded && scene->playing)
            for (const SceneObject* r : scene->roots) roots_.push_back(r);
    for (std::size_t i = 1; i < roots_.size(); ++i)  // insertion sort: stable, no buffer
        for (std::size_t k = i; k > 0 && roots_[k]->serial() < roots_[k - 1]->serial(); --k)
            std::swap(roots_[k], roots_[k - 1]);
    layers_.clear();
    for (const SceneObject* r : roots_)
        r->forEachInTree(false, [&](SceneObject& o) {
            for (const auto& c : o.components())
                if (auto* layer = dynamic_cast<const platform::InterfaceLayer*>(c.get());
                    layer && layer->isActiveAndEnabled()) {
                    layers_.push_back(layer);
                    break;
                }
        });
    // Ascending draw order (a higher order covers a lower one); equal orders keep scene order.
    for (std::size_t i = 1; i < layers_.size(); ++i)
        for (std::size_t k = i; k > 0 && layers_[k]->drawOrder() < layers_[k - 1]->drawOrder(); --k)
            std::swap(layers_[k], layers_[k - 1]);

    quads_.clear();
    batches_.clear();
    for (const platform::InterfaceLayer* layer : layers_)
        emitElement(runtime, layer->object(), layer->object(), false, layer->scaleFactor());
    if (overlay) emitOverlay(runtime, *overlay);
    uploadAtlas();
    stats_.quads = static_cast<int>(quads_.size() / 6);
    stats_.batches = static_cast<int>(batches_.size());
    if (quads_.empty()) return;

    const glm::vec4 screen(size.x, size.y, 0.0f, 0.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, offsetof(FrameBlock, screen), sizeof screen, &screen);

    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    if (quads_.size() > quadCapacity_) {
        quadCapacity_ = quads_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads_.size() * sizeof(QuadVertex)),
                    quads_.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(interface_.id);
    glActiveTexture(GL_TEXTURE0 + kTextureAtlas);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glActiveTexture(GL_TEXTURE0 + kTexturePicture);
    for (const Batch& b : batches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::emitOverlay(platform::Runtime& runtime, const Overlay& overlay) {
    for (const OverlayItem& item : overlay) {
        if (item.kind == OverlayItem::Kind::Box) {
            emitQuad(item.rect.min, item.rect.max(), {0, 0}, {1, 1}, item.color, 0.0f, 0);
            continue;
        }
        if (item.text.empty()) continue;
        TextStyle style;
        style.font = fontFor(runtime, "");
        style.pixelSize = std::clamp(item.pixelSize, 1, 512);
        style.bold = item.bold;
        style.alignment = item.alignment;
        if (!item.wrap) style.horizontal = platform::HorizontalOverflow::Overflow;
        glyphQuads_.clear();
        (void)textLayout_.layout(atlas_, item.text, style, item.rect, glyphQuads_);
        for (const GlyphQuad& q : glyphQuads_)
            emitQuad(q.min, q.max, q.uvMin, q.uvMax, item.color, 2.0f, 0);
    }
}

void Renderer::uploadAtlas() {
    if (atlas_.dirtyEnd() <= atlas_.dirtyBegin()) return;
    glActiveTexture(GL_TEXTURE0 + kTextureAtlas);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const int begin = atlas_.dirtyBegin();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, begin, GlyphAtlas::kAtlasSize, atlas_.dirtyEnd() - begin,
                    GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.pixels() + static_cast<std::size_t>(begin) * GlyphAtlas::kAtlasSize);
    atlas_.markUploaded();
}

void Renderer::emitElement(platform::Runtime& runtime, const SceneObject& o,
                           const SceneObject& layerRoot, bool greyed, float scale) {
    if (!o.activeInHierarchy()) return;
    const platform::Outline* outline = nullptr;
    for (const auto& c : o.components()) {
        // A layer nested in this one is drawn in its own right, in its own order.
        if (&o != &layerRoot && dynamic_cast<const platform::InterfaceLayer*>(c.get())) return;
        if (auto* s = dynamic_cast<const platform::Selectable*>(c.get()); s && s->looksDisabled())
            greyed = true;
        if (auto* ol = dynamic_cast<const platform::Outline*>(c.get());
            ol && ol->isActiveAndEnabled())
            outline = ol;
    }
    if (const auto rect = platform::screenRectOf(o)) {
        if (outline) {
            const glm::vec2 shift(outline->offset.x * scale, -outline->offset.y * scale);
            emitGraphics(runtime, o, *rect, shift, &outline->color, greyed, scale);
        }
        emitGraphics(runtime, o, *rect, glm::vec2(0.0f), nullptr, greyed, scale);
    }
    for (const SceneObject* child : o.children())
        emitElement(runtime, *child, layerRoot, greyed, scale);
}

/// The object's images and texts; with `outlineColor`, their silhouettes in that colour instead.
void Renderer::emitGraphics(platform::Runtime& runtime, const SceneObject& o,
                            const platform::Rect& rect, glm::vec2 shift,
                            const glm::vec4* outlineColor, bool greyed, float scale) {
    const glm::vec4* tint = greyed ? &kGreyTint : nullptr;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const platform::Image*>(c.get())) {
            const glm::vec4 color = multiply(outlineColor ? *outlineColor : image->color, tint);
            const GLuint picture = image->hasPicture() ? pictureFor(runtime, image->picture) : 0;
            // An outline of a picture is a plain silhouette of its rectangle.
            const bool textured = picture != 0 && !outlineColor;
            emitQuad(rect.min + shift, rect.max() + shift, {0, 0}, {1, 1}, color,
                     textured ? 1.0f : 0.0f, textured ? picture : 0);
        } else if (auto* label = dynamic_cast<const platform::TextLabel*>(c.get())) {
            if (label->text.empty()) continue;
            TextStyle style;
            style.font = fontFor(runtime, label->font);
            style.pixelSize =
                std::clamp(static_cast<int>(std::lround(label->fontSize * scale)), 1, 512);
            style.bold = label->bold;
            style.alignment = label->alignment;
            style.horizontal = label->horizontalOverflow;
            style.vertical = label->verticalOverflow;
            glyphQuads_.clear();
            platform::Rect box = rect;
            box.min += shift;
            (void)textLayout_.layout(atlas_, label->text, style, box, glyphQuads_);
            const glm::vec4 color = multiply(outlineColor ? *outlineColor : label->color, tint);
            for (const GlyphQuad& q : glyphQuads_)
                emitQuad(q.min, q.max, q.uvMin, q.uvMax, color, 2.0f, 0);
        }
    }
}

void Renderer::emitQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                        glm::vec4 color, float mode, GLuint texture) {
    if (color.a <= 0.0f) return;
    // Plain and glyph quads sample no picture: they join whatever batch is open.
    if (batches_.empty() ||
        (texture != 0 && batches_.back().texture != texture && batches_.back().texture != 0)) {
        batches_.push_back({static_cast<GLint>(quads_.size()), 0, texture});
    } else if (texture != 0) {
        batches_.back().texture = texture;
    }
    const QuadVertex v[4] = {
        {min.x, min.y, uvMin.x, uvMin.y, color.r, color.g, color.b, color.a, mode},
        {max.x, min.y, uvMax.x, uvMin.y, color.r, color.g, color.b, color.a, mode},
        {max.x, max.y, uvMax.x, uvMax.y, color.r, color.g, color.b, color.a, mode},
        {min.x, max.y, uvMin.x, uvMax.y, color.r, color.g, color.b, color.a, mode},
    };
    quads_.insert(quads_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    batches_.back().count += 6;
}

RgbaImage Renderer::readPixels(glm::ivec2 size) {
    RgbaImage image{size.x, size.y, {}};
    image.pixels.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    flipRows(image);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;  // opaque, as shown
    return image;
}

}  // namespace render
