// Component fields: each type as a scene file writes it, as it reads back, and as it is shown.

#include <gtest/gtest.h>

#include "scene_test_classes.hpp"

using namespace platform;
using namespace scene_test;
using cargo_test::TestWorld;
using nlohmann::json;

namespace {

/// Builds a staged scene of three objects, the first with an StAll whose `field` is `value`.
struct Staged {
    // Stages the scene the way a file load does: the value is put into the document first and the
    // stager then builds from it, so the field passes through the real reading code. The world
    // must outlive this struct, which keeps only a reference and a pointer into it.
    explicit Staged(TestWorld& w, const std::string& field, const json& value)
        : scene(w.rt().createEditingScene("fields")) {
        // The ids set up the lookups tested below: B holds one Recorder and one StButton, so "b"
        // resolves by the class the field wants, while C holds two StButtons, so "c" gives the
        // first and only "c2" reaches the second.
        json doc = json::parse(R"({"objects": [
            {"id": "a", "name": "A", "components": [{"class": "StAll"}]},
            {"id": "b", "name": "B", "components": [{"class": "Recorder"}, {"class": "StButton", "id": "b2"}]},
            {"id": "c", "name": "C", "components": [{"class": "StButton"}, {"class": "StButton", "id": "c2"}]}]})");
        // The component has no "fields" entry yet; indexing a non-const json creates it, so just
        // this one field is set.
        doc["objects"][0]["components"][0]["fields"][field] = value;
        SceneStager stager(w.rt(), doc, "fields.json", scene);
        stager.buildAll();
        all = scene.roots[0]->getComponent<StAll>();
    }
    Scene& scene;
    StAll* all = nullptr;
};

const FieldInfo& fieldNamed(const std::string& name) {
    const FieldInfo* f = ClassRegistry::global().infoOf<StAll>().findField(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

TEST(Fields, EachTypeReadsWritesAndShows) {
    registerClasses();
    struct Case {
        std::string field;
        json value;    ///< as the file gives it
        json written;  ///< as a save writes it back
        std::string typeName;
        std::string shown;
    };
    // When adding rows, note that nlohmann::json turns a braced list into an object only if every
    // element is a pair starting with a string. So {800, 600} becomes an array and the curve an
    // object, and onDone needs an outer pair of braces to be a list of one binding.
    const std::vector<Case> cases = {
        {"count", -42, -42, "int", "-42"},
        {"count", 3.0, 3, "int", "3"},
        {"speed", 0.1, 0.1, "float", "0.1"},
        {"speed", 2, 2.0, "float", "2"},
        {"flag", true, true, "bool", "true"},
        {"text", "a \"quoted\"\nline", "a \"quoted\"\nline", "string", "a \"quoted\"\nline"},
        {"健康提示", "健康游戏提醒", "健康游戏提醒", "string", "健康游戏提醒"},
        {"mode", "Blink", "Blink", "enum", "Blink"},
        {"mode", 1, "On", "enum", "On"},
        {"size", {800, 600}, {800.0, 600.0}, "vec2", "(800, 600)"},
        {"offset", {0, -1.5, 0.25}, {0.0, -1.5, 0.25}, "vec3", "(0, -1.5, 0.25)"},
        {"colour", {1, 0.5, 0, 1}, {1.0, 0.5, 0.0, 1.0}, "vec4", "(1, 0.5, 0, 1)"},
        {"target", "b", "b", "object", "B"},
        {"target", nullptr, nullptr, "object", "none"},
        {"recorder", "b", "b", "component", "B"},  // an object id: its first Recorder
        {"button", "b2", "b2", "component", "B"},  // a component id, kept as written
        {"button", "c2", "c2", "component", "C"},  // the second StButton of C: only its id names it
        {"levels", {"a", nullptr, "c"}, {"a", nullptr, "c"}, "list of object", "[A, none, C]"},
        {"buttons", {"c", "b2"}, {"c", "b2"}, "list of component", "[C, B]"},
        {"numbers", json::array(), json::array(), "list of int", "[]"},
        {"modes", {0, "Blink"}, {"Off", "Blink"}, "list of enum", "[Off, Blink]"},
        {"curve", {{"keys", {{0, 0}, {1, 2}}}, {"before", "loop"}},
         {{"keys", {{0.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 0.0, 0.0}}}, {"before", "loop"}}, "curve", "curve of 2 keys"},
        {"onDone", {{{"target", "b"}, {"method", "Count"}, {"argument", 4}}},
         {{{"target", "b"}, {"method", "Count"}, {"argument", "4"}}}, "list of binding", "[B.Count(4)]"},
        {"onDone", {{{"target", "b"}, {"method", "Ping"}}}, {{{"target", "b"}, {"method", "Ping"}}}, "list of binding",
         "[B.Ping]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value.dump());
        TestWorld w;
        Staged s(w, c.field, c.value);
        // ASSERT leaves the whole test, so the cases after a failed one are not run.
        ASSERT_NE(s.all, nullptr);
        const FieldInfo& f = fieldNamed(c.field);
        EXPECT_EQ(f.typeName, c.typeName);
        EXPECT_EQ(f.display(*s.all), c.shown);
        EXPECT_EQ(f.value(*s.all).text, c.shown);
        const json saved = sceneToJson(s.scene);
        // json compares numbers by value across integer and floating kinds, so 3 equals 3.0. The
        // speed row still needs an exact 0.1, which the float merely widened to double would not
        // give.
        EXPECT_EQ(saved["objects"][0]["components"][0]["fields"][c.field], c.written);
        // What was written reads back to the same value.
        TestWorld w2;
        // Loads the expected form, which can differ from the input: mode goes in as 1 the first
        // time and as "On" here, and both must show "On".
        Staged again(w2, c.field, c.written);
        EXPECT_EQ(f.display(*again.all), c.shown);
    }
}

TEST(Fields, NumbersAndEnumerationsShowTheNumberTheyHold) {
    registerClasses();
    struct Case {
        std::string field;
        json value;
        std::string text;
        std::optional<double> number;
        std::optional<int> enumNumber;
    };
    // 0.3f widened to double is about 0.300000012, so the expected number is written as that cast,
    // while the text stays "0.3". The string "12" looks numeric but carries no number.
    const std::vector<Case> cases = {
        {"count", -42, "-42", -42.0, std::nullopt},
        {"speed", 0.3, "0.3", static_cast<double>(0.3f), std::nullopt},
        {"mode", "Blink", "Blink", std::nullopt, 5},
        {"flag", true, "true", std::nullopt, std::nullopt},
        {"text", "12", "12", std::nullopt, std::nullopt},
        {"target", "b", "B", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value.dump());
        TestWorld w;
        Staged s(w, c.field, c.value);
        ASSERT_NE(s.all, nullptr);
        const ClassValue v = fieldNamed(c.field).value(*s.all);
        EXPECT_EQ(v.text, c.text);
        // An empty optional equals only another empty one, so these two checks also prove that the
        // other kinds of field report no number.
        EXPECT_EQ(v.number, c.number);
        EXPECT_EQ(v.enumNumber, c.enumNumber);
    }
}

TEST(Fields, ReferenceToAnObjectOutsideTheSceneIsWrittenAsNull) {
    registerClasses();
    TestWorld w;
    Staged s(w, "target", "b");
    // Created in the active scene, not the staged one, so the target is a live object that the
    // saved scene has no id for.
    SceneObject& elsewhere = w.rt().createObject("Elsewhere");
    s.all->target = elsewhere;
    EXPECT_EQ(sceneToJson(s.scene)["objects"][0]["components"][0]["fields"]["target"], nullptr);
}

}  // namespace
