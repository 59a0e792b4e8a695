// The test helper behind cargo.bridge.EglTestContext (JVM tests only): plays the app's side of
// the GL context as a phone's GLSurfaceView does. It makes an OpenGL ES 3.0 context current on
// the calling thread through EGL with no display (Mesa's surfaceless platform, software driver),
// with a pbuffer of the screen's size as the default framebuffer the game draws into; it reads
// that framebuffer back and reads and writes PNG files. Nothing of the game is linked here.

#include <jni.h>

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The EGL objects behind one Java handle. It has no destructor, so freeing the struct releases
// none of them: the failure paths of make and the destroy function have to do that themselves.
struct TestContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

// Only marks the exception as pending in the JVM; the native code runs on, so each caller returns
// straight after it. If the class lookup fails, the exception that FindClass raised is left
// pending instead.
void throwRuntime(JNIEnv* env, const std::string& what) {
    if (jclass type = env->FindClass("java/lang/RuntimeException")) {
        env->ThrowNew(type, what.c_str());
        env->DeleteLocalRef(type);
    }
}

// Has to run before any other EGL call, since eglGetError reports on the latest call of this
// thread and then resets. A bad display, for instance, gives "0x3008".
std::string eglFailure(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("EglTestContext: ") + step + " failed (EGL error " + code + ")";
}

EGLDisplay surfacelessDisplay() {
    // With no display, the query asks for the client extensions, those usable before a display
    // exists. It returns null where EGL does not support that query, hence the check before
    // strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                        nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

/// A path handed over as UTF-8 bytes (the test's own encoding of its file names).
std::string pathOf(JNIEnv* env, jbyteArray bytes) {
    // The array carries no terminating zero; the string supplies it when callers take c_str().
    std::string path(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(path.size()),
                            reinterpret_cast<jbyte*>(path.data()));
    return path;
}

}  // namespace

extern "C" {

// Returns the handle that the other functions take, or 0 with a RuntimeException pending. On
// success the new context is current on the calling thread, and the caller owns the handle until
// it passes it to destroy.
JNIEXPORT jlong JNICALL Java_cargo_bridge_EglTestContext_make(JNIEnv* env, jclass, jint width,
                                                               jint height) {
    auto c = std::make_unique<TestContext>();
    c->display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (c->display == EGL_NO_DISPLAY || !eglInitialize(c->display, &major, &minor)) {
        throwRuntime(env, eglFailure("eglInitialize"));
        return 0;
    }
    // The bound API is state of the thread, and it decides which kind of context eglCreateContext
    // makes below.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        throwRuntime(env, eglFailure("eglBindAPI"));
        return 0;
    }
    // Colour and depth sizes are minimums to EGL, so a configuration with 10 bits of red or 32 of
    // depth can be returned too. The loop below narrows the list to exact sizes.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                       EGL_NONE};
    // The configuration an app asks its view for (8 bits a channel, a 24-bit depth buffer, no
    // multisampling), exactly: EGL's own order puts deeper colour and depth first.
    EGLConfig configs[64];
    EGLint found = 0;
    if (!eglChooseConfig(c->display, configAttributes, configs, 64, &found) || found < 1) {
        throwRuntime(env, eglFailure("eglChooseConfig"));
        return 0;
    }
    // Null doubles as "none found yet": the loop ends at the first exact match, which keeps EGL's
    // order among equals.
    EGLConfig config = nullptr;
    for (EGLint i = 0; i < found && !config; ++i) {
        const auto value = [&](EGLint attribute) {
            // A failed query leaves -1, which equals none of the wanted values (8, 24 or 0), so
            // that configuration is passed over.
            EGLint v = -1;
            eglGetConfigAttrib(c->display, configs[i], attribute, &v);
            return v;
        };
        if (value(EGL_RED_SIZE) == 8 && value(EGL_GREEN_SIZE) == 8 && value(EGL_BLUE_SIZE) == 8 &&
            value(EGL_ALPHA_SIZE) == 8 && value(EGL_DEPTH_SIZE) == 24 && value(EGL_SAMPLES) == 0)
            config = configs[i];
    }
    if (!config) {
        throwRuntime(env, "EglTestContext: no EGL configuration of RGBA 8888 with a 24-bit depth "
                          "buffer and no multisampling");
        return 0;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION,
                                        0, EGL_NONE};
    c->context = eglCreateContext(c->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c->context == EGL_NO_CONTEXT) {
        throwRuntime(env, eglFailure("eglCreateContext"));
        return 0;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    c->surface = eglCreatePbufferSurface(c->display, config, surfaceAttributes);
    if (c->surface == EGL_NO_SURFACE) {
        // The message is built before the clean-up, because eglDestroyContext would replace the
        // error code it reports.
        const std::string why = eglFailure("eglCreatePbufferSurface");
        eglDestroyContext(c->display, c->context);
        throwRuntime(env, why);
        return 0;
    }
    // One pbuffer serves for both drawing and reading, so readPixels gets back what was drawn to
    // the default framebuffer.
    if (!eglMakeCurrent(c->display, c->surface, c->surface, c->context)) {
        const std::string why = eglFailure("eglMakeCurrent");
        eglDestroySurface(c->display, c->surface);
        eglDestroyContext(c->display, c->context);
        throwRuntime(env, why);
        return 0;
    }
    // Ownership leaves the unique_ptr here, once nothing can fail any more; the pointer travels
    // through Java as a jlong.
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(c.release()));
}

