/*
 * Opens an EGL display, creates a desktop GL or GLES context on it without a window, and makes
 * that context current on the calling thread. The display's surfaceless support settles both the
 * configuration asked for and whether a tiny pbuffer takes the place of a window. When a step
 * after initialisation fails, the constructor undoes the earlier ones itself, since C++ runs no
 * destructor for a half-built object. Current contexts are per-thread state in EGL, so
 * makeCurrent() and releaseCurrent() act on the calling thread alone.
 */
#include "render/egl_context.hpp"

#include <epoxy/egl.h>

#include <cstring>
#include <stdexcept>

namespace render {

namespace {

[[noreturn]] void fail(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    throw std::runtime_error(std::string("EGL: ") + step + " failed (error " + code + ")");
}

// Matches whole names in a space-separated list: a hit counts only between spaces or the ends of
// the list, so a longer name that merely starts with `name` is passed over. A null list holds
// nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

/// Mesa's surfaceless platform needs no display server; elsewhere (a phone) the default display.
EGLDisplay openDisplay() {
    // Asked without a display, EGL lists its client extensions, or gives null where it has none to
    // list; hasExtension() takes that null as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
        hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        // This entry point belongs to EGL_EXT_platform_base, hence the check for both extensions.
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                                nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglContext::EglContext(ShaderTarget target) : target_(target) {
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) fail("eglGetDisplay");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) fail("eglInitialize");
    display_ = display;
    const bool es = target == ShaderTarget::Es30;
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        eglTerminate(display);
        fail(es ? "eglBindAPI(OpenGL ES)" : "eglBindAPI(OpenGL)");
    }
    const bool surfaceless =
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // The surface type must be given even when it is 0: left out, EGL asks for window support by
    // default, which a configuration without a display may lack.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // EGL can report success and still match nothing, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        eglTerminate(display);
        fail("eglChooseConfig");
    }
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                   EGL_NONE};
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3,
                                        EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context =
        eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        fail("eglCreateContext");
    }
    context_ = context;
    if (!surfaceless) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbuffer);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            eglTerminate(display);
            fail("eglCreatePbufferSurface");
        }
        surface_ = surface;
    }
    try {
        makeCurrent();
    } catch (...) {
        // surface_ is null on a surfaceless display, where there is nothing to destroy.
        if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
        eglDestroyContext(display, context);
        eglTerminate(display);
        throw;
    }
}

EglContext::~EglContext() {
    auto* display = static_cast<EGLDisplay>(display_);
    // A context still current on this thread would only be marked for deletion, so it is released
    // first.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    // The display is shared by every context of the process: it stays initialised.
}

void EglContext::makeCurrent() {
    // The API binding is per thread, so it is set again here for a thread other than the one that
    // built the context.
    const auto surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    if (!eglBindAPI(target_ == ShaderTarget::Es30 ? EGL_OPENGL_ES_API : EGL_OPENGL_API) ||
        !eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface,
                        static_cast<EGLContext>(context_)))
        fail("eglMakeCurrent");
}

// Needs no EglContext object: the display comes from whatever is current on this thread, and with
// nothing current the call does nothing.
void EglContext::releaseCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace render
