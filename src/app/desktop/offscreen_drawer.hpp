#pragma once
// Drawing a runtime's frame with no display: a hidden offscreen window for the GL context, the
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

namespace render {
class Renderer;
class OffscreenTarget;
}  // namespace render

namespace app {

class GlWindow;

class OffscreenDrawer {
public:
    /// Throws std::runtime_error when no GL context can be had.
    OffscreenDrawer();
    ~OffscreenDrawer();
    OffscreenDrawer(const OffscreenDrawer&) = delete;
    OffscreenDrawer& operator=(const OffscreenDrawer&) = delete;

    /// The runtime's current frame as the window would show it at `size` pixels.
    /// `overlay`, when given, is drawn over every interface layer.
    [[nodiscard]] render::RgbaImage draw(platform::Runtime& runtime, glm::ivec2 size,
                                         const render::Overlay* overlay = nullptr);
    /// The renderer that draws (what its last frame drew: renderer().stats()).
    [[nodiscard]] const render::Renderer& renderer() const { return *renderer_; }

    /// The drawer of this process, made on the first call; nullptr with the reason in `error`
    /// when it cannot be made (asked again, it tries again).
    [[nodiscard]] static OffscreenDrawer* shared(std::string& error);
    /// Ends the process's drawer (and its GL context) now, before the process exits.
    static void releaseShared();

private:
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<render::OffscreenTarget> target_;
};

}  // namespace app
