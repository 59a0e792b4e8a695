// The runner's commands played in-process on the probe's fixture scenes: targets across loaded
// scenes, what runs frames and what only queues, wait with its frame duration, and what a restart
// keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/all_classes.hpp"
#include "tools/scenario_runner.hpp"
#include "tools/temporary_folder.hpp"
#include "fixtures/scenario/scenario_probe.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace {

// Gives each test its own world over its own temporary preferences file, so stored values and
// loaded scenes do not leak from one test to the next. Tests drive the world through run() and
// runAll(), which return an empty string on success, and look into the runtime, host and clock
// directly for what no command reports.
class ScenarioWorldTest : public ::testing::Test {
protected:
    ScenarioWorldTest() : folder_("scenario-world-test"), world_(settings(folder_)) {}

    // Static because it runs in the constructor's initializer list, before world_ exists; it may
    // use just the folder handed to it.
    static tools::ScenarioSettings settings(const tools::TemporaryFolder& folder) {
        // As the probe build of the game does; a class added again keeps its entry.
        session::registerAllClassesOnce();
        platform::ClassRegistry::global().add<cargo_test::ScenarioProbe>();
        tools::ScenarioSettings s;
        s.buildList = CARGO_TEST_FIXTURES "/scenario/build.json";
        s.prefsFile = folder.path() / "preferences.db";
        return s;
    }

    /// Runs one scenario line as the runner would; its failure as "expected X, got Y".
    std::string run(const std::string& line) {
        // Goes through the real parser and planner, so a line with a syntax error throws here
        // instead of coming back as text.
        const auto steps = tools::planScenario(tools::parseScenarioText(line));
        EXPECT_EQ(steps.size(), 1u) << line;
        // ASSERT_EQ cannot be used in a function that returns a value. The early return avoids
        // indexing a missing step, and its text is not empty, so the caller's comparison fails
        // too.
        if (steps.size() != 1) return "no step";
        // A CommandResult that holds something is a failure; an empty one means that the command
        // succeeded.
        const tools::CommandResult r = steps[0].command->run(world_, steps[0].args);
        return r ? "expected " + r->expected + ", got " + r->got : "";
    }

    /// Runs every line; the first failure, tagged with its line.
    std::string runAll(const std::vector<std::string>& lines) {
        // Stops at the first failure, because later lines build on the state the earlier ones
        // leave.
        for (const std::string& line : lines)
            if (std::string why = run(line); !why.empty()) return line + ": " + why;
        return "";
    }

    [[nodiscard]] std::uint64_t frames() { return world_.runtime().time().frameCount; }

    // Must be declared before world_: its path goes into the world's settings, and members are
    // destroyed in reverse order, so the folder outlives the world that keeps its preferences
    // there.
    tools::TemporaryFolder folder_;
    tools::ScenarioWorld world_;
};

TEST_F(ScenarioWorldTest, PathsReachSurvivorsAndTakeTheFirstInLoadOrder) {
    ASSERT_EQ(run("start"), "");
    // Kept to compare after the second load, when two objects answer to the path "Probe".
    platform::SceneObject* roomProbe = world_.runtime().findPath("Probe");
    ASSERT_NE(roomProbe, nullptr);
    // Both objects have to be marked before "start 1", which loads the next scene and drops what
    // is not kept.
    world_.runtime().keepAcrossLoads(*roomProbe);
    world_.runtime().keepAcrossLoads(*world_.runtime().findPath("Room Box"));
    ASSERT_EQ(run("start 1"), "");
    // The room's Probe survived the load and came first; the hall brought a second Probe.
    EXPECT_EQ(
        runAll({"expect-scene 1", "expect-exists Hall", "expect-exists \"Room Box/Shelf/Jar\"",
                "expect-active \"Room Box/Drawer\" false", "expect-exists tag:Finder",
                "deactivate Probe", "expect-missing tag:Finder", "expect-exists Probe",
                "expect-active Probe false"}),
        "");
    // The same address proves that the path still leads to the surviving object, now inactive, and
    // not to the hall's Probe.
    EXPECT_EQ(world_.runtime().findPath("Probe"), roomProbe);
    // Inactive objects are found by path, never by tag.
    EXPECT_EQ(runAll({"expect-exists \"Room Box/Drawer/Key\"", "expect-missing tag:Hidden"}), "");
}

TEST_F(ScenarioWorldTest, MissingTargetsAreNamedByEveryKindOfCommand) {
    ASSERT_EQ(run("start"), "");
    // The wording depends on the kind of target: a path asks for "an object", a tag for "an active
    // object tagged". In the place row the first target exists, so the message has to name the
    // second.
    const std::pair<const char*, const char*> cases[] = {
        {"expect-exists \"Room Box/Cupboard\"",
         "expected an object \"Room Box/Cupboard\", got none"},
        {"expect-active tag:Nobody true", "expected an active object tagged \"Nobody\", got none"},
        {"expect-exists tag:Hidden", "expected an active object tagged \"Hidden\", got none"},
        {"click Canvas/Start", "expected an object \"Canvas/Start\", got none"},
        {"call Hall Say x", "expected an object \"Hall\", got none"},
        {"place Probe AT Nowhere", "expected an object \"Nowhere\", got none"},
        {"expect-position Nowhere 0 0 0", "expected an object \"Nowhere\", got none"},
        {"expect-playing Nowhere true", "expected an object \"Nowhere\", got none"},
        {"expect-text Nowhere x", "expected an object \"Nowhere\", got none"},
        {"slide Nowhere 1", "expected an object \"Nowhere\", got none"},
    };
    for (const auto& [line, message] : cases) EXPECT_EQ(run(line), message) << line;
}

