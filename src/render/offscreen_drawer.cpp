/*
 * Draws a runtime's frame off screen and returns its pixels. A draw makes the drawer's own GL
 * context current, binds a target of the asked size, lets the renderer fill it and reads it back.
 * One drawer per process is made on demand through shared().
 */
#include "render/offscreen_drawer.hpp"

#include "render/egl_context.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

namespace render {

OffscreenDrawer::OffscreenDrawer(ShaderTarget target)
    : context_(std::make_unique<EglContext>(target)),
      renderer_(std::make_unique<Renderer>(target)) {}

// The GL objects go while their context is current; context_, declared first, is destroyed last.
OffscreenDrawer::~OffscreenDrawer() {
    context_->makeCurrent();
    target_.reset();
    renderer_.reset();
}

RgbaImage OffscreenDrawer::draw(platform::Runtime& runtime, glm::ivec2 size,
                                const Overlay* overlay) {
    context_->makeCurrent();
    if (!target_ || target_->size() != size) {
        // Freed first, so the old and new framebuffers are never held together.
        target_.reset();
        target_ = std::make_unique<OffscreenTarget>(size);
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
    sharedDrawer().reset();
}

OffscreenDrawer* OffscreenDrawer::shared(std::string& error) {
    std::unique_ptr<OffscreenDrawer>& drawer = sharedDrawer();
    if (!drawer) {
        try {
            drawer = std::make_unique<OffscreenDrawer>(ShaderTarget::Desktop33);
        } catch (const std::exception& desktop) {
            // Nested so that `desktop` is still alive when both messages are joined.
            try {
                drawer = std::make_unique<OffscreenDrawer>(ShaderTarget::Es30);
            } catch (const std::exception& es) {
                error = std::string(desktop.what()) + "; " + es.what();
                return nullptr;
            }
        }
    }
    return drawer.get();
}

}  // namespace render
