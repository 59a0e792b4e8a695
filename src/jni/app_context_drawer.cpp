/*
 * Turns the session's draw call into a render in whatever EGL context is current on the calling
 * thread, and leaves the frame undrawn when that context is absent or refused. drawFrame compares
 * it with the one remembered from earlier frames to decide whether the renderer must be made, told
 * that its GL objects are gone, or simply used. A refused context is skipped while the mark
 * stands; surfaceCreated and release clear it.
 */
#include "jni/app_context_drawer.hpp"

#include <string>

#include "jni/current_egl.hpp"
#include "platform/scene/runtime.hpp"
#include "render/gl.hpp"
#include "render/renderer.hpp"

namespace jni {

namespace {

/// Why the renderer cannot draw in the context current now, or empty when it can: the GL ES 3.0
/// path of the shaders needs an OpenGL ES context of version 3.0 or later.
std::string unusableContext() {
    if (epoxy_is_desktop_gl())
        return "the GL context current on the game thread is desktop OpenGL, not OpenGL ES 3.0";
    // epoxy gives ten times the major version plus the minor: 2.0 reads as 20 and is refused, 3.1
    // reads as 31 and passes.
    const int version = epoxy_gl_version();
    if (version < 30)
        return "the GL context current on the game thread is OpenGL ES " +
               std::to_string(version / 10) + "." + std::to_string(version % 10) +
               ", not 3.0 or later";
    return {};
}

}  // namespace

AppContextDrawer::AppContextDrawer() = default;

AppContextDrawer::~AppContextDrawer() {
    release();
}

void AppContextDrawer::drawFrame(platform::Runtime& runtime, glm::ivec2 screen) {
    void* context = currentEglContext();
    if (!context) {
        if (!toldNoContext_) runtime.log().info(kNoContextLine);
        toldNoContext_ = true;
        return;
    }
    toldNoContext_ = false;
    if (context == refused_) return;
    if (renderer_ && context != context_) renderer_->contextLost();
    context_ = context;
    if (!renderer_) {
        std::string why = unusableContext();
        if (why.empty()) {
            try {
                renderer_ = std::make_unique<render::Renderer>(render::ShaderTarget::Es30);
            } catch (const std::exception& e) {
                why = std::string("the renderer cannot be made in the app's GL context: ") +
                      e.what();
            }
        }
        if (!why.empty()) {
            runtime.log().error("GameBridge.frame: " + why + "; frames run without drawing");
            refused_ = context;
            return;
        }
    }
    renderer_->draw(runtime, screen);
}

void AppContextDrawer::surfaceCreated() {
    if (renderer_) renderer_->contextLost();
    context_ = currentEglContext();
    refused_ = nullptr;  // a new context: it is tried afresh
    toldNoContext_ = false;
}

void AppContextDrawer::release() {
    // GL names are plain integers that another context may use too, so deleting them there would
    // hit foreign objects. They must be forgotten before reset() runs the destructor.
    if (renderer_ && currentEglContext() != context_) renderer_->contextLost();
    renderer_.reset();
    context_ = nullptr;
    refused_ = nullptr;
}

}  // namespace jni