TEST_F(ScenarioWorldTest, OnlyStartFrameWaitAndRestartRunFrames) {
    ASSERT_EQ(run("start 2"), "");  // the interface room
    // Starting a scene runs exactly one frame, which is the baseline for the loop below.
    EXPECT_EQ(frames(), 1u);
    // These commands queue input or change settings and must leave the frame count alone. The last
    // two, "frame 0" and "wait 0", are the lower limits of commands that otherwise do run frames.
    const char* const acting[] = {
        "click Canvas/Start",
        "press Canvas/Start",
        "release Canvas/Start",
        "tap 10 10",
        "key-down A Space",
        "key-up A",
        "host-send Probe Say hi",
        "host-missing ShowStart",
        "host-implements *",
        "clock 2026-02-01 10:00:00",
        "pref-set car0 1",
        "move Canvas 1 2 3",
        "place Canvas AT Overlay",
        "deactivate Overlay",
        "activate Overlay",
        "frame-time 0.5",
        "screen 800 600",
        "toggle Canvas/Music on",
        "slide Canvas/Volume 0.5",
        "frame 0",
        "wait 0",
    };
    for (const char* line : acting) {
        EXPECT_EQ(run(line), "") << line;
        // Compared with the fixed 1 and not with the count before the line, so one stray frame
        // also fails the lines after it.
        EXPECT_EQ(frames(), 1u) << line << " ran a frame";
    }
}

TEST_F(ScenarioWorldTest, WaitRunsFramesUntilTheSecondsHavePassed) {
    ASSERT_EQ(run("start"), "");
    struct Case {
        const char* frameTime;  ///< nullptr: the default 1/60 s
        const char* wait;
        std::uint64_t frames;
    };
    // Frames run until their sum reaches the wait, so counts round up: 2.9 s at 1/60 s is 174
    // frames, 0.01 s still takes one, and 1 s at 0.3 s takes four, as three give only 0.9 s. The
    // order matters: a frame-time lasts into later cases, so the rows that rely on the default
    // come first.
    const Case cases[] = {
        {nullptr, "wait 2.9", 174},      {nullptr, "wait 0.01", 1},
        {nullptr, "wait 1", 60},         {"frame-time 0.5", "wait 1", 2},
        {"frame-time 0.3", "wait 1", 4}, {"frame-time 0.25", "wait 0.1", 1},
    };
    for (const Case& c : cases) {
        if (c.frameTime) {
            ASSERT_EQ(run(c.frameTime), "");
        }
        const std::uint64_t before = frames();
        const double realBefore = world_.runtime().time().realTime;
        ASSERT_EQ(run(c.wait), "");
        EXPECT_EQ(frames() - before, c.frames) << c.frameTime << " " << c.wait;
        // substr(5) cuts off "wait ", leaving the seconds. The small allowance absorbs rounding
        // from adding up many frame durations.
        EXPECT_GE(world_.runtime().time().realTime - realBefore + 1e-9,
                  *tools::parseNumber(std::string(c.wait).substr(5)));
    }
}

TEST_F(ScenarioWorldTest, RestartKeepsStoreClockHostAndCursorsButNoScene) {
    // The clock is set after "start" and before "frame 2", so only those two frames move it on
    // before the restart.
    ASSERT_EQ(runAll({"start", "host-missing ShowPause", "clock 2026-03-01 08:30:00",
                      "pref-set kept 4", "frame-time 0.5", "frame 2"}),
              "");
    world_.runtime().preferences().setInt("unflushed",
                                          1);  // a game write the frame never committed
    ASSERT_EQ(run("restart"), "");
    // Scene -1 means that none is loaded. The committed preference is still there, while the
    // uncommitted one is absent from the store.
    EXPECT_EQ(runAll({"expect-scene -1", "expect-missing Probe", "expect-pref kept 4",
                      "expect-pref unflushed absent", "expect-timescale 1", "expect-volume 1",
                      "expect-no-host"}),
              "");
    // What the scenario said about host methods outlasts the restart: the method declared missing
    // stays missing, and the others stay available.
    EXPECT_FALSE(world_.host().implements("ShowPause"));
    EXPECT_TRUE(world_.host().implements("ShowStart"));
    // Two frames of 0.5 s ran after the clock was set: it reads one second later and runs on.
    const platform::LocalDateTime now = world_.clock().now();
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.hour, 8);
    EXPECT_EQ(now.second, 1);
    // Waiting works with no scene loaded, and the clock follows: one more second takes it from 1
    // to 2.
    ASSERT_EQ(run("wait 1"), "");
    EXPECT_EQ(world_.clock().now().second, 2);
}

TEST_F(ScenarioWorldTest, HostMethodsFollowTheLastWordForEachMethod) {
    struct Case {
        const char* line;
        // The state expected after the line, not the change it makes.
        bool showStart, showPause, showNext;
    };
    // The rows build on each other within one world. After "host-missing *", naming ShowNext and
    // ShowStart brings back those two and leaves ShowPause missing; "host-implements *" then
    // restores it. Naming a method twice in one line has the same effect as naming it once.
    const Case cases[] = {
        {"host-missing ShowPause", true, false, true},
        {"host-missing *", false, false, false},
        {"host-implements ShowNext ShowStart", true, false, true},
        {"host-missing ShowStart", false, false, true},
        {"host-implements *", true, true, true},
        {"host-missing ShowNext ShowNext", true, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.line), "");
        EXPECT_EQ(world_.host().implements("ShowStart"), c.showStart) << c.line;
        EXPECT_EQ(world_.host().implements("ShowPause"), c.showPause) << c.line;
        EXPECT_EQ(world_.host().implements("ShowNext"), c.showNext) << c.line;
    }
}

}  // namespace
