#pragma once
// Drawing a runtime's frame with no display: a GL context of its own (EGL, no window), the
// renderer and a framebuffer of the screen's size. Made on first use by whatever needs a
// picture of a headless run (the scenario command `screenshot`); a run that never asks opens
// no GL context at all.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/runtime.hpp"
#include "render/image_io.hpp"
#include "render/overlay.hpp"

#include "render/shader_sources.hpp"

namespace render {

class EglContext;
class Renderer;
class OffscreenTarget;

class OffscreenDrawer {
public:
    /// Throws std::runtime_error when no GL context for `target` can be had.
    explicit OffscreenDrawer(ShaderTarget target = ShaderTarget::Desktop33);
    ~OffscreenDrawer();
    OffscreenDrawer(const OffscreenDrawer&) = delete;
    OffscreenDrawer& operator=(const OffscreenDrawer&) = delete;

    /// The runtime's current frame as the window would show it at `size` pixels.
    /// `overlay`, when given, is drawn over every interface layer.
    [[nodiscard]] RgbaImage draw(platform::Runtime& runtime, glm::ivec2 size,
                                         const Overlay* overlay = nullptr);
    /// The renderer that draws (what its last frame drew: renderer().stats()).
    [[nodiscard]] const Renderer& renderer() const { return *renderer_; }

    /// The drawer of this process (OpenGL 3.3 core where the driver has it, else OpenGL ES 3.0),
    /// made on the first call; nullptr with the reason in `error`
    /// when it cannot be made (asked again, it tries again).
    [[nodiscard]] static OffscreenDrawer* shared(std::string& error);
    /// Ends the process's drawer (and its GL context) now, before the process exits.
    static void releaseShared();

private:
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace render
