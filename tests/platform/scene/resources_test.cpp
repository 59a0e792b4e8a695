/*
 * Exercises ResourceStore against a fixture folder and against temporary folders that some tests
 * build for themselves. Texts, decoded assets and object templates are looked up by name, and a
 * test checks both what comes back and which lines reached the log. The store writes to the log of
 * a TestWorld, so the log has to be cleared between cases wherever lines are counted per case.
 * Templates are instantiated into that world's active scene, where the Recorder component's
 * notices show which life-cycle steps ran.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/input_file.hpp"
#include "platform/scene/resources.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::Recorder;
using cargo_test::TestWorld;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(CARGO_TEST_FIXTURES) / "resources";

/// An asset type that decodes itself, reporting misfits with the place in the document.
struct RuleTable {
    struct List {
        int kind = 0;
        std::vector<std::string> buttons;
    };
    std::string title;
    std::vector<List> lists;

    // A missing "title", "lists" or "kind" surfaces as the JSON library's own exception from at(),
    // which carries no FieldError place. A list without a proper "buttons" array is reported
    // through FieldError with its path, and MalformedAssetsAreOneLineNamingResourceAndPlace relies
    // on that path.
    static RuleTable fromJson(const nlohmann::json& j) {
        RuleTable t;
        t.title = j.at("title").get<std::string>();
        const nlohmann::json& lists = j.at("lists");
        for (std::size_t i = 0; i < lists.size(); ++i) {
            // The place is written as a JSON pointer: for i = 1 it is "/lists/1", and the throw
            // below extends it to "/lists/1/buttons".
            const std::string at = "/lists/" + std::to_string(i);
            const nlohmann::json& l = lists[i];
            // contains() has to come first, because operator[] on a const json must not be given a
            // key that is absent.
            if (!l.contains("buttons") || !l["buttons"].is_array())
                throw FieldError("expected an array of button names", at + "/buttons");
            t.lists.push_back(
                {l.at("kind").get<int>(), l["buttons"].get<std::vector<std::string>>()});
        }
        return t;
    }
};

/// An asset type decoded by a registered decoder.
struct Title {
    // Has no fromJson, so the store can decode it only after registerAssetType has been called for
    // it.
    std::string text;
};

/// An asset type nobody can decode.
struct Undecodable {
    int value = 0;
};

class Resources : public ::testing::Test {
protected:
    TestWorld w;
    // Declared after w because its initialiser takes the log from w's runtime. Members are
    // destroyed in reverse order, so the store also goes before the world it logs to.
    ResourceStore store{kRoot, w.rt().services().log};
    // The full path as the store prints it in its log lines; the caller gives the extension.
    std::string file(const std::string& name) const { return (kRoot / name).string(); }
};

}  // namespace

TEST_F(Resources, TextsByNameWithAndWithoutExtension) {
    EXPECT_EQ(store.text("BadWord"), "赌博、毒品,fraud\r\nscam");  // ".txt" added; CR kept
    EXPECT_EQ(store.text("BadWord.txt"), store.text("BadWord"));
    EXPECT_EQ(store.text("notes.md"), "exact name");  // has an extension: taken as it stands
    EXPECT_EQ(store.text("notes"), std::nullopt);     // "notes.txt" does not exist
    EXPECT_EQ(store.text("ui/caption"), "in a folder");
    EXPECT_EQ(store.text("marked"), "with mark");  // byte-order mark dropped
    // The failed lookup of "notes" is covered too: a name that matches no file is an ordinary
    // answer and leaves no line.
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(Resources, MissingResourcesAreReportedToTheCallerOnly) {
    EXPECT_EQ(store.text("NoSuchText"), std::nullopt);
    EXPECT_EQ(store.asset<RuleTable>("NoSuchAsset"), std::nullopt);
    EXPECT_EQ(store.instantiate(w.rt(), "NoSuchTemplate"), nullptr);
    // A root folder that does not exist does not stop construction; the lookup simply finds
    // nothing.
    EXPECT_EQ(ResourceStore(kRoot / "absent").text("BadWord"), std::nullopt);
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(Resources, RefusedNames) {
    // Names are judged by their form, not by where they would lead: "./BadWord" and "ui//caption"
    // are refused although BadWord and ui/caption are present. The name with a NUL gives its
    // length, 8, explicitly, since a plain literal would end at "Bad" and test something else.
    const std::vector<std::string> names = {
        "",
        "../BadWord",
        "ui/../../BadWord",
        "..",
        "/etc/passwd",
        "ui\\caption",
        "ui//caption",
        "./BadWord",
        "ui/",
        ".",
        std::string("Bad\0Word", 8),
        "Bad\nWord",
        "Bad\x7fWord",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name \"" + name + "\"");
        // Without this the lines of earlier names would add up and the count of one below would
        // fail from the second name on.
        w.log->clear();
        EXPECT_EQ(store.text(name), std::nullopt);
        const auto lines = w.logLines();
        // An ASSERT rather than an EXPECT, since lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("resource name \"")) << lines[0];
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'),
                  std::string::npos);  // a control character cannot split the line
    }
    // Every kind goes through the same check.
    w.log->clear();
    // This path comes back into the same folder and would reach a real asset, so the refusal must
    // come from the ".." itself.
    EXPECT_EQ(store.asset<RuleTable>("../resources/btnManager"), std::nullopt);
    EXPECT_EQ(store.instantiate(w.rt(), "../resources/QKTestCanvas"), nullptr);
    EXPECT_EQ(w.logLines().size(), 2u);
}

TEST_F(Resources, LinkLeadingOutOfTheRootIsRefused) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("resources_link_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; create_symlink would
    // throw on an existing link.
    fs::remove_all(root);
    fs::create_directories(root / "inside");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before anything reads it.
    std::ofstream(root / "outside.txt") << "secret";
    fs::create_symlink(root / "outside.txt", root / "inside" / "leak.txt");
    std::ofstream(root / "inside" / "real.txt") << "fine";
    fs::create_symlink(root / "inside" / "real.txt", root / "inside" / "alias.txt");

    // The root is the "inside" folder, which makes outside.txt, one level up, lie beyond it.
    ResourceStore linked(root / "inside", w.rt().services().log);
    EXPECT_EQ(linked.text("alias"), "fine");  // a link that stays inside is followed
    EXPECT_TRUE(w.logLines().empty());
    EXPECT_EQ(linked.text("leak"), std::nullopt);
    ASSERT_EQ(w.logLines().size(), 1u);
    // The line names the link's own path, not the file it points to.
    EXPECT_EQ(w.logLines()[0], "resource \"leak\" (\"" + (root / "inside" / "leak.txt").string() +
                                   "\"): leads outside the resource folder");
    fs::remove_all(root);
}

TEST_F(Resources, AssetsDecodeThroughTheirTypeOrARegisteredDecoder) {
    const std::optional<RuleTable> table = store.asset<RuleTable>("btnManager");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->title, "button rules");
    ASSERT_EQ(table->lists.size(), 2u);
    EXPECT_EQ(table->lists[0].buttons, (std::vector<std::string>{"PlayButton", "HomeButton"}));
    EXPECT_EQ(table->lists[1].kind, 5);
    EXPECT_TRUE(table->lists[1].buttons.empty());

    ResourceStore::registerAssetType<Title>(
        [](const nlohmann::json& j) { return Title{j.at("title").get<std::string>()}; });
    // The name with its extension reaches the same file as "btnManager" does.
    const std::optional<Title> title = store.asset<Title>("btnManager.json");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "button rules");
    EXPECT_TRUE(w.logLines().empty());

    // The log was found empty just above, so the next check can compare it whole. The expected
    // line holds no file path, unlike those for faults inside a document.
    EXPECT_EQ(store.asset<Undecodable>("btnManager"), std::nullopt);
    EXPECT_EQ(w.logLines(),
              (std::vector<std::string>{
                  "resource \"btnManager\": no decoder is registered for the asset type "
                  "(anonymous namespace)::Undecodable"}));
}

TEST_F(Resources, MalformedAssetsAreOneLineNamingResourceAndPlace) {
    EXPECT_EQ(store.asset<RuleTable>("badShape"), std::nullopt);
    EXPECT_EQ(store.asset<RuleTable>("badSyntax"), std::nullopt);
    // A decoder that trips over the document's types (no place of its own) still gets one line.
    ResourceStore::registerAssetType<Title>(
        [](const nlohmann::json& j) { return Title{j.at("lists").get<std::string>()}; });
    // "lists" is an array, so get<std::string>() throws. This also needs the new decoder to
    // replace one registered for Title by an earlier test in the same process, because that one
    // would succeed here. With no place known, the line says "at /".
    EXPECT_EQ(store.asset<Title>("btnManager"), std::nullopt);

    // The log is not cleared between the three calls, so the lines stand in call order.
    const auto lines = w.logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "resource \"badShape\" (\"" + file("badShape.json") +
                            "\"): at /lists/1/buttons: expected an array of button names");
    EXPECT_TRUE(lines[1].starts_with("resource \"badSyntax\" (\"" + file("badSyntax.json") +
                                     "\"): line 4, column"))
        << lines[1];
    EXPECT_NE(lines[1].find("not valid JSON"), std::string::npos);
    EXPECT_TRUE(lines[2].starts_with("resource \"btnManager\" (\"" + file("btnManager.json") +
                                     "\"): at /: "))
        << lines[2];
}

// Whatever stops the parser (syntax, a number beyond the double range, nesting, encoding) is one
// line naming the resource, its file and the place, for documents, decoded assets and templates.
TEST(ResourceFaults, JsonTheParserRefusesIsOneLineWithItsPlace) {
    TestWorld w;
    const fs::path root = fs::temp_directory_path() / ("resources_json_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  ///< what follows the file in the line
    };
    const Case cases[] = {
        {"range", "{\"title\": \"t\",\n \"lists\": [1e400]}",
         "line 2, column 16: not valid JSON (number overflow parsing '1e400')"},
        {"negative", "[-1e999]", "line 1, column 7: not valid JSON (number overflow parsing '-1e999')"},
        {"deep", std::string(300, '[') + std::string(300, ']'),
         "line 1, column 257: nested deeper than 256 levels"},
        {"encoding", "{\"title\": \"\xC3\x28\"}",
         "line 1, column 13: not valid JSON (syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"\\xC3(')"},
        {"syntax", "{\"title\": }", "line 1, column 11: not valid JSON (syntax error"},
    };
    ResourceStore store(root, w.rt().services().log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary mode keeps the bytes exactly as given, and the temporary stream closes the file
        // before the store opens it.
        std::ofstream(root / (std::string(c.name) + ".json"), std::ios::binary) << c.text;
        const std::string start = "resource \"" + std::string(c.name) + "\" (\"" +
                                  (root / (std::string(c.name) + ".json")).string() + "\"): ";
        // The same file goes through json(), asset() and instantiate() in turn, and all three must
        // give the same line.
        for (int reader = 0; reader < 3; ++reader) {
            w.log->clear();
            if (reader == 0) {
                EXPECT_EQ(store.json(c.name), std::nullopt);
            } else if (reader == 1) {
                EXPECT_FALSE(store.asset<RuleTable>(c.name).has_value());
            } else {
                EXPECT_EQ(store.instantiate(w.rt(), c.name), nullptr);
            }
            ASSERT_EQ(w.logLines().size(), 1u) << reader;
            // rfind with position 0 tests for a prefix, so an expected text may stop early, as the
            // "syntax" case does.
            EXPECT_EQ(w.logLines()[0].rfind(start + c.expected, 0), 0u)
                << w.logLines()[0] << "\n" << start + c.expected;
        }
    }
    EXPECT_TRUE(w.rt().activeScene().roots.empty());
    fs::remove_all(root);
}

// A resource's file is checked as every outside file is: one line saying what it is.
TEST(ResourceFaults, SpecialFilesAreRefusedWithWhatTheyAre) {
    TestWorld w;
    const fs::path root = fs::temp_directory_path() / ("resources_special_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The folder carries the ".txt" ending so that looking up the text "folder" arrives at it.
    fs::create_directories(root / "folder.txt");
    // A plain open of a pipe for reading waits for a writer, so a store that opened it before
    // checking its kind would hang the test.
    ASSERT_EQ(::mkfifo((root / "fifo.txt").c_str(), 0600), 0);
    {
        std::ofstream big(root / "big.txt", std::ios::binary);
        // One byte over the limit is the smallest size that must be refused.
        big << std::string(input_limits::kResource + 1, 'a');
    }
    ResourceStore store(root, w.rt().services().log);
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "is a folder"},
        {"fifo", "is not a regular file"},
        {"big", "is larger than 16 MiB"},
    };
    for (const auto& [name, what] : cases) {
        w.log->clear();
        EXPECT_EQ(store.text(name), std::nullopt) << name;
        EXPECT_EQ(w.logLines(), std::vector<std::string>{"resource \"" + std::string(name) + "\" (\"" +
                                                         (root / (std::string(name) + ".txt")).string() +
                                                         "\"): " + what});
    }
    fs::remove_all(root);
}

TEST_F(Resources, TemplateJoinsTheRunningSceneWithItsNotices) {
    // Templates name their components by class, and a class that is not registered makes the load
    // fail.
    ClassRegistry::global().add<Recorder>();
    SceneObject* root = store.instantiate(w.rt(), "QKTestCanvas");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "QKTestCanvas");
    EXPECT_EQ(root->scene(), &w.rt().activeScene());
    EXPECT_EQ(w.rt().findActive("QKTestCanvas/Panel"), root->children().at(0));
    // The parent is created and enabled before its child, all within the instantiate call;
    // "started" follows with the next frame.
    EXPECT_EQ(notices(), (std::vector<std::string>{"canvas.created", "canvas.enabled",
                                                   "panel.created", "panel.enabled"}));
    w.frames(1);
    EXPECT_EQ(notices().back(), "panel.started");

    // Each call makes a new instance.
    SceneObject* second = store.instantiate(w.rt(), "QKTestCanvas.json");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, root);
    EXPECT_EQ(w.rt().activeScene().roots.size(), 2u);
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(Resources, MalformedTemplatesLeaveTheSceneAsItWas) {
    ClassRegistry::global().add<Recorder>();
    EXPECT_EQ(store.instantiate(w.rt(), "ui/twoRoots"), nullptr);
    EXPECT_EQ(store.instantiate(w.rt(), "ui/badTemplate"), nullptr);
    EXPECT_EQ(store.instantiate(w.rt(), "badSyntax"), nullptr);
    // An object built before the fault was found would have left notices here.
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(w.rt().activeScene().roots.empty());
    EXPECT_EQ(w.rt().findPath("Broken"), nullptr);

    const auto lines = w.logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "resource \"ui/twoRoots\" (\"" + file("ui/twoRoots.json") +
                  "\"): at /objects: an object template holds exactly one root object, found 2");
    EXPECT_EQ(lines[1], "resource \"ui/badTemplate\": scene file \"" + file("ui/badTemplate.json") +
                            "\": at /objects/0/children/0/components/0/class: unknown component "
                            "class \"NoSuchClass\"");
    EXPECT_TRUE(lines[2].starts_with("resource \"badSyntax\" (")) << lines[2];
    // A frame is run so that a start still waiting for a discarded object would show up.
    w.frames(1);
    EXPECT_TRUE(notices().empty());
}

TEST(ResourceDefaults, RuntimeStartsWithTheGameResources) {
    TestWorld w;
    // A test program of the build tree finds the source tree's assets through the build's
    // cargo-assets.path.
    EXPECT_TRUE(fs::equivalent(w.rt().resources().root(), fs::path(CARGO_TEST_FIXTURES) / ".." /
                                                              ".." / "assets" / "resources"));
}
