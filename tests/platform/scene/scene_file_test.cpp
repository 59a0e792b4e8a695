// Scene files: save round trip, malformed files, default layouts built as in the editor, the
// build list.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/internal/runtime_internals.hpp"
#include "scene_test_classes.hpp"

using namespace platform;
using namespace scene_test;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
using nlohmann::json;

namespace {

class SceneFileTest : public ::testing::Test {
protected:
    // Runs before every test, after w has been constructed, so the scene files can name the test
    // classes.
    void SetUp() override { registerClasses(); }
    TestWorld w;
};

TEST_F(SceneFileTest, SaveRoundTripKeepsEverything) {
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("roundtrip.json")));
    // Taken before any save, as the reference for the state after the load from the saved file.
    const json first = sceneToJson(w.rt().activeScene());
    const auto dir = scratchDir();
    w.rt().saveScene(w.rt().activeScene(), dir / "saved.json");
    ASSERT_TRUE(w.rt().loadSceneFileNow(dir / "saved.json")) << ::testing::PrintToString(w.logLines());
    w.rt().saveScene(w.rt().activeScene(), dir / "again.json");
    // Compares the bytes of two successive saves: saving, loading and saving again must not
    // reorder members or change how a number is written.
    EXPECT_EQ(readFile(dir / "saved.json"), readFile(dir / "again.json"));
    // Compares with the state first read from the fixture, which catches something lost in the
    // first save that two equal saves would hide.
    EXPECT_EQ(first, sceneToJson(w.rt().activeScene()));

    // What was read is what the file said, after a save and a load.
    Runtime& rt = w.rt();
    EXPECT_EQ(rt.activeScene().name, "RoundTrip");
    SceneObject* canvas = rt.findPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->fileId(), "canvas");
    EXPECT_NEAR(canvas->transform().localEulerAngles().y, 90.0f, 1e-4);
    EXPECT_EQ(canvas->transform().localScale(), glm::vec3(2));
    auto* all = canvas->getComponent<StAll>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->count, 7);
    // Exact on purpose: 0.1f has no finite decimal meaning in binary, so the saved digits must be
    // enough to give back the same float.
    EXPECT_EQ(all->speed, 0.1f);
    EXPECT_EQ(all->text, "line one\nline two");
    EXPECT_EQ(all->tip, "健康游戏提醒：请合理安排游戏时间。");
    EXPECT_EQ(all->mode, Mode::Blink);
    EXPECT_EQ(all->modes, (std::vector<Mode>{Mode::On, Mode::Off}));
    EXPECT_EQ(all->numbers, (std::vector<int>{1, -2, 3}));
    SceneObject* hidden = rt.findPath("Canvas/健康提示面板");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    // References are compared by address: after loading they must point at the live objects of
    // this scene, here even an inactive one.
    EXPECT_EQ(all->target.get(), hidden);
    EXPECT_EQ(all->recorder.get(), rt.findPath("Logger")->getComponent<Recorder>());
    EXPECT_EQ(all->button.get(), rt.findPath("Canvas/Start")->getComponent<StButton>());
    ASSERT_EQ(all->levels.size(), 3u);
    EXPECT_EQ(all->levels[0].get(), rt.findPath("Level1"));
    // A null entry keeps its place in the list; dropping it would shift the entries behind it and
    // change the size of 3.
    EXPECT_EQ(all->levels[1].get(), nullptr);
    EXPECT_EQ(all->buttons[0], all->buttons[1]);
    EXPECT_EQ(all->curve.wrapAfter(), CurveWrap::PingPong);
    EXPECT_EQ(all->curve.evaluate(0.75f), 1.0f);  // stepped after the second key
    auto* disabled = canvas->getComponents<Recorder>().front();
    EXPECT_FALSE(disabled->enabled());
    EXPECT_EQ(disabled->fileId(), "canvasRecorder");
    // Enumerations are saved under their name, not their number, where the value has one.
    EXPECT_EQ(first["objects"][0]["components"][0]["fields"]["mode"], "Blink");

    // Bindings reach their target with their argument.
    notices().clear();
    // The notices were cleared just before, so the list below holds only what the button press and
    // then invokeAll set off. An entry shows the receiver, the method and, after the colon, the
    // argument; Ping is bound without one.
    rt.findPath("Canvas/Start")->getComponent<StButton>()->Press();
    invokeAll(rt, all->onDone);
    EXPECT_EQ(notices(), (std::vector<std::string>{"Logger.Say:开始", "Logger.Count:3", "Logger.Ping"}));
}

