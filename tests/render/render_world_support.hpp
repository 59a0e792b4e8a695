#pragma once
// A runtime on a fixture scene of tests/fixtures/render, drawn offscreen with the game's own
// renderer (one GL context for the test program, made on first use).

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/log.hpp"
#include "platform/scene/runtime.hpp"
#include "render/image_io.hpp"
#include "render/overlay.hpp"
#include "render/renderer.hpp"

namespace cargo_test {

inline const std::filesystem::path kRenderFixtures = CARGO_TEST_FIXTURES "/render";

class RenderWorld {
public:
    /// The scene file of kRenderFixtures, loaded at a `screen` of pixels, after one frame.
    RenderWorld(const std::string& sceneFile, glm::ivec2 screen);
    ~RenderWorld();

    [[nodiscard]] platform::Runtime& runtime() { return *runtime_; }
    /// Draws the current frame; fails the test (and returns an empty picture) without a context.
    [[nodiscard]] render::RgbaImage draw(const render::Overlay* overlay = nullptr);
    /// What the renderer drew in the last draw().
    [[nodiscard]] static const render::Renderer::Stats& drawn();
    /// How many log lines so far contain `text`.
    [[nodiscard]] int linesContaining(const std::string& text) const;

    std::shared_ptr<platform::MemoryLogSink> log;

private:
    glm::ivec2 screen_;
    std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace cargo_test
