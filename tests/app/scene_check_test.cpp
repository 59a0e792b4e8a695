// The scene checker on the shipped scenes, and on copies with one fault each: the checker must
// report exactly that fault, one line naming the object, and nothing else.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/all_classes.hpp"
#include "tools/scene_check.hpp"
#include "tools/temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Climbs two levels from the fixtures folder, since the shipped assets lie outside it.
const fs::path kAssets = fs::path(CARGO_TEST_FIXTURES) / ".." / ".." / "assets";

// A missing or malformed file makes the parse throw, so the test fails here and not later on an
// empty document.
json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

/// The object at "A/B/C" (names from a root) in a scene document.
json& objectAt(json& scene, const std::string& path) {
    // Walks one name per round. For "A/B" the first round takes A and moves to its children; the
    // second finds no slash, takes the rest as B and leaves the loop. The result refers into the
    // document, so callers edit the scene in place.
    json* list = &scene["objects"];
    json* found = nullptr;
    std::size_t at = 0;
    while (at <= path.size()) {
        // find() gives npos for the last name; the minimum turns that into the end of the path,
        // which also keeps slash + 1 from wrapping round to 0.
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, slash - at);
        found = nullptr;
        // The first of several siblings with the same name wins, and an object without a name
        // counts as "Object".
        for (json& o : *list)
            if (o.value("name", "Object") == name) {
                found = &o;
                break;
            }
        if (!found) throw std::runtime_error("no object " + path);
        at = slash + 1;
        // Leaves before asking for children, which the object at the end of the path need not
        // have.
        if (at > path.size()) break;
        // at() throws where the key is missing, while operator[] would quietly add an empty entry
        // to the document.
        list = &found->at("children");
    }
    return *found;
}

// Returns the first component of that class, by reference so that a fault can change it in place.
// An object without components ends in the exception, as looping over a null value runs no rounds.
json& componentOf(json& object, const std::string& cls) {
    for (json& c : object["components"])
        if (c["class"] == cls) return c;
    throw std::runtime_error("no component " + cls);
}

// One way to damage the shipped scenes, together with the complete report it must cause. The edit
// is made on parsed documents in memory, so the shipped files stay as they are.
struct Fault {
    const char* label;
    // May be empty, which leaves the scenes unchanged.
    std::function<void(json& menu, json& gameplay, json& build)> apply;
    // Exact lines in the order the checker gives them; expand() fills in the placeholders, as the
    // folder's path is not known until the test runs.
    std::vector<std::string> expected;  ///< with {menu}, {gameplay}, {build}, {resources}
};

// Writes altered copies of the scenes to a temporary folder and runs the checker on them. check()
// produces the actual lines and expand() the expected ones; both build their paths from the same
// folder, so the texts can be compared as they are.
class SceneCheckTest : public ::testing::Test {
protected:
    SceneCheckTest() : folder_("scene-check-test") { session::registerAllClassesOnce(); }

    /// Writes the shipped scenes with `fault` applied, checks them through their build list.
    std::vector<std::string> check(const Fault& fault) {
        // Read afresh on each call, so a fault does not carry over into the next case.
        json menu = readJson(kAssets / "scenes" / "menu.json");
        json gameplay = readJson(kAssets / "scenes" / "gameplay.json");
        json build = readJson(kAssets / "scenes" / "build.json");
        if (fault.apply) fault.apply(menu, gameplay, build);
        const fs::path dir = folder_.path();
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the checker reads them. Later calls overwrite them.
        std::ofstream(dir / "menu.json") << menu.dump(2);
        std::ofstream(dir / "gameplay.json") << gameplay.dump(2);
        std::ofstream(dir / "build.json") << build.dump(2);
        tools::SceneCheckInput input;
        input.buildList = dir / "build.json";
        // Uses the list after the fault was applied: a scene taken out of it is still written to
        // disk but not passed to the checker.
        for (const auto& f : build["scenes"]) input.scenes.push_back(dir / f.get<std::string>());
        // Resources are read from the shipped folder and not copied, so reports about them name
        // that path.
        input.resources = kAssets / "resources";
        return tools::checkScenes(input);
    }

    std::string expand(std::string text) const {
        const std::pair<const char*, std::string> words[] = {
            {"{menu}", (folder_.path() / "menu.json").string()},
            {"{gameplay}", (folder_.path() / "gameplay.json").string()},
            {"{build}", (folder_.path() / "build.json").string()},
            {"{resources}", (kAssets / "resources").string()},
        };
        // Repeats until the placeholder is gone, since one line may hold it more than once. A
        // value must not contain its own placeholder, or the inner loop would not end.
        for (const auto& [word, value] : words)
            for (std::size_t at; (at = text.find(word)) != std::string::npos;)
                text.replace(at, std::string(word).size(), value);
        return text;
    }