TEST_F(SceneFileTest, SavingGivesIdsOnlyWhereReferencesNeedThem) {
    // Nothing in this scene is read from a file, so an id can come only from setFileId or from the
    // saving itself.
    Scene& s = w.rt().createEditingScene("Made");
    SceneObject& a = internals(w.rt()).createObjectIn(s, "A", nullptr);
    SceneObject& b = internals(w.rt()).createObjectIn(s, "B", nullptr);
    SceneObject& c = internals(w.rt()).createObjectIn(s, "C", nullptr);
    c.setFileId("object-1");  // an authored id that a generated one must not take
    // Object A holds the references and B is their target. C is referenced by nobody and keeps an
    // id only because it was given one.
    auto& all = a.addComponent<StAll>();
    all.target = b;
    auto& rec = b.addComponent<Recorder>();
    b.addComponent<Recorder>();
    all.recorder = rec;
    const json doc = sceneToJson(s);
    const json& objects = doc["objects"];
    // Nothing refers to A, so its entry gets no id.
    EXPECT_FALSE(objects[0].contains("id"));
    ASSERT_TRUE(objects[1].contains("id"));
    EXPECT_NE(objects[1]["id"], "object-1");
    EXPECT_EQ(objects[2]["id"], "object-1");
    EXPECT_EQ(objects[0]["components"][0]["fields"]["target"], objects[1]["id"]);
    // The first Recorder of B is written as the id of B itself, the same value as for the object
    // reference above; the field's type tells the loader which component to take.
    EXPECT_EQ(objects[0]["components"][0]["fields"]["recorder"], objects[1]["id"]);
    // A reference to the second component of a class has to name the component.
    all.recorder = b.getComponents<Recorder>()[1];
    // Saved anew after the reference moved, since the ids are worked out during the save.
    const json again = sceneToJson(s);
    ASSERT_TRUE(again["objects"][1]["components"][1].contains("id"));
    // The object's id would now mean B's first Recorder, so the second one gets an id of its own
    // and the field holds that.
    EXPECT_EQ(again["objects"][0]["components"][0]["fields"]["recorder"], again["objects"][1]["components"][1]["id"]);
}

