// Scene loading: replacing at the end of the frame, survivors, reloads, asynchronous loads with
// progress, and loads that cannot happen.

#include <gtest/gtest.h>

#include "scene_test_classes.hpp"

using namespace platform;
using namespace scene_test;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using Notes = std::vector<std::string>;

namespace {

// Each test gets its own TestWorld and a build list in which index 0 is the menu scene and index 1
// the gameplay scene. Expected notices are compared as whole lists, so a test clears them before
// the phase it wants to check.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, and again from useAsyncBudget, on the one global registry, so
        // registering a class twice has to be harmless.
        registerClasses();
        w.rt().setBuildList(BuildList::fromFile(fixture("build.json")));
    }
    /// A fresh runtime whose asynchronous loads build `perFrame` steps a frame.
    void useAsyncBudget(int perFrame) {
        // The old runtime goes before its successor is built, and every object in it goes too.
        // Call this before creating objects or keeping references to any.
        w.runtime.reset();
        RuntimeOptions options;
        options.asyncObjectsPerFrame = perFrame;
        options.asyncSecondsPerFrame = 1e9;  // the object count alone sets the pace
        w.runtime = std::make_unique<Runtime>(headlessServices(), options);
        // The new runtime starts without the fixture's log sink or build list. Without this line
        // logLines() would stay empty, and without the SetUp call below build indices would find
        // no scene.
        w.runtime->log().addSink(w.log);
        SetUp();
    }
    // Makes an object that outlives scene loads. Its StWatcher supplies the "loaded:name:index"
    // notices, so a test that expects those lines must call this before the load completes.
    SceneObject& keeper() {
        SceneObject& k = w.rt().createObject("Keeper");
        k.addComponent<Recorder>().label = "keeper";
        k.addComponent<StWatcher>();
        w.rt().keepAcrossLoads(k);
        return k;
    }
    TestWorld w;
};

TEST_F(SceneLoadTest, LoadsReplaceTheSceneAndSurvivorsStay) {
    SceneObject& k = keeper();
    const ObjectRef keep(k);
    w.rt().loadScene(0);
    EXPECT_EQ(w.rt().activeScene().name, "Untitled");  // not before the end of the frame
    w.frames(1);
    // The keeper starts during the frame and the menu scene arrives at its end, so menu.started is
    // missing here and comes one frame later.
    EXPECT_EQ(notices(), (Notes{"Keeper.created", "Keeper.enabled", "keeper.started", "menu.created", "menu.enabled",
                                "loaded:Menu:0"}));
    notices().clear();
    w.frames(1);
    EXPECT_EQ(notices(), (Notes{"menu.started"}));

    notices().clear();
    w.rt().loadScene(1);
    w.frames(1);
    // The old scene is fully torn down before the first new object is created, each new object is
    // enabled right after its creation, and the loaded notice comes last.
    EXPECT_EQ(notices(), (Notes{"menu.disabled", "menu.destroyed", "manager.created", "manager.enabled",
                                "panel.created", "panel.enabled", "vehicle.created", "vehicle.enabled",
                                "loaded:Gameplay:1"}));
    notices().clear();
    w.frames(1);
    EXPECT_EQ(notices(), (Notes{"manager.started", "panel.started", "vehicle.started"}));
    const Scene& active = w.rt().activeScene();
    EXPECT_EQ(active.name, "Gameplay");
    EXPECT_EQ(active.buildIndex, 1);
    EXPECT_TRUE(active.loaded);
    EXPECT_EQ(w.rt().findActiveWithTag("Player"), w.rt().findActive("Vehicle"));
    EXPECT_EQ(w.rt().findActive("MenuManager"), nullptr);

    // The survivor kept running through both loads.
    ASSERT_EQ(keep.get(), &k);
    // One step for each of the four single-frame runs above, so neither load skipped or repeated a
    // step for the survivor.
    EXPECT_EQ(k.getComponent<Recorder>()->steps, 4);
    EXPECT_EQ(w.rt().findActive("Keeper"), &k);
}

