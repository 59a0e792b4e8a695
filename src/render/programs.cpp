/*
 * Builds one GL program per scene variant, plus the shadow and interface programs, from generated
 * GLSL. make() sends each through link(), which compiles both stages and then sets the block
 * binding and texture units once, so drawing need not. A failed compile or link throws with the
 * driver's log.
 */
#include "render/programs.hpp"

#include <stdexcept>
#include <string>

namespace render {

namespace {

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
    GLuint fs = 0;
    // No destructor deletes the vertex shader, so a failed fragment compile must do it before the
    // error goes on.
    try {
        fs = compile(GL_FRAGMENT_SHADER,
                     shaderSource(target, kind, ShaderStage::Fragment, features),
                     (name + " fragment").c_str());
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Still attached, the shaders are only marked for deletion and go with the program, so the
    // failure path below deletes just p.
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
    // glUniform1i writes to the program in use, hence glUseProgram above; a sampler the linked
    // program does not use has location -1 and is skipped.
    const auto sampler = [p](const char* n, int unit) {
        if (const GLint at = glGetUniformLocation(p, n); at >= 0) glUniform1i(at, unit);
    };
    sampler("uPicture", kTexturePicture);
    sampler("uShadowMap", kTextureShadow);
    sampler("uAtlas", kTextureAtlas);
    return p;
}

}  // namespace

Programs::~Programs() {
    release();
}

void Programs::make() {
    if (made_) return;
    try {
        // The index is the bit set itself: 5 is kTextured | kFogged.
        for (unsigned features = 0; features < kSceneVariants; ++features)
            scene_[features] = link(target_, ProgramKind::Scene, features);
        shadow_ = link(target_, ProgramKind::Shadow, 0);
        interface_ = link(target_, ProgramKind::Interface, 0);
    } catch (...) {
        // release() returns at once while made_ is false. A failure at variant 3 leaves scene_[0]
        // to scene_[2] to delete; the zero entries are skipped.
        made_ = true;  // what was linked before the failure is deleted
        release();
        throw;
    }
    made_ = true;
}

void Programs::release() {
    if (!made_) return;
    for (GLuint& p : scene_)
        if (p) glDeleteProgram(p);
    if (shadow_) glDeleteProgram(shadow_);
    if (interface_) glDeleteProgram(interface_);
    forget();
}

void Programs::forget() {
    scene_.fill(0);
    shadow_ = interface_ = 0;
    made_ = false;
}

}  // namespace render