TEST_F(SceneFileTest, DefaultLayoutBuiltAsInTheEditorSavesAndLoads) {
    Scene& s = w.rt().createEditingScene("Layout");
    SceneObject& root = internals(w.rt()).createObjectIn(s, "GameObject", nullptr);
    // Adding the component this way runs its editor reset, which is what turns the bare
    // "GameObject" into the layout checked below.
    root.addComponentAsInEditor<StLayout>();
    // The editor reset ran, and no object of the edited scene heard a life-cycle notice.
    EXPECT_EQ(notices(), (std::vector<std::string>{"Panel.reset"}));
    EXPECT_EQ(root.name(), "ST_Layout");
    EXPECT_EQ(w.rt().findPath("ST_Layout"), nullptr);  // edited scenes are not loaded

    const auto file = scratchDir() / "layout.json";
    // The layout exists only in the edited scene so far; writing it and loading it as a running
    // scene shows that the file holds all of it.
    w.rt().saveScene(s, file);
    notices().clear();
    ASSERT_TRUE(w.rt().loadSceneFileNow(file));
    SceneObject* loaded = w.rt().findPath("ST_Layout");
    ASSERT_NE(loaded, nullptr);
    SceneObject* panel = w.rt().findPath("ST_Layout/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    // The reference set up by the reset has to lead to the loaded panel, not to the one in the
    // edited scene.
    EXPECT_EQ(loaded->getComponent<StLayout>()->panel.get(), panel);
    EXPECT_TRUE(notices().empty());  // the panel is inactive: nothing created yet
    // The first activation creates and enables the panel's component within this call; no frame is
    // run before the check.
    panel->setActive(true);
    EXPECT_EQ(notices(), (std::vector<std::string>{"panel.created", "panel.enabled"}));
}

// Each bad file gives one error line naming the file and the place, and the running scene
// stays as it was: same objects, no notices, nothing of the bad file left in memory.
TEST_F(SceneFileTest, MalformedFilesLeaveTheRunningSceneIntact) {
    // expected is a part of the log line, not the whole of it; label shows up only when a case
    // fails.
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    const std::string okObject = R"({"id": "a", "name": "A", "components": [{"class": "Recorder"}]})";
    // Wraps fields into a file with one object "a" whose components are a Recorder (0), a StButton
    // with the id "btn" (1) and a StAll (2). That is why the faults in these fields lie under
    // /objects/0/components/2/fields, and why "a" and "btn" can serve as valid ids of the wrong
    // kind.
    auto withAll = [](const std::string& fields) {
        return R"({"objects": [{"id": "a", "name": "A", "components": [{"class": "Recorder"}, {"class": "StButton", "id": "btn"}, {"class": "StAll", "fields": {)" +
               fields + "}}]}]}";
    };
    const std::vector<Case> cases = {
        {"bad JSON", "{\"objects\": [\n  {\"name\": }\n]}", "line 2, column 12: not valid JSON (syntax error while parsing value"},
        {"not an object", "[1, 2]", "at /: expected an object with an \"objects\" array, got an array"},
        {"no objects", R"({"name": "X"})", "at /: missing the \"objects\" array"},
        {"unknown top member", R"({"objects": [], "objcts": []})", "at /objcts: unknown member \"objcts\""},
        {"unknown object member", R"({"objects": [{"name": "A", "colour": 1}]})", "at /objects/0/colour: unknown member \"colour\""},
        {"wrong format", R"({"format": 2, "objects": []})", "at /format: unsupported format"},
        {"name not a string", R"({"objects": [{"name": 3}]})", "at /objects/0/name: expected a string, got a number"},
        {"active not a boolean", R"({"objects": [{"active": "no"}]})", "at /objects/0/active: expected a boolean, got a string"},
        {"short vector", R"({"objects": [{"transform": {"position": [1, 2]}}]})",
         "at /objects/0/transform/position: expected an array of 3 numbers, got an array"},
        {"unknown class", R"({"objects": [{"name": "A", "children": [{"components": [{"class": "Nope"}]}]}]})",
         "at /objects/0/children/0/components/0/class: unknown component class \"Nope\""},
        {"component without class", R"({"objects": [{"components": [{"fields": {}}]}]})",
         "at /objects/0/components/0: a component needs a \"class\" name"},
        {"unknown field", withAll(R"("cuont": 1)"), "at /objects/0/components/2/fields/cuont: StAll on object \"A\" has no field \"cuont\""},
        {"duplicate object id", "{\"objects\": [" + okObject + ", {\"id\": \"a\"}]}",
         "at /objects/1/id: the id \"a\" is used twice (first at /objects/0/id)"},
        {"object and component share an id", R"({"objects": [{"id": "x", "components": [{"class": "Recorder", "id": "x"}]}]})",
         "at /objects/0/components/0/id: the id \"x\" is used twice (first at /objects/0/id)"},
        {"empty id", R"({"objects": [{"id": ""}]})", "at /objects/0/id: an id cannot be empty"},
        {"wrong type", withAll(R"("count": "three")"),
         "at /objects/0/components/2/fields/count: field \"count\" of StAll (int): expected an integer, got a string"},
        {"int out of range", withAll(R"("count": 3000000000)"), "fields/count: field \"count\" of StAll (int): 3000000000 is out of range"},
        {"fraction for an int", withAll(R"("count": 1.5)"), "fields/count: field \"count\" of StAll (int): expected an integer, got a number"},
        {"dangling reference", withAll(R"("target": "ghost")"),
         "at /objects/0/components/2/fields/target: field \"target\" of StAll (object): no object with id \"ghost\" in this file"},
        {"component id for an object field", withAll(R"("target": "btn")"), "fields/target: field \"target\" of StAll (object): \"btn\" is the id of a component"},
        {"reference to an object without the component", R"({"objects": [{"id": "b"}, {"components": [{"class": "StAll", "fields": {"button": "b"}}]}]})",
         "at /objects/1/components/0/fields/button: field \"button\" of StAll (component): object \"b\" has no StButton component"},
        {"component of another class", withAll(R"("recorder": "btn")"), "fields/recorder: field \"recorder\" of StAll (component): component \"btn\" is not a Recorder"},
        {"bad list element", withAll(R"("levels": ["a", 5])"),
         "at /objects/0/components/2/fields/levels/1: field \"levels\" of StAll (list of object): expected an object id or null, got a number"},
        {"bad enum name", withAll(R"("mode": "Sideways")"),
         "fields/mode: field \"mode\" of StAll (enum): \"Sideways\" is not a value of this enumeration (Off = 0, On = 1, Blink = 5)"},
        {"bad enum number", withAll(R"("modes": ["On", 2])"), "fields/modes/1: field \"modes\" of StAll (list of enum): 2 is not a value"},
        {"bad vector element", withAll(R"("colour": [1, 1, "x", 1])"), "fields/colour/2: field \"colour\" of StAll (vec4): expected a number, got a string"},
        {"binding to a missing method", withAll(R"("onDone": [{"target": "a", "method": "Pong"}])"),
         "fields/onDone/0/method: field \"onDone\" of StAll (list of binding): object \"A\" has no component with a method \"Pong\""},
        {"binding argument of the wrong kind", withAll(R"("onDone": [{"target": "a", "method": "Count", "argument": "many"}])"),
         "fields/onDone/0/argument: field \"onDone\" of StAll (list of binding): Recorder.Count takes an integer, not \"many\""},
        {"binding without method", withAll(R"("onDone": [{"target": "a"}])"), "fields/onDone/0: field \"onDone\" of StAll (list of binding): a binding needs a \"method\" name"},
        {"binding to nowhere", withAll(R"("onDone": [{"target": "nobody", "method": "Ping"}])"),
         "fields/onDone/0/target: field \"onDone\" of StAll (list of binding): no object with id \"nobody\""},
        {"curve keys out of order", withAll(R"("curve": {"keys": [[1, 0], [0, 1]]})"), "fields/curve/keys/1/0: field \"curve\" of StAll (curve): keys must be in order of time"},
        {"bad curve wrap", withAll(R"("curve": {"keys": [], "after": "bounce"})"),
         "fields/curve/after: field \"curve\" of StAll (curve): expected \"clamp\", \"loop\" or \"pingpong\", got \"bounce\""},
        {"member given twice", R"({"objects": [{"name": "A", "name": "B"}]})", "at /objects/0/name: the member \"name\" is given twice"},
        {"field given twice", withAll(R"("count": 1, "count": 2)"), "at /objects/0/components/2/fields/count: the member \"count\" is given twice"},
        {"vector element not a number", R"({"objects": [{"transform": {"scale": [1, [2], 3]}}]})",
         "at /objects/0/transform/scale/1: expected a number, got an array"},
        {"bad JSON after a misfit", "{\"objects\": [{\"colour\": 1}],\n \"name\": \"X\",}",
         "line 2, column 14: not valid JSON (syntax error while parsing object key"},
        {"deep children, bad at the bottom", [] {
             // Builds 5000 objects nested through "children", over 10000 brackets deep, with the
             // misfit in the innermost one. A reader that recursed for each level could run out of
             // stack here. Only the end of the very long place is compared.
             std::string t = R"({"objects": [)";
             for (int i = 0; i < 5000; ++i) t += R"({"children": [)";
             t += R"({"active": 1})";
             for (int i = 0; i < 5000; ++i) t += "]}";
             return t + "]}";
         }(),
         "/children/0/active: expected a boolean, got a number"},
    };

    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("menu.json")));
    // Lets the menu scene get through its first frames, so that notices of its own start do not
    // turn up in the checks below.
    w.frames(2);
    // The address identifies the scene: a load that swapped in a new scene, even one with equal
    // contents, would fail the comparison.
    const Scene* running = &w.rt().activeScene();
    // Taken once and compared after every case, so a change left by one bad file is noticed at
    // that file.
    const auto before = everything(w.rt());
    const auto dir = scratchDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case overwrites the same file, so the path in the expected line stays the same.
        const auto file = writeFile(dir / "bad.json", c.text);
        w.log->clear();
        notices().clear();
        EXPECT_FALSE(w.rt().loadSceneFileNow(file));
        const auto lines = w.logLines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        // The start of the line must match exactly, while the fault itself is searched for
        // anywhere after it, since some expected texts leave out the beginning of the place.
        EXPECT_EQ(lines[0].rfind("scene file \"" + file.string() + "\": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_TRUE(notices().empty()) << ::testing::PrintToString(notices());
        EXPECT_EQ(&w.rt().activeScene(), running);
        EXPECT_EQ(everything(w.rt()), before);
    }
    // A file that cannot be read at all.
    w.log->clear();
    // Unlike a missing resource, which the store passes over in silence, a scene file that is not
    // there is logged.
    EXPECT_FALSE(w.rt().loadSceneFileNow(dir / "missing.json"));
    EXPECT_EQ(w.logLines(), (std::vector<std::string>{"scene file \"" + (dir / "missing.json").string() + "\": cannot be read"}));
    // The same errors through the end-of-frame load: the running scene goes on.
    w.log->clear();
    notices().clear();
    // loadSceneFile only asks for the load, which happens at the end of a frame; the fault
    // therefore appears after frames(1) and not as a return value.
    w.rt().loadSceneFile(writeFile(dir / "late.json", withAll(R"("target": "ghost")")));
    w.frames(1);
    EXPECT_EQ(w.logLines().size(), 1u);
    EXPECT_EQ(&w.rt().activeScene(), running);
    EXPECT_EQ(everything(w.rt()), before);
    EXPECT_TRUE(notices().empty());
}

