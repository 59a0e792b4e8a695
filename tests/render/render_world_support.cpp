#include "render/render_world_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "render/offscreen_drawer.hpp"
#include "platform/core/sanitizers.hpp"
#include "platform/physics/camera.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/resources.hpp"

namespace cargo_test {

RenderWorld::RenderWorld(const std::string& sceneFile, glm::ivec2 screen)
    : log(std::make_shared<platform::MemoryLogSink>()), screen_(screen) {
    static const bool registered = [] {
#if CARGO_ADDRESS_SANITIZER
        // The software driver rasterises on the calling thread: the leak checker's stop of every
        // thread at exit then meets none of the driver's workers, which it can trip over.
        setenv("LP_NUM_THREADS", "0", 0);
#endif
        platform::registerPlatformClasses();
        return true;
    }();
    (void)registered;
    auto services = platform::headlessServices();
    services.log->addSink(log);
    services.resources =
        std::make_shared<platform::ResourceStore>(kRenderFixtures / "resources", services.log);
    runtime_ = std::make_unique<platform::Runtime>(std::move(services));
    runtime_->setScreenSize(screen.x, screen.y);
    EXPECT_TRUE(runtime_->loadSceneFileNow(kRenderFixtures / sceneFile)) << sceneFile;
    runtime_->frame();
}

RenderWorld::~RenderWorld() = default;

render::RgbaImage RenderWorld::draw(const render::Overlay* overlay) {
    std::string error;
    render::OffscreenDrawer* drawer = render::OffscreenDrawer::shared(error);
    if (!drawer) {
        ADD_FAILURE() << "no GL context: " << error;
        return {};
    }
    return drawer->draw(*runtime_, screen_, overlay);
}

const render::Renderer::Stats& RenderWorld::drawn() {
    std::string error;
    static const render::Renderer::Stats none;
    const render::OffscreenDrawer* drawer = render::OffscreenDrawer::shared(error);
    return drawer ? drawer->renderer().stats() : none;
}

namespace {
/// The GL context ends with the tests, before the leak check runs at exit (the driver's worker
/// threads are gone by then).
class ReleaseDrawer : public ::testing::Environment {
public:
    void TearDown() override { render::OffscreenDrawer::releaseShared(); }
};
[[maybe_unused]] ::testing::Environment* const kReleaseDrawer =
    ::testing::AddGlobalTestEnvironment(new ReleaseDrawer);
}  // namespace

int RenderWorld::linesContaining(const std::string& text) const {
    int n = 0;
    for (const auto& line : log->lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace cargo_test
