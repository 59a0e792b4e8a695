/*
 * Owns an offscreen framebuffer with a colour and a depth renderbuffer, from constructor to
 * destructor, both needing the GL context current; a caller calls bind, draws, then calls read,
 * which binds it for reading by itself.
 */
#include "render/offscreen_target.hpp"

#include <stdexcept>

#include "render/driver_allocations.hpp"
#include "render/renderer.hpp"

namespace render {

OffscreenTarget::OffscreenTarget(glm::ivec2 size) : size_(size) {
    const DriverAllocationScope driver;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run for an object whose constructor throws, so the three GL
        // objects are deleted here first.
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        throw std::runtime_error("the driver refuses an offscreen framebuffer");
    }
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport belongs to the context, not to the framebuffer, so it is set along with the
    // binding.
    glViewport(0, 0, size_.x, size_.y);
}

RgbaImage OffscreenTarget::read() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    RgbaImage image = Renderer::readPixels(size_);
    // Only the read binding changes here; the framebuffer drawn into stays bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

}  // namespace render