JNIEXPORT void JNICALL Java_cargo_bridge_EglTestContext_destroy(JNIEnv*, jclass, jlong handle) {
    // Takes ownership back, so the struct is freed on return and the handle must not be used
    // again. A handle of 0 does nothing.
    std::unique_ptr<TestContext> c(reinterpret_cast<TestContext*>(static_cast<std::intptr_t>(handle)));
    if (!c) return;
    // EGL puts off destroying a context or surface while it is current, so both are released from
    // this thread first. A different context that is current here stays so.
    if (eglGetCurrentContext() == c->context)
        eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(c->display, c->surface);
    eglDestroyContext(c->display, c->context);
}

JNIEXPORT jboolean JNICALL Java_cargo_bridge_EglTestContext_isCurrent(JNIEnv*, jclass,
                                                                       jlong handle) {
    const auto* c = reinterpret_cast<const TestContext*>(static_cast<std::intptr_t>(handle));
    // Both the context and its draw surface must match, on the calling thread; a handle of 0 gives
    // false.
    return c && eglGetCurrentContext() == c->context &&
                   eglGetCurrentSurface(EGL_DRAW) == c->surface
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_cargo_bridge_EglTestContext_anyCurrent(JNIEnv*, jclass) {
    return eglGetCurrentContext() != EGL_NO_CONTEXT ? JNI_TRUE : JNI_FALSE;
}

/// The default framebuffer of the current context, `width` x `height`, RGBA, top row first,
/// made opaque (as shown on a screen).
JNIEXPORT jbyteArray JNICALL Java_cargo_bridge_EglTestContext_readPixels(JNIEnv* env, jclass,
                                                                          jint width,
                                                                          jint height) {
    // Bytes in one row without padding: 320 pixels make 1280. The flip below relies on rows lying
    // back to back.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With a pack alignment of 8, a row of 3 pixels (12 bytes) would be padded to 16 and overrun
    // the buffer; 1 rules out padding whatever was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL returns the bottom row first, so rows are copied in reverse: with a height of 180,
    // output row 0 comes from row 179.
    std::vector<unsigned char> flipped(pixels.size());
    for (jint y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    jbyteArray out = env->NewByteArray(static_cast<jsize>(flipped.size()));
    if (out)
        env->SetByteArrayRegion(out, 0, static_cast<jsize>(flipped.size()),
                                reinterpret_cast<const jbyte*>(flipped.data()));
    return out;
}

JNIEXPORT jboolean JNICALL Java_cargo_bridge_EglTestContext_writePng(JNIEnv* env, jclass,
                                                                      jbyteArray path,
                                                                      jbyteArray rgba, jint width,
                                                                      jint height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(env->GetArrayLength(rgba)));
    // The array must hold exactly width x height x 4 bytes, 230400 for 320 x 180, as the encoder
    // reads that many. Otherwise nothing is written and the result is false.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return JNI_FALSE;
    env->GetByteArrayRegion(rgba, 0, static_cast<jsize>(pixels.size()),
                            reinterpret_cast<jbyte*>(pixels.data()));
    return stbi_write_png(pathOf(env, path).c_str(), width, height, 4, pixels.data(), width * 4)
               ? JNI_TRUE
               : JNI_FALSE;
}

/// A PNG file as RGBA, top row first; its size in size[0], size[1]. Null when unreadable.
JNIEXPORT jbyteArray JNICALL Java_cargo_bridge_EglTestContext_readPng(JNIEnv* env, jclass,
                                                                       jbyteArray path,
                                                                       jintArray size) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes the decoder deliver RGBA whatever the file holds, while `channels`
    // receives the file's own count. The size below is therefore computed with 4, not `channels`.
    unsigned char* data = stbi_load(pathOf(env, path).c_str(), &width, &height, &channels, 4);
    if (!data) return nullptr;
    const jint dims[2] = {width, height};
    // Reached only after a successful decode, so `size` keeps its old contents when the file is
    // unreadable. It needs room for two ints.
    env->SetIntArrayRegion(size, 0, 2, dims);
    const auto bytes = static_cast<jsize>(static_cast<std::size_t>(width) * height * 4);
    jbyteArray out = env->NewByteArray(bytes);
    if (out) env->SetByteArrayRegion(out, 0, bytes, reinterpret_cast<const jbyte*>(data));
    // The decoder's buffer is freed even if the Java array could not be allocated; in that case
    // null is returned with the JVM's OutOfMemoryError pending.
    stbi_image_free(data);
    return out;
}

}  // extern "C"
