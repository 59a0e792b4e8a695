// Scene loading: loading a generated scene file of 2N objects against one of N objects
// (N = 2,000). The files are written to a fresh temporary folder when the program starts:
// stacks of crates, each stack a root with three children, every object with an id and a
// transform, every component with fields, references between objects included.
//
// figure scene-load-scaling = load of 2N objects ÷ load of N objects (goal: at most 2.3)

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

using namespace platform;
using nlohmann::json;

namespace {

constexpr int kObjects = 2'000;
constexpr int kChildrenPerStack = 3;

class Crate : public Component {
public:
    float mass = 1.0f;
    int count = 0;
    std::string label;
    ObjectRef anchor;
    static void describe(ClassBuilder<Crate>& c) {
        c.name("BenchCrate")
            .field<&Crate::mass>("mass")
            .field<&Crate::count>("count")
            .field<&Crate::label>("label")
            .field<&Crate::anchor>("anchor");
    }
};

class Stack : public Component {
public:
    ObjectRef top;
    glm::vec3 sway{0.0f};
    static void describe(ClassBuilder<Stack>& c) {
        c.name("BenchStack").field<&Stack::top>("top").field<&Stack::sway>("sway");
    }
};

json transformAt(int i) {
    return {{"position", {i % 50, 0.5 * (i % 7), i / 50}}, {"rotation", {0, (i * 37) % 360, 0}}, {"scale", {1, 1, 1}}};
}

/// A scene of `objects` objects (a multiple of 1 + kChildrenPerStack).
json sceneOf(int objects) {
    json roots = json::array();
    const int stacks = objects / (1 + kChildrenPerStack);
    for (int s = 0; s < stacks; ++s) {
        const std::string stackId = "stack-" + std::to_string(s);
        json children = json::array();
        for (int k = 0; k < kChildrenPerStack; ++k) {
            const int n = s * kChildrenPerStack + k;
            children.push_back({{"id", "crate-" + std::to_string(n)},
                                {"name", "Crate " + std::to_string(n)},
                                {"tag", "Cargo"},
                                {"transform", transformAt(n)},
                                {"components",
                                 {{{"class", "BenchCrate"},
                                   {"fields",
                                    {{"mass", 1.0 + 0.25 * k}, {"count", n % 12}, {"label", "fragile"}, {"anchor", stackId}}}}}}});
        }
        const std::string topId = "crate-" + std::to_string(s * kChildrenPerStack + kChildrenPerStack - 1);
        roots.push_back({{"id", stackId},
                         {"name", "Stack " + std::to_string(s)},
                         {"transform", transformAt(s)},
                         {"components", {{{"class", "BenchStack"}, {"fields", {{"top", topId}, {"sway", {0.1, 0, 0.2}}}}}}},
                         {"children", std::move(children)}});
    }
    return {{"format", 1}, {"name", "Yard " + std::to_string(objects)}, {"objects", std::move(roots)}};
}

/// The generated files, in a private temporary folder removed at exit.
class SceneFiles {
public:
    SceneFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scene-load-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder from " + pattern + ": " + std::strerror(errno));
        dir_ = pattern;
        for (int objects : {kObjects, 2 * kObjects}) {
            std::ofstream out(pathFor(objects));
            out << sceneOf(objects).dump(1);
            if (!out) throw std::runtime_error("cannot write " + pathFor(objects).string());
        }
    }
    ~SceneFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SceneFiles(const SceneFiles&) = delete;
    SceneFiles& operator=(const SceneFiles&) = delete;

    [[nodiscard]] std::filesystem::path pathFor(int objects) const {
        return dir_ / ("yard-" + std::to_string(objects) + ".json");
    }

private:
    std::filesystem::path dir_;
};

SceneFiles* g_files = nullptr;

/// Each iteration loads the file into a fresh runtime; making and ending the runtime is not
/// timed.
void BM_LoadScene(benchmark::State& state) {
    const std::filesystem::path file = g_files->pathFor(static_cast<int>(state.range(0)));
    auto sink = std::make_shared<StderrLogSink>();
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>(headlessServices());
        runtime->log().addSink(sink);
        state.ResumeTiming();
        if (!runtime->loadSceneFileNow(file)) {
            state.SkipWithError("the generated scene did not load");
            break;
        }
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(kObjects)->Arg(2 * kObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ClassRegistry::global().add<Crate>();
    ClassRegistry::global().add<Stack>();
    SceneFiles files;
    g_files = &files;
    bench::Session session(argc, argv);
    session.run();
    const std::string n = std::to_string(kObjects), twoN = std::to_string(2 * kObjects);
    session.ratio("scene-load-scaling", "BM_LoadScene/" + twoN, "BM_LoadScene/" + n, 2.3);
    return session.finish();
}