TEST_F(SceneLoadTest, ReloadBuildsTheSceneAgain) {
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("gameplay.json")));  // by path: index from the list
    // Created after the first load, so it sees only the reload, and kept across loads, so the
    // reload does not destroy it.
    keeper();
    w.frames(1);
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    SceneObject* before = w.rt().findActive("Vehicle");
    // The raw pointer dangles once the reload destroys the vehicle; the reference can still be
    // asked afterwards and then gives null.
    const ObjectRef old(before);
    notices().clear();
    w.rt().reloadActiveScene();
    w.frames(1);
    // Manager and panel go down in reverse order of creation, and both are disabled before either
    // is destroyed.
    EXPECT_EQ(notices(), (Notes{"panel.disabled", "manager.disabled", "panel.destroyed", "manager.destroyed",
                                "vehicle.disabled", "vehicle.destroyed", "manager.created", "manager.enabled",
                                "panel.created", "panel.enabled", "vehicle.created", "vehicle.enabled",
                                "loaded:Gameplay:1"}));
    EXPECT_EQ(old.get(), nullptr);
    ASSERT_NE(w.rt().findActive("Vehicle"), nullptr);
    EXPECT_EQ(w.rt().activeScene().name, "Gameplay");
}

TEST_F(SceneLoadTest, BuildIndexOutOfRangeIsLoggedAndChangesNothing) {
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("menu.json")));
    w.frames(1);
    // Comparing the scene's address as well as the object list also catches a scene swapped for an
    // equal copy.
    const Scene* running = &w.rt().activeScene();
    const auto objects = everything(w.rt());
    notices().clear();
    w.log->clear();
    // The list holds indices 0 and 1, so 2 is the first one past the end; -1 below covers the
    // other side.
    w.rt().loadScene(2);
    const auto handle = w.rt().loadSceneAsync(-1);
    w.frames(3);
    EXPECT_EQ(w.logLines(), (Notes{"scene load: no scene with build index 2 in the build list",
                                   "scene load: no scene with build index -1 in the build list"}));
    // A refused load still returns a handle, which reports failed and never done. Code that waits
    // on isDone() alone would wait forever.
    EXPECT_TRUE(handle->failed());
    EXPECT_FALSE(handle->isDone());
    EXPECT_EQ(&w.rt().activeScene(), running);
    EXPECT_EQ(everything(w.rt()), objects);
    EXPECT_TRUE(notices().empty());
}

TEST_F(SceneLoadTest, AsyncLoadBuildsOverSeveralFramesWhileTheOldSceneRuns) {
    useAsyncBudget(2);
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("menu.json")));
    keeper();
    w.frames(1);
    // This pointer is valid only while the menu scene lives, that is, until the load completes.
    Recorder* menu = w.rt().findActive("MenuManager")->getComponent<Recorder>();
    notices().clear();

    const auto load = w.rt().loadSceneAsync(1);
    EXPECT_EQ(load->progress(), 0.0f);
    EXPECT_FALSE(load->isDone());
    std::vector<float> progress;
    int menuSteps = menu->steps;
    // The limit of 100 frames keeps a stuck load from hanging the test; the isDone() assertion
    // after the loop then fails instead.
    while (!load->isDone() && progress.size() < 100) {
        w.frames(1);
        // Leave before touching menu: the frame that completes the load has also destroyed the old
        // scene's recorder.
        if (load->isDone()) break;
        progress.push_back(load->progress());
        SCOPED_TRACE(progress.size());
        // The old scene goes on; the new one is in memory but not loaded, so lookups miss it.
        EXPECT_EQ(menu->steps, ++menuSteps);
        EXPECT_EQ(w.rt().activeScene().name, "Menu");
        EXPECT_EQ(w.rt().findActive("Manager"), nullptr);
        EXPECT_EQ(w.rt().findActiveWithTag("Player"), nullptr);
        EXPECT_EQ(w.rt().findPath("Road1"), nullptr);
        int building = 0;
        w.rt().forEachObject([&](SceneObject& o, bool loaded) {
            if (o.scene()->name == "Gameplay") {
                ++building;
                EXPECT_FALSE(loaded) << o.name();
            }
        });
        EXPECT_GT(building, 0);
        // Objects under construction send no created or enabled notices; those all come in the
        // frame that swaps the scenes.
        EXPECT_TRUE(notices().empty()) << ::testing::PrintToString(notices());
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    // 7 objects, each created then given its fields, 2 steps a frame: 6 frames short of done.
    ASSERT_EQ(progress.size(), 6u);
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LT(progress[i], 0.9f);
        if (i > 0) {
            EXPECT_GT(progress[i], progress[i - 1]);
        }
    }
    // Building fills progress only up to 0.9. After six frames 12 of the 14 steps are done, giving
    // about 0.771; the seventh frame does the last two, swaps the scenes and jumps to 1.
    EXPECT_NEAR(progress.back(), 0.9f * 12 / 14, 1e-6);
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(w.rt().activeScene().name, "Gameplay");
    EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
    EXPECT_NE(w.rt().findActive("Manager"), nullptr);
    EXPECT_EQ(notices(), (Notes{"menu.disabled", "menu.destroyed", "manager.created", "manager.enabled",
                                "panel.created", "panel.enabled", "vehicle.created", "vehicle.enabled",
                                "loaded:Gameplay:1"}));
    notices().clear();
    w.frames(1);
    EXPECT_EQ(notices(), (Notes{"manager.started", "panel.started", "vehicle.started"}));
}