    tools::TemporaryFolder folder_;
};

TEST_F(SceneCheckTest, ShippedScenesAreClean) {
    // The baseline for the cases below: with no fault there are no lines, so whatever a fault
    // produces comes from that fault.
    EXPECT_EQ(check(Fault{"none", nullptr, {}}), std::vector<std::string>{});
}

TEST_F(SceneCheckTest, ReportsEachFaultOnceWithItsObject) {
    // Each edit breaks one requirement and leaves the rest intact. Where a setting lives matters:
    // "tag", "active" and "name" belong to the object, "enabled" to the component, and class
    // settings such as "isTrigger" to the component's "fields".
    const Fault faults[] = {
        {"a level's pickup without its tag",
         [](json&, json& g, json&) {
             objectAt(g, "Levels/Level2/PickupPoint")["tag"] = "Untagged";
         },
         {"{gameplay}: GamePlayManager: GamePlayManager needs an active object tagged \"Pickup\" "
          "on "
          "or below Levels/Level2 (\"levels\" names Levels/Level2)"}},
        {"a pickup the vehicle cannot reach by trigger",
         [](json&, json& g, json&) {
             // The collider stays in place and enabled; only its trigger flag goes, which shows
             // that the checker looks beyond the component's presence.
             componentOf(objectAt(g, "Levels/Level1/PickupPoint"),
                         "BoxCollider")["fields"]["isTrigger"] = false;
         },
         {"{gameplay}: GamePlayManager: GamePlayManager needs an enabled trigger BoxCollider on "
          "Levels/Level1/PickupPoint, tagged \"Pickup\", or the vehicle cannot reach it by "
          "trigger"}},
        {"an ending point whose trigger is disabled",
         [](json&, json& g, json&) {
             // The counterpart of the case above: still a trigger, but switched off, and reported
             // in the same words.
             componentOf(objectAt(g, "EndingPoint"), "BoxCollider")["enabled"] = false;
         },
         {"{gameplay}: GamePlayManager: GamePlayManager needs an enabled trigger BoxCollider on "
          "EndingPoint, tagged \"EndingPoint\", or the vehicle cannot reach it by trigger"}},
        {"an empty reference the class needs",
         [](json&, json& g, json&) {
             // The key stays with a null value, which the checker reports as empty.
             componentOf(objectAt(g, "GamePlayManager"), "GamePlayManager")["fields"]["failPanel"] =
                 nullptr;
         },
         {"{gameplay}: GamePlayManager: GamePlayManager needs \"failPanel\" to refer to something; "
          "it is empty"}},
        {"an intro point missing from one level",
         [](json&, json& g, json&) { objectAt(g, "Levels/Level3/CamPos_3")["active"] = false; },
         {"{gameplay}: GamePlayManager: GamePlayManager needs an active object tagged "
          "\"CamPos_3\" on or below Levels/Level3 (\"levels\" names Levels/Level3)"}},
        {"a cargo piece without its tag",
         [](json&, json& g, json&) {
             // The message asks for "an object" and not "an active object", unlike the pickup's:
             // the wording shows which requirements demand an active one.
             objectAt(g, "Vehicles/Truck1/Wood/WoodPiece")["tag"] = "Untagged";
         },
         {"{gameplay}: Vehicles/Truck1: CarCollision needs an object tagged \"luggage\" on or "
          "below Vehicles/Truck1/Wood (\"wood\" names Vehicles/Truck1/Wood)"}},
        {"a follow camera after a tag nothing carries",
         [](json&, json& g, json&) {
             // The fault is in the reference and not in the scene: no object is tagged "Trailer",
             // so the camera is the one reported.
             componentOf(objectAt(g, "Main Camera"), "FollowCamera")["fields"]["targetTag"] =
                 "Trailer";
         },
         {"{gameplay}: Main Camera: FollowCamera needs an object tagged \"Trailer\" in the "
          "scene"}},
        {"the menu's showcase without its tag",
         [](json& m, json&, json&) { objectAt(m, "Showcase")["tag"] = "Untagged"; },
         {"{menu}: MenuManager: MenuManager needs an active object tagged \"Player\" in the "
          "scene"}},
        {"a rule-table name that no control carries",
         [](json& m, json&, json&) { objectAt(m, "MenuCanvas/LevelsPanel/Level3")["name"] = "L3"; },
         {"{resources}/btnManager.json: \"不接广告的按钮\" lists \"Level3\", which no button, "
          "toggle "
          "or slider of the scenes carries"}},
        {"a sound that is not stored",
         [](json& m, json&, json&) {
             // The line names the field as well as the value, so the wrong entry can be found in
             // the scene.
             componentOf(objectAt(m, "QK_BGM Manager"),
                         "QK_BgmManager")["fields"]["_backGroundMusic"] = "NoSuchTune";
         },
         {"{menu}: QK_BGM Manager: QK_BgmManager needs the stored resource \"NoSuchTune\" (named "
          "by \"_backGroundMusic\"), which is not in {resources}"}},
        {"pictures a list names that are not stored",
         [](json& m, json&, json&) {
             // Adds a new root object instead of changing one. The list has three entries but
             // gives two lines: the empty string in the middle is skipped, and each missing
             // picture gets a line of its own.
             m["objects"].push_back(
                 {{"name", "Tips"},
                  {"components",
                   {{{"class", "QK_PausePanelManager"},
                     {"fields", {{"宣传图", {"Poster1", "", "Poster2"}}}}}}}});
         },
         {"{menu}: Tips: QK_PausePanelManager needs the stored resource \"Poster1\" (named by "
          "\"宣传图\"), which is not in {resources}",
          "{menu}: Tips: QK_PausePanelManager needs the stored resource \"Poster2\" (named by "
          "\"宣传图\"), which is not in {resources}"}},
        {"the failure zone without its trigger",
         [](json&, json& g, json&) {
             // This collider sits on the manager's own object, so the message names no tag, unlike
             // those for the pickup and the ending point.
             componentOf(objectAt(g, "GamePlayManager"), "BoxCollider")["fields"]["isTrigger"] =
                 false;
         },
         {"{gameplay}: GamePlayManager: GamePlayManager needs an enabled trigger BoxCollider on "
          "GamePlayManager"}},
        {"the build list's scenes in the wrong order",
         [](json&, json&, json& b) {
             // Both scenes are sound in themselves, but each index expects a certain manager, so
             // swapping them gives one line per index.
             b["scenes"] = {"gameplay.json", "menu.json"};
         },
         {"{build}: build index 0 ({gameplay}) holds no MenuManager, the manager of the menu",
          "{build}: build index 1 ({menu}) holds no GamePlayManager, the manager of the level "
          "run"}},
        {"a build list without the gameplay scene",
         [](json&, json&, json& b) { b["scenes"] = {"menu.json"}; },
         {"{build}: build index 1 is missing; it holds the level run's GamePlayManager"}},
    };
    for (const Fault& fault : faults) {
        // Adds the label to any failure in this round, as all the cases share the same assertion.
        SCOPED_TRACE(fault.label);
        std::vector<std::string> expected;
        for (const std::string& line : fault.expected) expected.push_back(expand(line));
        std::vector<std::string> got = check(fault);
        // The menu's level buttons carry the names the rule table lists; with the gameplay scene
        // left out of the build list, its buttons are missing from the check as well.
        if (std::string(fault.label) == "a build list without the gameplay scene")
            std::erase_if(got, [](const std::string& l) { return l.find("btnManager") != l.npos; });
        // Compares the whole list, so an extra, missing, repeated or reordered line fails as well
        // as a wrong text.
        EXPECT_EQ(got, expected);
    }
}

TEST_F(SceneCheckTest, AFileThatDoesNotLoadIsOneLineAndTheRestIsChecked) {
    const fs::path broken = folder_.path() / "broken.json";
    // Well-formed JSON whose "active" has the wrong type, so it gets past the parser and fails
    // when the scene is read.
    std::ofstream(broken) << R"({"objects": [{"name": "A", "active": 3}]})";
    tools::SceneCheckInput input;
    // The broken file comes first, so the checker has to go on after a failure to reach the menu.
    // No build list is set here.
    input.scenes = {broken, kAssets / "scenes" / "menu.json"};
    input.resources = kAssets / "resources";
    const auto lines = tools::checkScenes(input);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(lines.empty());
    // The place is given as a JSON pointer: /objects/0/active is the "active" entry of the first
    // object.
    EXPECT_EQ(lines.front(), "scene file \"" + broken.string() +
                                 "\": at /objects/0/active: expected a boolean, got a number");
    // The menu alone lacks the gameplay scene's controls that the rule table names; nothing else.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("btnManager.json"), std::string::npos) << lines[i];
}

}  // namespace
