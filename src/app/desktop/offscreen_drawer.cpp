/*
 * Renders a frame into a framebuffer and reads it back as an image, using a hidden window only for
 * its GL context. Every GL step needs that context current, so both drawing and destruction make
 * it current first. One drawer can be shared by the process through a function-local static.
 */
#include "app/desktop/offscreen_drawer.hpp"

#include <SDL.h>

#include "app/desktop/gl_window.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

namespace app {

OffscreenDrawer::OffscreenDrawer() {
    GlWindowOptions options;
    options.offscreen = true;
    options.resizable = false;
    options.vsync = false;
    options.size = {64, 64};
    // The renderer is made after the window because it needs a current context. The window's 64 x
    // 64 does not limit the picture, which goes to the target.
    window_ = std::make_unique<GlWindow>(options);
    renderer_ = std::make_unique<render::Renderer>(render::ShaderTarget::Desktop33);
}

OffscreenDrawer::~OffscreenDrawer() {
    SDL_GL_MakeCurrent(window_->window(), window_->context());
    // GL objects go while the context still exists; window_ is destroyed after this body.
    target_.reset();
    renderer_.reset();
}

render::RgbaImage OffscreenDrawer::draw(platform::Runtime& runtime, glm::ivec2 size,
                                        const render::Overlay* overlay) {
    SDL_GL_MakeCurrent(window_->window(), window_->context());
    if (!target_ || target_->size() != size) {
        target_.reset();
        target_ = std::make_unique<render::OffscreenTarget>(size);
    }
    target_->bind();
    renderer_->draw(runtime, size, overlay);
    return target_->read();
}

namespace {
std::unique_ptr<OffscreenDrawer>& sharedDrawer() {
    static std::unique_ptr<OffscreenDrawer> drawer;
    return drawer;
}
}  // namespace

void OffscreenDrawer::releaseShared() {
    // Pointers handed out by shared() dangle after this; a later shared() call makes a new drawer.
    sharedDrawer().reset();
}

OffscreenDrawer* OffscreenDrawer::shared(std::string& error) {
    std::unique_ptr<OffscreenDrawer>& drawer = sharedDrawer();
    if (!drawer) {
        try {
            drawer = std::make_unique<OffscreenDrawer>();
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    }
    return drawer.get();
}

}  // namespace app
