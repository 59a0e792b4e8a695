#pragma once
// A test world for the ad classes: every class registered, a scripted host, the fixture rule
// table of fixtures/ads (or another resource folder) and helpers to read what the host got.

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_classes.hpp"
#include "platform/input/input.hpp"
#include "platform/services/native_host.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "screens/screens_classes.hpp"
#include "test_world.hpp"

namespace ads_test {

inline std::string fixture(const std::string& name) {
    return std::string(CARGO_TEST_FIXTURES) + "/ads/" + name;
}

struct AdsWorld : cargo_test::TestWorld {
    explicit AdsWorld(const std::string& resources = fixture("")) {
        platform::registerPlatformClasses();
        ads::registerAdsClasses();
        screens::registerScreensClasses();
        rt().setHost(host);
        rt().setResources(std::make_shared<platform::ResourceStore>(resources, rt().services().log));
    }

    /// Holds `keys` down from the next frame on (the frame is run).
    void hold(std::initializer_list<platform::Key> keys) {
        for (platform::Key k : keys) platform::Input::of(rt()).queueKeyDown(k);
        frames(1);
    }

    [[nodiscard]] std::vector<std::string> hostCalls() const { return host->methods(); }

    std::shared_ptr<platform::ScriptedNativeHost> host =
        std::make_shared<platform::ScriptedNativeHost>();
};

}  // namespace ads_test