TEST_F(SceneLoadTest, AsyncLoadOfABadFileFailsAndTheOldSceneStays) {
    useAsyncBudget(1);
    const auto dir = scratchDir();
    // The error is in the last object's fields: found only after several frames of building.
    writeFile(dir / "bad.json", R"({"objects": [
        {"name": "One", "components": [{"class": "Recorder", "fields": {"label": "one"}}]},
        {"name": "Two", "components": [{"class": "Recorder", "fields": {"label": "two"}}]},
        {"name": "Three", "components": [{"class": "StAll", "fields": {"target": "ghost"}}]}]})");
    // Must follow useAsyncBudget, which puts the standard list back. Index 1 now means the bad
    // file.
    w.rt().setBuildList(BuildList({fixture("menu.json"), dir / "bad.json"}));
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("menu.json")));
    w.frames(1);
    const Scene* running = &w.rt().activeScene();
    const auto objects = everything(w.rt());
    notices().clear();
    w.log->clear();
    const auto load = w.rt().loadSceneAsync(1);
    // Three objects at two steps each need six frames at one step a frame, so ten are enough to
    // reach the error.
    w.frames(10);
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(w.logLines(), (Notes{"scene file \"" + (dir / "bad.json").string() +
                                   "\": at /objects/2/components/0/fields/target: field \"target\" of StAll (object): "
                                   "no object with id \"ghost\" in this file"}));
    EXPECT_EQ(&w.rt().activeScene(), running);
    // The list includes objects still loading, so equality also shows that the half-built "One"
    // and "Two" were removed.
    EXPECT_EQ(everything(w.rt()), objects);
    EXPECT_TRUE(notices().empty());
}

TEST_F(SceneLoadTest, ANewerLoadReplacesOneStillBuilding) {
    useAsyncBudget(1);
    const auto first = w.rt().loadSceneAsync(1);
    // Two of the fourteen steps are done, so the first load is still far from complete when the
    // second is requested.
    w.frames(2);
    EXPECT_FALSE(first->isDone());
    w.rt().loadScene(0);
    w.frames(1);
    // A replaced load ends as failed, so whoever holds its handle can tell that it will not
    // finish.
    EXPECT_TRUE(first->failed());
    EXPECT_EQ(w.rt().activeScene().name, "Menu");
    int gameplayObjects = 0;
    // Visits loading objects too, so leftovers of the abandoned build would be counted.
    w.rt().forEachObject([&](SceneObject& o, bool) { gameplayObjects += o.scene()->name == "Gameplay"; });
    EXPECT_EQ(gameplayObjects, 0);
}

}  // namespace

namespace {
/// Asks for a scene file to load at once from inside its frame step.
class StEagerLoader : public Component {
public:
    static inline std::filesystem::path file;
    static void describe(ClassBuilder<StEagerLoader>& c) { c.name("StEagerLoader"); }
    void frameStep() override {
        // Asks once only, so a later frame step cannot queue another load.
        if (asked) return;
        asked = true;
        runtime().loadSceneFileNow(file);
        // Checked straight after the call: the handle still resolves because the replacement is
        // put off until the frame ends.
        stillHere = runtime().resolve(object().handle()) == &object();
    }
    // Static: the component is gone once the load has happened.
    static inline bool asked = false;
    static inline bool stillHere = false;
};
}  // namespace

TEST_F(SceneLoadTest, LoadAskedForInsideAFrameWaitsForItsEnd) {
    StEagerLoader::file = fixture("menu.json");
    // Statics outlive the runtime, so values from an earlier run in the same process must be
    // cleared.
    StEagerLoader::asked = StEagerLoader::stillHere = false;
    SceneObject& o = w.rt().createObject("Loader");
    o.addComponent<StEagerLoader>();
    // A handle can be resolved after the object is gone, whereas the reference o must not be used
    // after the frame.
    const ObjectHandle h = o.handle();
    w.frames(1);  // starts, and asks during its first frame step
    EXPECT_TRUE(StEagerLoader::asked);
    EXPECT_TRUE(StEagerLoader::stillHere);  // the old scene stays for the rest of that frame
    EXPECT_EQ(w.rt().resolve(h), nullptr);  // replaced at the end of that frame
    EXPECT_EQ(w.rt().activeScene().path, fixture("menu.json"));
}
