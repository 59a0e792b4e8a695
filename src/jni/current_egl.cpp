#include "jni/current_egl.hpp"

#include <dlfcn.h>

namespace jni {

namespace {

// EGL's types as its header defines them, so that this file needs no EGL header or library at
// build time: a phone has libEGL.so, a server may have none.
using EGLBoolean = unsigned int;
using EGLenum = unsigned int;
using EGLint = int;
constexpr EGLint kDraw = 0x3059;  // EGL_DRAW
constexpr EGLint kRead = 0x305A;  // EGL_READ

struct EglLibrary {
    void* (*getCurrentContext)() = nullptr;
    void* (*getCurrentDisplay)() = nullptr;
    void* (*getCurrentSurface)(EGLint) = nullptr;
    EGLBoolean (*makeCurrent)(void*, void*, void*, void*) = nullptr;
    EGLenum (*queryApi)() = nullptr;
    EGLBoolean (*bindApi)(EGLenum) = nullptr;

    EglLibrary() {
        void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) library = dlopen("libEGL.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        // Kept open for the life of the process, as the GL loader keeps it.
        getCurrentContext = reinterpret_cast<void* (*)()>(dlsym(library, "eglGetCurrentContext"));
        getCurrentDisplay = reinterpret_cast<void* (*)()>(dlsym(library, "eglGetCurrentDisplay"));
        getCurrentSurface =
            reinterpret_cast<void* (*)(EGLint)>(dlsym(library, "eglGetCurrentSurface"));
        makeCurrent = reinterpret_cast<EGLBoolean (*)(void*, void*, void*, void*)>(
            dlsym(library, "eglMakeCurrent"));
        queryApi = reinterpret_cast<EGLenum (*)()>(dlsym(library, "eglQueryAPI"));
        bindApi = reinterpret_cast<EGLBoolean (*)(EGLenum)>(dlsym(library, "eglBindAPI"));
    }

    [[nodiscard]] bool usable() const {
        return getCurrentContext && getCurrentDisplay && getCurrentSurface && makeCurrent &&
               queryApi && bindApi;
    }
};

const EglLibrary& egl() {
    static const EglLibrary library;
    return library;
}

}  // namespace

void* currentEglContext() {
    const EglLibrary& l = egl();
    return l.usable() ? l.getCurrentContext() : nullptr;
}

EglCurrent saveEgl() {
    const EglLibrary& l = egl();
    EglCurrent saved;
    if (!l.usable()) return saved;
    saved.api = l.queryApi();
    saved.context = l.getCurrentContext();
    saved.display = l.getCurrentDisplay();
    saved.draw = l.getCurrentSurface(kDraw);
    saved.read = l.getCurrentSurface(kRead);
    return saved;
}

void restoreEgl(const EglCurrent& saved) {
    const EglLibrary& l = egl();
    if (!l.usable()) return;
    if (saved.api) (void)l.bindApi(saved.api);
    if (saved.context) {
        (void)l.makeCurrent(saved.display, saved.draw, saved.read, saved.context);
        return;
    }
    // Nothing was current: leave nothing current (of the bound API).
    if (void* display = l.getCurrentDisplay())
        (void)l.makeCurrent(display, nullptr, nullptr, nullptr);
}

}  // namespace jni