// A scene entry is read only when it is a regular file of a sensible size: anything else is
// one line saying what it is, and the running scene goes on.
TEST_F(SceneFileTest, SpecialFilesAreRefusedWithWhatTheyAre) {
    ASSERT_TRUE(w.rt().loadSceneFileNow(fixture("menu.json")));
    const Scene* running = &w.rt().activeScene();
    const auto dir = scratchDir();
    std::filesystem::create_directories(dir / "folder.json");
    // mkfifo fails on a path that already exists, so a pipe from an earlier run has to go first;
    // the same holds for the link below.
    std::filesystem::remove(dir / "fifo.json");
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::remove(dir / "zeros.json");
    // The link leads to a device that supplies zero bytes without end. The kind has to be judged
    // by the link's target, and before reading, as a read to the end of the file would not finish.
    std::filesystem::create_symlink("/dev/zero", dir / "zeros.json");
    {
        std::ofstream big(dir / "big.json", std::ios::binary);
        // One byte over the limit. The inner block closes the stream, so the full size is on disk
        // before the load looks at it.
        big << std::string(platform::input_limits::kSceneFile + 1, ' ');
    }
    const std::pair<const char*, const char*> cases[] = {
        {"folder.json", "is a folder"},
        {"fifo.json", "is not a regular file"},
        {"zeros.json", "is not a regular file"},
        {"big.json", "is larger than 64 MiB"},
    };
    for (const auto& [name, what] : cases) {
        w.log->clear();
        EXPECT_FALSE(w.rt().loadSceneFileNow(dir / name)) << name;
        // Compares the whole log, so a second line, such as a parse error for the same file, would
        // fail the case.
        EXPECT_EQ(w.logLines(), (std::vector<std::string>{"scene file \"" + (dir / name).string() + "\": " + what}));
        EXPECT_EQ(&w.rt().activeScene(), running);
    }
    // Frees the more than 64 MiB this test wrote.
    std::filesystem::remove(dir / "big.json");
}

