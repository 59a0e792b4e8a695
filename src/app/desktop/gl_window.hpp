#pragma once
// An SDL2 window with an OpenGL 3.3 core context, current on the calling thread. With
// SDL_VIDEODRIVER=offscreen (or `offscreen` asked for) it is a surface of no display, drawn
// through EGL, for screenshots and tests on machines without one.

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace app {

struct GlWindowOptions {
    std::string title = "cargo-game";
    glm::ivec2 size{1280, 720};
    bool resizable = true;
    bool vsync = true;
    /// No display: SDL's offscreen video driver (EGL) unless the environment names another.
    bool offscreen = false;
};

class GlWindow {
public:
    /// Throws std::runtime_error saying what SDL or the driver refused.
    explicit GlWindow(const GlWindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    [[nodiscard]] SDL_Window* window() const { return window_; }
    [[nodiscard]] void* context() const { return context_; }
    /// The drawable size, pixels.
    [[nodiscard]] glm::ivec2 drawableSize() const;
    void swap();
    void setFullscreen(bool on);
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    /// "OpenGL 4.5 (Core Profile) Mesa ... llvmpipe": for the one start-up line.
    [[nodiscard]] std::string describeContext() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace app
