#pragma once
// The EGL state of the calling thread, read without needing EGL to be there: the library is
// opened on first use (libEGL.so.1, else libEGL.so) and its absence reads as "no context". A
// headless embedding (a JVM on a server) then runs the game without drawing instead of failing
// to load, and nothing here ever makes the GL loader look for a context that is not there.

namespace jni {

/// What is current on a thread: its display, draw and read surfaces, context and bound API
/// (EGL's own handles, as opaque pointers). All null when EGL is missing.
struct EglCurrent {
    void* display = nullptr;
    void* draw = nullptr;
    void* read = nullptr;
    void* context = nullptr;
    unsigned api = 0;  ///< EGLenum; 0 when EGL is missing
};

/// The context current on the calling thread for its bound API, or nullptr (none, or no EGL).
/// Allocates nothing once EGL has been looked up.
[[nodiscard]] void* currentEglContext();

/// Everything current on the calling thread, to be put back later (restoreEgl).
[[nodiscard]] EglCurrent saveEgl();
/// Makes `saved` current on the calling thread again (or none, where nothing was); what another
/// user of EGL on this thread left current is replaced.
void restoreEgl(const EglCurrent& saved);

}  // namespace jni
