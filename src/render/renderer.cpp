// Sections: programs and GPU objects · caches (meshes, pictures, fonts, scene preparation) ·
// the 3D passes · the interface batch.

#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

GLuint link(ShaderTarget target, ProgramKind kind) {
    const std::string name(programName(kind));
    const GLuint vs = compile(GL_VERTEX_SHADER, shaderSource(target, kind, ShaderStage::Vertex),
                              (name + " vertex").c_str());
    const GLuint fs = compile(GL_FRAGMENT_SHADER, shaderSource(target, kind, ShaderStage::Fragment),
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
    const auto program = [this](ProgramKind kind, Program& p) {
        p.id = link(target_, kind);
        p.model = glGetUniformLocation(p.id, "uModel");
        p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
        p.color = glGetUniformLocation(p.id, "uColor");
        p.flags = glGetUniformLocation(p.id, "uFlags");
    };
    program(ProgramKind::Scene, scene_);
    program(ProgramKind::Shadow, shadow_);
    program(ProgramKind::Interface, interface_);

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

    for (int s = 0; s < 4; ++s)
        shapes_[static_cast<std::size_t>(s)] =
            upload(shapeMesh(static_cast<platform::MeshShape>(s)));
    opaque_.reserve(256);
    seeThrough_.reserve(64);
    roots_.reserve(64);
    layers_.reserve(16);
    quads_.reserve(quadCapacity_);
    batches_.reserve(64);
    glyphQuads_.reserve(1024);
}

Renderer::~Renderer() {
    forgetRuntimeCaches();
    for (GpuMesh& m : shapes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteBuffers(1, &frameBuffer_);
    glDeleteProgram(scene_.id);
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
    sceneId_ = 0;
}

const Renderer::GpuMesh& Renderer::meshFor(platform::Runtime& runtime, const MeshRenderer& r) {
    if (r.shape != platform::MeshShape::Mesh) return shapes_[static_cast<std::size_t>(r.shape)];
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

void Renderer::draw(platform::Runtime& runtime, glm::ivec2 size, const Overlay* overlay) {
    const DriverAllocationScope driver;
    if (runtime_ != &runtime) {
        forgetRuntimeCaches();
        runtime_ = &runtime;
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
    for (const platform::Camera* camera : platform::Camera::enabledCameras()) {
        if (&camera->runtime() != &runtime || !camera->isActiveAndEnabled()) continue;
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

    opaque_.clear();
    seeThrough_.clear();
    if (visual)
        for (const MeshRenderer* r : visual->meshRenderers()) {
            if (!r->isActiveAndEnabled() || r->color.a <= 0.0f) continue;
            const GpuMesh& mesh = meshFor(runtime, *r);
            if (mesh.indexCount == 0) continue;
            const GLuint texture = r->picture.empty() ? 0 : pictureFor(runtime, r->picture);
            const glm::mat4 model = r->transform().localToWorld();
            const float depth = glm::dot(glm::vec3(model[3]) - eye, forward);
            (r->seeThrough() ? seeThrough_ : opaque_).push_back({r, &mesh, texture, model, depth});
        }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    stats_.opaque += static_cast<int>(opaque_.size());
    stats_.seeThrough += static_cast<int>(seeThrough_.size());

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
        drawShadowMap(*light, f.lightViewProjection);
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
    glUseProgram(scene_.id);
    glActiveTexture(GL_TEXTURE0 + kTextureShadow);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    drawItems(opaque_);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(seeThrough_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawShadowMap(const platform::DirectionalLight& light,
                             const glm::mat4& lightViewProjection) {
    (void)light;
    (void)lightViewProjection;  // in the uniform block already
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadow_.id);
    // Depth pushed away from the light by a slope-scaled offset: surfaces do not shadow
    // themselves (acne); both faces are drawn so thin plates cast too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
    for (const DrawItem& item : opaque_) {
        if (!item.renderer->castShadows) continue;
        glUniformMatrix4fv(shadow_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.shadowCasters;
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawItems(const std::vector<DrawItem>& items) {
    for (const DrawItem& item : items) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(scene_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(scene_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(scene_.color, 1, glm::value_ptr(item.renderer->color));
        int flags = item.renderer->receiveShadows ? 2 : 0;
        if (item.texture) {
            flags |= 1;
            glActiveTexture(GL_TEXTURE0 + kTexturePicture);
            glBindTexture(GL_TEXTURE_2D, item.texture);
        }
        glUniform1i(scene_.flags, flags);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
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
