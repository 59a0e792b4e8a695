#pragma once
// Component classes for the scene-file tests: one with a field of every type, a button-like
// control with bindings, a watcher of the scene-loaded event, and helpers to write scratch files.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/input_file.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/scene_file.hpp"
#include "test_world.hpp"
#include "platform/scene/field_codec.hpp"

namespace scene_test {

using namespace platform;

enum class Mode { Off = 0, On = 1, Blink = 5 };
inline std::span<const EnumEntry> enumEntries(Mode) {
    static constexpr EnumEntry entries[] = {{0, "Off"}, {1, "On"}, {5, "Blink"}};
    return entries;
}

/// A control: pressing it runs its bindings.
class StButton : public Component {
public:
    BindingList onClick;
    static void describe(ClassBuilder<StButton>& c) {
        c.name("StButton").field<&StButton::onClick>("onClick").method<&StButton::Press>("Press");
    }
    void Press() { invokeAll(runtime(), onClick); }
};

class StAll : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    std::string tip;
    Mode mode = Mode::Off;
    glm::vec2 size{0};
    glm::vec3 offset{0};
    glm::vec4 colour{0};
    ObjectRef target;
    ComponentRef<cargo_test::Recorder> recorder;
    ComponentRef<StButton> button;
    std::vector<ObjectRef> levels;
    std::vector<ComponentRef<StButton>> buttons;
    std::vector<int> numbers;
    std::vector<Mode> modes;
    EasingCurve curve;
    BindingList onDone;

    static void describe(ClassBuilder<StAll>& c) {
        c.name("StAll")
            .field<&StAll::count>("count")
            .field<&StAll::speed>("speed")
            .field<&StAll::flag>("flag")
            .field<&StAll::text>("text")
            .field<&StAll::tip>("健康提示")
            .field<&StAll::mode>("mode")
            .field<&StAll::size>("size")
            .field<&StAll::offset>("offset")
            .field<&StAll::colour>("colour")
            .field<&StAll::target>("target")
            .field<&StAll::recorder>("recorder")
            .field<&StAll::button>("button")
            .field<&StAll::levels>("levels")
            .field<&StAll::buttons>("buttons")
            .field<&StAll::numbers>("numbers")
            .field<&StAll::modes>("modes")
            .field<&StAll::curve>("curve")
            .field<&StAll::onDone>("onDone");
    }
};

/// Writes a default layout when attached as in the editor, as framework components do.
class StLayout : public Component {
public:
    ObjectRef panel;
    static void describe(ClassBuilder<StLayout>& c) { c.name("StLayout").field<&StLayout::panel>("panel"); }
    void editorReset() override {
        object().setName("ST_Layout");
        SceneObject& p = runtime().createObject("Panel", &object());
        p.setActive(false);
        p.addComponentAsInEditor<cargo_test::Recorder>().label = "panel";
        panel = p;
    }
};

/// Notes every scene-loaded notice as "loaded:<scene name>:<build index>".
class StWatcher : public Component {
public:
    static void describe(ClassBuilder<StWatcher>& c) { c.name("StWatcher"); }
    void onCreated() override { runtime().sceneLoaded.subscribe<&StWatcher::loaded>(*this); }
    void onDestroyed() override { runtime().sceneLoaded.unsubscribe<&StWatcher::loaded>(*this); }
    void loaded(const Scene& s) {
        cargo_test::notices().push_back("loaded:" + s.name + ":" + std::to_string(s.buildIndex));
    }
};

inline void registerClasses() {
    auto& r = ClassRegistry::global();
    r.add<cargo_test::Recorder>();
    r.add<StButton>();
    r.add<StAll>();
    r.add<StLayout>();
    r.add<StWatcher>();
}

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(CARGO_TEST_FIXTURES) / "scenes" / name;
}

/// A fresh folder for this test's scratch files. Named with the process too: the same test may
/// run at once in two build trees, and each must have a folder of its own.
inline std::filesystem::path scratchDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("scene_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                                 std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

inline std::string readFile(const std::filesystem::path& file) { return readTextFile(file, "file", platform::input_limits::kSceneFile); }

/// Every object in memory as "name@scene(loaded)" lines, for before/after comparisons.
inline std::vector<std::string> everything(const Runtime& rt) {
    std::vector<std::string> out;
    rt.forEachObject([&out](SceneObject& o, bool loaded) {
        out.push_back(o.name() + "@" + o.scene()->name + (loaded ? "" : "(loading)"));
    });
    return out;
}

}  // namespace scene_test
