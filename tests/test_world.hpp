#pragma once
// Shared test helpers: a world that steps frames at 1/60 s with its log captured, and a recorder
// component that appends every notice it gets to one list, so an expected list checks an order.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace cargo_test {

/// One list of notices shared by all recorders of a test.
inline std::vector<std::string>& notices() {
    static std::vector<std::string> list;
    return list;
}

/// Appends "<object>.<notice>" for each life-cycle notice; `label` overrides the object name.
class Recorder : public platform::Component {
public:
    std::string label;
    int steps = 0;

    static void describe(platform::ClassBuilder<Recorder>& c) {
        c.name("Recorder")
            .field<&Recorder::label>("label")
            .method<&Recorder::Ping>("Ping")
            .method<&Recorder::Say>("Say")
            .method<&Recorder::Count>("Count");
    }

    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onStarted() override { note("started"); }
    void frameStep() override { ++steps; }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }
    void editorReset() override { note("reset"); }

    void Ping() { note("Ping"); }
    void Say(std::string text) { note("Say:" + text); }
    void Count(int n) { note("Count:" + std::to_string(n)); }

    void note(const std::string& what) {
        notices().push_back((label.empty() ? object().name() : label) + "." + what);
    }
};

class TestWorld {
public:
    TestWorld() : log(std::make_shared<platform::MemoryLogSink>()) {
        notices().clear();
        runtime = std::make_unique<platform::Runtime>(platform::headlessServices());
        runtime->log().addSink(log);
    }

    platform::Runtime& rt() { return *runtime; }
    void frames(int n = 1) { runtime->frames(n); }
    /// Runs frames until `seconds` of real time have passed.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    [[nodiscard]] std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& l : log->lines()) out.push_back(l.text);
        return out;
    }
    [[nodiscard]] bool logged(const std::string& text) const {
        for (const auto& l : log->lines())
            if (l.text == text) return true;
        return false;
    }

    std::shared_ptr<platform::MemoryLogSink> log;
    std::unique_ptr<platform::Runtime> runtime;
};

}  // namespace cargo_test