TEST_F(SceneFileTest, BuildListReadsRelativeEntriesAndRejectsOthers) {
    const BuildList list = BuildList::fromFile(fixture("build.json"));
    ASSERT_EQ(list.size(), 2u);
    // Entries are written as bare file names and come back joined to the folder of the build list.
    EXPECT_EQ(*list.at(0), fixture("menu.json"));
    EXPECT_EQ(list.indexOf(fixture("gameplay.json")), 1);
    EXPECT_EQ(list.at(2), nullptr);
    // at() takes a signed index and answers null on either side of the range, so an index can be
    // tried without checking it first.
    EXPECT_EQ(list.at(-1), nullptr);

    const auto dir = scratchDir();
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"({"scenes": ["../secret.json"]})", "at /scenes/0: \"../secret.json\" is not a file name inside the build list's folder"},
        {R"({"scenes": ["/etc/passwd"]})", "at /scenes/0: \"/etc/passwd\" is not a file name inside the build list's folder"},
        {R"({"scenes": ["a.json", 1]})", "at /scenes/1: expected a file name, got a number"},
        {R"({"scenes": []  ,})", "line 1, column 17: not valid JSON"},
        {R"(["a.json"])", "expected {\"scenes\": [\"file.json\", ...]}"},
        {R"({"scenes": [], "extra": 1})", "at /extra: unknown member \"extra\""},
        {R"({"scenes": [1e400]})", "line 1, column 17: not valid JSON (number overflow parsing '1e400')"},
        // The whole name reaches the line, the NUL shown rather than ending it.
        {R"({"scenes": ["menu\u0000.json"]})", "at /scenes/0: \"menu\\x00.json\" holds a control character"},
        {R"({"scenes": ["menu.json", "leak.json"]})", "at /scenes/1: \"leak.json\" leads outside the build list's folder"},
    };
    // The suffix is added to the folder's own name, which puts this file beside the scratch folder
    // and not in it; the link to it below thus leads out.
    const auto outside = writeFile(dir.string() + "_outside.json", R"({"objects": []})");
    std::filesystem::create_symlink(outside, dir / "leak.json");
    for (const auto& [text, expected] : bad) {
        SCOPED_TRACE(text);
        const auto file = writeFile(dir / "build.json", text);
        // A bad build list is reported by an exception, not by a log line and a false result as
        // scene files are.
        try {
            (void)BuildList::fromFile(file);
            // Reached only if fromFile returned; it records the failure and lets the loop go on to
            // the remaining entries.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message begins with the list's path, as the log lines for scene files do, and
            // the place and reason follow it.
            EXPECT_EQ(what.rfind("build list \"" + file.string() + "\": ", 0), 0u) << what;
            EXPECT_NE(what.find(expected), std::string::npos) << what;
        }
    }
}

}  // namespace
