/*
 * Casts a ray from each enabled camera through every new touch and hands the names of the objects
 * hit to ShowADManager::ClickEvent, so scene objects follow the same rule table as buttons.
 * frameStep does this and reports the hits through NativeTestManager; it also lets P list the
 * cameras through test and L close the panel. The first instance stays across scene loads.
 */
#include "ads/touch_detection.hpp"

#include <string>
#include <vector>

#include "ads/show_ad_manager.hpp"
#include "platform/physics/camera.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "screens/panels/native_test_manager.hpp"

namespace ads {

platform::ComponentRef<TouchDetection> TouchDetection::instance;

namespace {

constexpr float kRayLength = 10.0f;  // world units

/// The runtime's enabled cameras now, held by reference so a dispatch that turns one off is safe.
std::vector<platform::ComponentRef<platform::Camera>> enabledCameras(platform::Runtime& runtime) {
    std::vector<platform::ComponentRef<platform::Camera>> out;
    for (platform::Camera* c : runtime.enabledCameras()) out.emplace_back(c);
    return out;
}

}  // namespace

void TouchDetection::describe(platform::ClassBuilder<TouchDetection>& c) {
    c.name("TouchDetection")
        .needs(platform::ClassNeed::component({"Camera"}).inScene())
        .needs(platform::ClassNeed::resource("QKTestCanvas", ".json"))
        .method<&TouchDetection::test>("test")
        .classField<&TouchDetection::instance>("instance")
        .resetStatics([] { instance.reset(); });
}

void TouchDetection::onCreated() {
    if (instance) {
        runtime().destroy(object());
        return;
    }
    instance = this;
    runtime().keepAcrossLoads(object());
}

void TouchDetection::frameStep() {
    platform::Input& input = platform::Input::of(runtime());
    if (input.keyPressed(platform::Key::P)) test();
    if (input.keyPressed(platform::Key::L)) {
        if (screens::NativeTestManager* panel = screens::NativeTestManager::instance.get())
            panel->ClosePanel();
    }

    // Copied: a dispatch may reach code that feeds input.
    const std::vector<platform::Touch> touches(input.touches().begin(), input.touches().end());
    for (const platform::Touch& touch : touches) {
        // Later phases are skipped, so a finger held down or dragged dispatches for its first
        // contact only.
        if (touch.phase != platform::TouchPhase::Began) continue;
        std::string s;
        for (const auto& camera : enabledCameras(runtime())) {
            if (!camera || !camera->isActiveAndEnabled()) continue;
            const platform::Ray ray = camera->screenPointToRay(touch.position);
            // An object farther than 10 units along the ray is not found, and this camera then
            // adds nothing to the report.
            const auto hit = platform::PhysicsWorld::of(runtime()).raycast(ray, kRayLength);
            if (!hit) continue;
            const std::string name = hit->object().name();
            s += name + ";\n";
            // Dispatches once per camera with a hit: if two cameras hit the same object, its name
            // is handled and listed twice.
            ShowADManager::ClickEvent(name);
        }
        // Goes up for each new touch, hit or not, so a touch that meets nothing still sends a
        // report, with no names in it.
        ++n;
        screens::NativeTestManager::ShowTestNative(std::to_string(n) + "你点击到了这些按钮：\n" +
                                                   s);
    }
}

void TouchDetection::test() {
    std::string names;
    int number = 0;
    for (const auto& camera : enabledCameras(runtime())) {
        if (!camera) continue;
        ++number;
        const std::string& name = camera->object().name();
        runtime().log().info("Camera " + std::to_string(number) + " Name:" + name);
        // Cameras on objects named Main and Map give "Main;Map;", in the order the runtime returns
        // them.
        names += name + ";";
    }
    screens::NativeTestManager::ShowTestNative("正在使用的摄像机们为：\n" + names);
}

}  // namespace ads
