#pragma once
// A test world for the framework screens: the platform's, ads' and screens' classes registered,
// a scripted host, and clicks delivered through the interface event system as a player's are.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/ads_classes.hpp"
#include "platform/services/native_host.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "screens/screens_classes.hpp"
#include "test_world.hpp"

namespace cargo_test {

inline std::filesystem::path screensFixture(const std::string& name) {
    return std::filesystem::path(CARGO_TEST_FIXTURES) / "screens" / name;
}

class ScreensWorld : public TestWorld {
public:
    /// `options` replace the runtime's defaults (async loads: one object per frame, so a small
    /// scene loads over a few frames).
    explicit ScreensWorld(platform::RuntimeOptions options = {1, 1.0})
        : host(std::make_shared<platform::ScriptedNativeHost>()) {
        runtime.reset();
        runtime = std::make_unique<platform::Runtime>(platform::headlessServices(), options);
        runtime->log().addSink(log);
        platform::registerPlatformClasses();
        ads::registerAdsClasses();
        screens::registerScreensClasses();
        rt().setHost(host);
    }

    /// Loads build index 0 of a fixture build list and runs the frames in which it replaces the
    /// empty scene and its components start.
    void boot(const std::string& buildList) {
        rt().setBuildList(platform::BuildList::fromFile(screensFixture(buildList)));
        rt().loadScene(0);
        frames(2);
        ASSERT_EQ(rt().activeScene().buildIndex, 0) << ::testing::PrintToString(logLines());
    }

    platform::SceneObject& at(const std::string& path) {
        platform::SceneObject* o = rt().findPath(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path;
            throw std::runtime_error("no object " + path);
        }
        return *o;
    }

    /// Press and release at the centre of the object's rectangle, between frames, through the
    /// event system: whatever lies on top there gets them.
    void click(const std::string& path) {
        const auto r = platform::screenRectOf(at(path));
        ASSERT_TRUE(r) << path << " is under no interface layer";
        auto& events = platform::InterfaceEvents::of(rt());
        events.press(platform::InterfaceEvents::kMousePointer, r->center());
        events.release(platform::InterfaceEvents::kMousePointer, r->center());
    }

    std::shared_ptr<platform::ScriptedNativeHost> host;
};

}  // namespace cargo_test
