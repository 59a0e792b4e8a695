/*
 * Owns one SDL window and its OpenGL context from construction to destruction. Setup follows SDL's
 * order: hints before the video subsystem starts, context attributes before the window is created,
 * swap interval once the context is current. SDL counts subsystem starts, so each window pairs its
 * own start with one quit and several can exist together.
 */
#include "app/desktop/gl_window.hpp"

#include <cstdlib>
#include <stdexcept>

#include <SDL.h>

#include "render/driver_allocations.hpp"
#include "render/gl.hpp"

namespace app {

namespace {
std::runtime_error sdlError(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}
}  // namespace

GlWindow::GlWindow(const GlWindowOptions& options) {
    const render::DriverAllocationScope driver;
    // Has to come before SDL_InitSubSystem, which picks the video driver.
    if (options.offscreen && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The desktop front end makes its own touch 0 from the left button (see SdlInput), so SDL
    // must not make a second one, nor a mouse from each finger's touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw sdlError("no video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Matters when the environment names a driver with a real display: the window then stays out
    // of sight.
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.size.x, options.size.y, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw sdlError("no window");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The destructor does not run when a constructor throws, so the window and the subsystem
        // are undone by hand. The message is copied first, as the teardown calls may replace SDL's
        // error text.
        const auto e = sdlError("no OpenGL 3.3 core context");
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw e;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

GlWindow::~GlWindow() {
    // The context goes before the window it was created for.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // Unloads the driver when the last window goes, which ends its worker threads.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void GlWindow::setFullscreen(bool on) {
    // The flag follows only a successful switch, so fullscreen() keeps reporting the old state
    // when SDL refuses. The desktop variant covers the screen without changing its video mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

std::string GlWindow::describeContext() const {
    const auto text = [](GLenum e) {
        // glGetString gives null when it fails, for instance with no current context; a
        // std::string must not be built from that.
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace app
