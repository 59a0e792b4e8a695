// Recording a session fed to a runtime the way a front end feeds it (pointer, keys, a touch, a
// window resize, changing frame times, a host that lacks a method and answers the reward video
// from inside its call), then replaying the written scenario through the scenario runner: the
// replay passes its own expect- lines and ends with the same positions, store and log.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "session/all_classes.hpp"
#include "session/session.hpp"
#include "session/session_services.hpp"
#include "tools/scenario_parser.hpp"
#include "tools/scenario_runner.hpp"
#include "tools/session_recorder.hpp"
#include "tools/temporary_folder.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/ui/ui_rect_layout.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kBuildList =
    fs::path(CARGO_TEST_FIXTURES) / ".." / ".." / "assets" / "scenes" / "build.json";

/// A desktop-like host: it lacks "ShowStart" and answers a reward video at once, from inside the
/// call, as a host on another thread might just as well.
class AnsweringHost final : public platform::NativeHost {
public:
    void call(std::string_view method, std::span<const std::string_view> args) override {
        if (method == "ShowStart")  // Worded as the scripted host words it, since the log line
                                    // carries the text.
            throw platform::HostCallError("host method \"ShowStart\" is not implemented");
        if (method == "ShowVideo" && args.size() == 3 && queue)
            queue->queueMessage(std::string(args[0]), std::string(args[1]), std::string(args[2]));
    }
    platform::MessageQueue* queue = nullptr;
};

struct EndState {
    std::map<std::string, glm::vec3> positions;
    std::map<std::string, int> store;
    std::vector<std::string> log;
};

const char* const kWatched[] = {"Vehicles/Truck1", "Vehicles/Truck1/Box/BoxPiece", "Main Camera",
                                "EndingPoint"};

EndState stateOf(platform::Runtime& rt, const std::vector<platform::LogLine>& log) {
    EndState s;
    for (const char* path : kWatched)
        if (platform::SceneObject* o = rt.findPath(path))
            s.positions[path] = o->transform().position();
    for (const std::string& key : rt.preferences().keys())
        s.store[key] = rt.preferences().getInt(key, 0);
    for (const platform::LogLine& l : log) s.log.push_back(l.text);
    return s;
}

class SessionRecorderTest : public ::testing::Test {
protected:
    SessionRecorderTest() : played_("recorder-played"), replayed_("recorder-replayed") {
        session::registerAllClassesOnce();
    }

    /// Clicks the centre of the object's rectangle, as a window's mouse would.
    static void clickAt(platform::Runtime& rt, const char* path) {
        platform::SceneObject* o = rt.findPath(path);
        ASSERT_NE(o, nullptr) << path;
        const auto rect = platform::screenRectOf(*o);
        ASSERT_TRUE(rect) << path;
        platform::Input& input = platform::Input::of(rt);
        input.queuePointerMove(rect->center());
        input.queuePointerDown(rect->center());
        rt.frame();
        input.queuePointerUp(rect->center());
        rt.frame();
    }

    tools::TemporaryFolder played_;
    tools::TemporaryFolder replayed_;
};

TEST_F(SessionRecorderTest, ReplayEndsInTheRecordedState) {
    const fs::path file = played_.path() / "session.scn";
    EndState recorded;
    {
        auto memory = std::make_shared<platform::MemoryLogSink>();
        std::vector<std::shared_ptr<platform::LogSink>> sinks{memory};
        session::SessionSetup setup;
        setup.services =
            session::storeServices(played_.path() / "preferences.db", session::makeLog(sinks));
        auto host = std::make_shared<AnsweringHost>();
        setup.services.host = host;
        setup.buildList = platform::BuildList::fromFile(kBuildList);
        session::Session game(std::move(setup));
        platform::Runtime* rt = &game.runtime();
        host->queue = rt;
        rt->setScreenSize(1280, 720);
        rt->preferences().setInt("UnLockedLevels", 2);  // progress from an earlier session
        rt->preferences().commitFrame();

        tools::SessionRecorder recorder(*rt);
        std::string error;
        ASSERT_TRUE(game.loadFirstScene(0, error)) << error;
        rt->frames(3);
        clickAt(*rt, "MenuCanvas/MainMenuPanel/NextCarButton");
        clickAt(*rt, "MenuCanvas/MainMenuPanel/ADUnlockBtn");
        rt->frames(2);
        clickAt(*rt, "MenuCanvas/MainMenuPanel/SelectCarButton");
        rt->setScreenSize(1024, 600);  // the window resized
        rt->frame();
        clickAt(*rt, "MenuCanvas/LevelsPanel/Level2");
        rt->frames(60 * 10);
        rt->setFrameDuration(1.0 / 45.0);
        platform::Input::of(*rt).queueKeyDown(platform::Key::Up);
        rt->frames(45 * 4);
        platform::Input& input = platform::Input::of(*rt);
        input.queueTouchBegin(0, {300.5f, 200.25f});
        rt->frame();
        input.queueTouchMove(0, {310.0f, 190.0f});
        input.queueTouchEnd(0, {310.0f, 190.0f});
        rt->frames(2);
        rt->setFrameDuration(1.0 / 60.0);
        platform::Input::of(*rt).queueKeyUp(platform::Key::Up);
        rt->frames(60 * 3);
        recorder.write(file);
        recorded = stateOf(*rt, memory->lines());
    }
    ASSERT_EQ(recorded.store.at("car1"), 1);  // the session did what it meant to

    tools::ScenarioSettings settings;
    settings.buildList = kBuildList;
    settings.prefsFile = replayed_.path() / "preferences.db";
    tools::ScenarioWorld world(settings);
    for (const tools::ScenarioStep& step : tools::planScenario(tools::parseScenarioFile(file))) {
        const tools::CommandResult r = step.command->run(world, step.args);
        ASSERT_FALSE(r) << file.string() << ":" << step.line << ": expected " << r->expected
                        << ", got " << r->got;
    }
    const EndState replayed = stateOf(world.runtime(), world.logLines());
    EXPECT_EQ(replayed.store, recorded.store);
    EXPECT_EQ(replayed.log, recorded.log);
    ASSERT_EQ(replayed.positions.size(), std::size(kWatched));
    for (const auto& [path, at] : recorded.positions) {
        SCOPED_TRACE(path);
        const glm::vec3 got = replayed.positions.at(path);
        EXPECT_FLOAT_EQ(got.x, at.x);
        EXPECT_FLOAT_EQ(got.y, at.y);
        EXPECT_FLOAT_EQ(got.z, at.z);
    }
}

}  // namespace
