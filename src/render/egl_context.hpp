#pragma once
// A GL context of its own, with no display and no window: EGL on Mesa's surfaceless platform
// (or the default display where that is missing), current on the thread that made it. For
// pictures of headless runs (scenario screenshots, --screenshot where no window exists) and for
// the phone library's tests. The framebuffer to draw into is the caller's (OffscreenTarget).

#include <string>

#include "render/shader_sources.hpp"

namespace render {

class EglContext {
public:
    /// A context for `target`: OpenGL 3.3 core, or OpenGL ES 3.0. Throws std::runtime_error
    /// naming the EGL step that failed (and its error code).
    explicit EglContext(ShaderTarget target);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Makes it current on the calling thread; throws std::runtime_error when EGL refuses.
    void makeCurrent();
    /// Leaves no context current on the calling thread.
    static void releaseCurrent();
    [[nodiscard]] ShaderTarget target() const { return target_; }

private:
    ShaderTarget target_;
    void* display_ = nullptr;  ///< EGLDisplay
    void* context_ = nullptr;  ///< EGLContext
    void* surface_ = nullptr;  ///< EGLSurface: a 1 x 1 pbuffer where surfaceless is missing
};

}  // namespace render
