#pragma once
// Drawing the bridge's frames into the app's GL context: the OpenGL ES 3.0 context current on
// the game thread when GameBridge.frame is called (a phone's GLSurfaceView thread), into the
// framebuffer bound then (the view's own), at the session's screen size. The renderer is made on
// the first frame that finds a context, on the GL ES path of the shaders.
//
// Without a context (none current on the thread, or no EGL at all) a frame draws nothing and
// says so in one log line, once until a frame draws again: a headless embedding runs the game
// as before. A context that is not OpenGL ES 3.0 or later is treated alike, with a line of its
// own.
//
// A lost context. The app's context goes when the app goes to the background; the app's next
// one comes with onSurfaceCreated, which calls surfaceCreated() on the game thread with the new
// context current: the renderer forgets every GL object of the old context without touching
// one and makes them again in the new context on the next frame. A frame that finds a context
// other than the one it last drew with does the same by itself.

#include <memory>

#include "session/session.hpp"

namespace render {
class Renderer;
}

namespace jni {

/// The bridge's line for frames that run without drawing: no GL context on the thread.
inline constexpr const char* kNoContextLine =
    "GameBridge.frame: no GL context is current on the game thread; frames run without drawing";

class AppContextDrawer final : public session::FrameDrawer {
public:
    AppContextDrawer();
    ~AppContextDrawer() override;
    AppContextDrawer(const AppContextDrawer&) = delete;
    AppContextDrawer& operator=(const AppContextDrawer&) = delete;

    void drawFrame(platform::Runtime& runtime, glm::ivec2 screen) override;

    /// The app's context was made anew and is current on the calling thread.
    void surfaceCreated();
    /// Ends the renderer: its GL objects are deleted where their context is still current, and
    /// only forgotten where it is not (gone, or another one current). The next frame that finds
    /// a context makes a renderer again.
    void release();

private:
    std::unique_ptr<render::Renderer> renderer_;
    void* context_ = nullptr;  ///< the EGLContext the renderer's GL objects live in
    /// The context found unusable (not OpenGL ES 3, or the renderer could not be made in it):
    /// frames do not try it again.
    void* refused_ = nullptr;
    bool toldNoContext_ = false;
};

}  // namespace jni
