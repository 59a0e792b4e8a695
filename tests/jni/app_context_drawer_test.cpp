// The bridge's drawer in the app's GL context: it draws what the renderer draws into the
// framebuffer bound in the context current on the thread; with no context, or one that is not
// OpenGL ES 3, it draws nothing and says so once; after a lost context (told by surfaceCreated,
// or found by itself) the new context gets the same picture, and no GL object of the new
// context's that shares a name with an old one of the renderer's is touched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "jni/app_context_drawer.hpp"
#include "platform/scene/runtime.hpp"
#include "render/egl_context.hpp"
#include "render/gl.hpp"
#include "render/offscreen_target.hpp"
#include "render/render_world_support.hpp"
#include "render/renderer.hpp"

namespace {

constexpr glm::ivec2 kScreen{320, 180};

/// The render tests' scene of shapes, one frame run, with its log kept.
struct DrawnWorld : cargo_test::RenderWorld {
    DrawnWorld() : RenderWorld("shapes.json", kScreen) {}
};

/// Draws with `drawer` into a framebuffer first cleared to magenta; its picture.
render::RgbaImage drawnBy(jni::AppContextDrawer& drawer, platform::Runtime& runtime) {
    const render::OffscreenTarget target(kScreen);
    target.bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawer.drawFrame(runtime, kScreen);
    target.bind();
    return target.read();
}

/// The renderer's own picture of the frame, in the context current now.
render::RgbaImage rendererPicture(platform::Runtime& runtime) {
    render::Renderer renderer(render::ShaderTarget::Es30);
    const render::OffscreenTarget target(kScreen);
    target.bind();
    renderer.draw(runtime, kScreen);
    return target.read();
}

bool untouched(const render::RgbaImage& picture) {
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
        if (picture.pixels[i] != 255 || picture.pixels[i + 1] != 0 || picture.pixels[i + 2] != 255)
            return false;
    return true;
}

TEST(AppContextDrawer, WithNoContextAFrameDrawsNothingAndSaysSoOnce) {
    DrawnWorld world;
    render::EglContext::releaseCurrent();
    jni::AppContextDrawer drawer;
    for (int i = 0; i < 5; ++i) drawer.drawFrame(world.runtime(), kScreen);
    EXPECT_EQ(world.linesContaining(jni::kNoContextLine), 1);

    // A frame that draws in between: the next frames without a context say so once more.
    render::EglContext context(render::ShaderTarget::Es30);
    EXPECT_FALSE(untouched(drawnBy(drawer, world.runtime())));
    render::EglContext::releaseCurrent();
    for (int i = 0; i < 3; ++i) drawer.drawFrame(world.runtime(), kScreen);
    EXPECT_EQ(world.linesContaining(jni::kNoContextLine), 2);
    context.makeCurrent();
    drawer.release();
}

TEST(AppContextDrawer, DrawsTheRenderersPictureIntoTheBoundFramebuffer) {
    DrawnWorld world;
    render::EglContext context(render::ShaderTarget::Es30);
    jni::AppContextDrawer drawer;
    const render::RgbaImage picture = drawnBy(drawer, world.runtime());
    EXPECT_EQ(picture.pixels, rendererPicture(world.runtime()).pixels);
    EXPECT_FALSE(untouched(picture));
    EXPECT_EQ(world.linesContaining(jni::kNoContextLine), 0);
    drawer.release();
}

TEST(AppContextDrawer, ADesktopGlContextIsNotDrawnInAndSaysSoOnce) {
    DrawnWorld world;
    render::EglContext context(render::ShaderTarget::Desktop33);
    jni::AppContextDrawer drawer;
    EXPECT_TRUE(untouched(drawnBy(drawer, world.runtime())));
    EXPECT_TRUE(untouched(drawnBy(drawer, world.runtime())));
    EXPECT_EQ(world.linesContaining("desktop OpenGL, not OpenGL ES 3.0"), 1);
}

class AfterALostContext : public ::testing::TestWithParam<bool> {};

TEST_P(AfterALostContext, TheNewContextGetsTheSamePictureAndNoneOfItsObjectsIsTouched) {
    const bool told = GetParam();
    DrawnWorld world;
    auto context = std::make_unique<render::EglContext>(render::ShaderTarget::Es30);
    jni::AppContextDrawer drawer;
    drawer.surfaceCreated();
    const render::RgbaImage before = drawnBy(drawer, world.runtime());

    // The app's context ends, and the renderer's objects with it. Unless told, the drawer sees
    // a new context by its handle: the new one is made first, so that it cannot get the old
    // one's handle (surfaceCreated is the app's word for a new context however it is made).
    auto next = std::make_unique<render::EglContext>(render::ShaderTarget::Es30);
    context = std::move(next);
    // Someone else's textures in the new context: they take the names the renderer's objects
    // had in the old one, which the renderer must neither use nor delete.
    GLuint theirs[8] = {};
    glGenTextures(8, theirs);
    for (GLuint t : theirs) glBindTexture(GL_TEXTURE_2D, t);
    if (told) drawer.surfaceCreated();
    const render::RgbaImage after = drawnBy(drawer, world.runtime());
    EXPECT_EQ(after.pixels, before.pixels);
    drawer.release();  // the renderer's objects of the new context are deleted, not theirs
    for (GLuint t : theirs) EXPECT_TRUE(glIsTexture(t)) << t;
    glDeleteTextures(8, theirs);
}

INSTANTIATE_TEST_SUITE_P(AppContextDrawer, AfterALostContext, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "ToldBySurfaceCreated"
                                                           : "FoundByTheFrame");
                         });

}  // namespace
