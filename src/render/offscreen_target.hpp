#pragma once
// A framebuffer of its own, of a given size in pixels (RGBA 8-bit colour, 24-bit depth), to draw
// into where the window's own cannot serve: screenshots at a size other than the window's,
// tests and benchmarks.

#include <glm/glm.hpp>

#include "render/gl.hpp"
#include "render/image_io.hpp"

namespace render {

class OffscreenTarget {
public:
    /// Throws std::runtime_error when the driver refuses the framebuffer.
    explicit OffscreenTarget(glm::ivec2 size);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    [[nodiscard]] glm::ivec2 size() const { return size_; }
    /// Makes it the framebuffer drawn into.
    void bind() const;
    /// Its picture, top row first.
    [[nodiscard]] RgbaImage read() const;

private:
    glm::ivec2 size_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace render
