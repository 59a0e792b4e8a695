/*
 * Checks the word filter through its static questions, run against a temporary resource folder
 * that each test fills itself. The first question creates a holder object in the survivor scene if
 * no filter exists, loads the resource "BadWord" and splits it into a list; later questions reuse
 * that state. Each of the three preparation steps logs whether it had work to do, so the log lines
 * show what was done and what was reused. The word text therefore has to be in place before the
 * first question. Further tests cover duplicates, scene loads and the editor reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "compliance/bad_word_test.hpp"
#include "compliance/compliance_classes.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using compliance::BadWordTest;

namespace {

// Two lines for each of the three steps, first that something is missing and then that it is
// ready: the filter, the word file, the word list. Order matters in the comparisons.
const std::vector<std::string> kFirstTestLines = {"敏感词检测器不存在，创建敏感词检测器",
                                                  "敏感词检测器已就绪",
                                                  "没有加载屏蔽词文件",
                                                  "屏蔽词文件加载成功",
                                                  "没有加载屏蔽词列表",
                                                  "屏蔽词列表加载成功"};
// One line for each of the same three steps when there is nothing left to do.
const std::vector<std::string> kLaterTestLines = {"敏感词检测器已创建", "已加载屏蔽词文件",
                                                  "已加载屏蔽词列表"};
// Four words with a different separator in each of the three gaps, so one text exercises the whole
// splitting rule.
const std::string kSample = "赌博、外挂,代练\n刷钻";

/// A resource folder of its own, removed with the fixture.
class ResourceFolder {
public:
    ResourceFolder() {
        static std::atomic<int> serial{0};
        // The process id separates test processes running side by side, and the serial separates
        // folders made within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("badword_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~ResourceFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the original still needs it.
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    void write(const std::string& file, const std::string& content) const {
        // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
        // statement, so the file is complete when this returns.
        std::ofstream(path_ / file, std::ios::binary) << content;
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A runtime whose resources are a folder of the test's own; `wordText` becomes "BadWord"
/// unless it is nullopt (no such resource).
class Filter : public ::testing::Test {
protected:
    // Call this before the first question to the filter, because the list is built then and not
    // rebuilt. An empty string and nullopt differ: the first writes an empty file, the second
    // none.
    void useWordText(const std::optional<std::string>& wordText) {
        compliance::registerComplianceClasses();
        if (wordText) folder.write("BadWord.txt", *wordText);
        w.rt().setResources(std::make_shared<ResourceStore>(folder.path(), w.rt().services().log));
    }

    // Takes the lines and clears the log, so each expectation covers only the calls since the
    // previous one.
    [[nodiscard]] std::vector<std::string> takeLines() {
        auto lines = w.logLines();
        w.log->clear();
        return lines;
    }

    [[nodiscard]] int filterObjects() const {
        int n = 0;
        w.runtime->forEachObject([&n](SceneObject& o, bool) {
            if (o.getComponent<BadWordTest>()) ++n;
        });
        return n;
    }

    // Declared before the world, so it is destroyed after it and the files exist for as long as
    // the runtime does.
    ResourceFolder folder;
    TestWorld w;
};

TEST_F(Filter, FirstTestPreparesTheFilterAndLaterTestsReuseIt) {
    useWordText(kSample);
    // The word sits inside a longer sentence: HaveBadWord looks for a word anywhere in the text,
    // while IsBadWord below wants the whole text to be one.
    EXPECT_TRUE(BadWordTest::HaveBadWord("我有外挂"));
    EXPECT_EQ(takeLines(), kFirstTestLines);

    ASSERT_TRUE(BadWordTest::instance);
    SceneObject& holder = BadWordTest::instance->object();
    EXPECT_EQ(holder.name(), "BadWordTestManager");
    EXPECT_EQ(holder.scene(), &w.rt().survivorScene());
    EXPECT_EQ(BadWordTest::instance->BadWordList,
              (std::vector<std::string>{"赌博", "外挂", "代练", "刷钻"}));
    EXPECT_EQ(BadWordTest::instance->badWordText, kSample);

    EXPECT_FALSE(BadWordTest::IsBadWord("我有外挂"));
    EXPECT_EQ(takeLines(), kLaterTestLines);
    EXPECT_TRUE(BadWordTest::IsNotBadWord("我有外挂"));
    // Three lines, not six: the negated question goes through the preparation steps only once.
    EXPECT_EQ(takeLines(), kLaterTestLines);
    EXPECT_EQ(filterObjects(), 1);
}

TEST_F(Filter, AnswersOverTheSampleList) {
    useWordText(kSample + "\nabc");
    struct Case {
        const char* text;
        bool have;
        bool is;
    };
    // "刷钻石" contains the word "刷钻" but is not equal to it, hence true and false. The "ABC" and
    // "aBc" rows show that case counts, and "代 练" that a space inside a word is not skipped.
    const std::vector<Case> cases = {
        {"我有外挂", true, false}, {"外挂", true, true},  {"刷钻", true, true},
        {"刷钻石", true, false},   {"外", false, false},  {"挂外", false, false},
        {"", false, false},        {"abc", true, true},   {"ABC", false, false},
        {"xabcx", true, false},    {"aBc", false, false}, {"代 练", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(BadWordTest::HaveBadWord(c.text), c.have);
        EXPECT_EQ(BadWordTest::IsBadWord(c.text), c.is);
        // This is the opposite of IsBadWord, not of HaveBadWord: for "我有外挂" both HaveBadWord and
        // IsNotBadWord are true.
        EXPECT_EQ(BadWordTest::IsNotBadWord(c.text), !c.is);
    }
}

TEST_F(Filter, EmptyPiecesAreNotWords) {
    // The separators stand at the end, doubled in the middle and at the start. An empty word kept
    // from any of them would be found in every text, so the harmless sentence below would be
    // reported.
    for (const std::string text : {"赌博\n", "赌博,,外挂", "、赌博"}) {
        SCOPED_TRACE("word text \"" + text + "\"");
        TestWorld world;
        ResourceFolder own;
        own.write("BadWord.txt", text);
        world.rt().setResources(std::make_shared<ResourceStore>(own.path(), world.rt().services().log));
        EXPECT_FALSE(BadWordTest::HaveBadWord("一句普通的话"));
        EXPECT_FALSE(BadWordTest::IsBadWord(""));
        EXPECT_TRUE(BadWordTest::IsNotBadWord(""));
        EXPECT_TRUE(BadWordTest::HaveBadWord("这是赌博"));
        for (const std::string& word : BadWordTest::instance->BadWordList)
            EXPECT_FALSE(word.empty());
    }
}

TEST_F(Filter, CrLfWordTextMatchesLikeLf) {
    useWordText("赌博\r\n外挂\r\n代练\r\n");
    EXPECT_TRUE(BadWordTest::IsBadWord("赌博"));
    EXPECT_TRUE(BadWordTest::HaveBadWord("我有外挂"));
    // If the text were split at the line feed alone, the stored word would be "赌博\r" and this
    // answer would be true while the first one failed.
    EXPECT_FALSE(BadWordTest::IsBadWord("赌博\r"));
    EXPECT_EQ(BadWordTest::instance->BadWordList,
              (std::vector<std::string>{"赌博", "外挂", "代练"}));
}

TEST_F(Filter, AMissingResourceLeavesAFilterWithoutWordsAndIsNotAskedForAgain) {
    useWordText(std::nullopt);
    EXPECT_FALSE(BadWordTest::HaveBadWord("赌博"));
    const auto& first = w.log->lines();
    // The six usual lines and one error. They are sorted by level below, so the position of the
    // error among them is left open.
    ASSERT_EQ(first.size(), 7u);
    int errors = 0;
    std::vector<std::string> infos;
    for (const LogLine& l : first) {
        if (l.level == LogLevel::Error) {
            ++errors;
            EXPECT_NE(l.text.find("\"BadWord\""), std::string::npos) << l.text;
        } else {
            infos.push_back(l.text);
        }
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(infos, kFirstTestLines);
    w.log->clear();

    // The resource appearing later changes nothing: the list is built once per process.
    folder.write("BadWord.txt", kSample);
    EXPECT_FALSE(BadWordTest::IsBadWord("赌博"));
    // The loading step reports itself done although no text was ever found, which is why the file
    // written above is not picked up.
    EXPECT_EQ(takeLines(), kLaterTestLines);
    EXPECT_TRUE(BadWordTest::instance->BadWordList.empty());
}

TEST_F(Filter, AnEmptyWordTextIsLoadedAndBuiltOnce) {
    useWordText("");
    EXPECT_FALSE(BadWordTest::HaveBadWord("赌博"));
    EXPECT_EQ(takeLines(), kFirstTestLines);
    // The second question must not load or build again, so neither an empty text nor an empty list
    // may be taken as a sign that the step is still to be done.
    EXPECT_FALSE(BadWordTest::HaveBadWord("赌博"));
    EXPECT_EQ(takeLines(), kLaterTestLines);
}

TEST_F(Filter, AFilterPlacedInASceneWithItsOwnTextIsUsed) {
    useWordText(kSample);
    SceneObject& placed = w.rt().createObject("SceneFilter");
    BadWordTest& own = placed.addComponent<BadWordTest>();
    // Set before the first question, so the list is built from this text. The resource is not
    // added to it: "外挂" stands in the file but is not found below.
    own.badWordText = "作弊";
    SceneObject& later = w.rt().createObject("SecondFilter");
    const ObjectHandle laterHandle = later.handle();
    later.addComponent<BadWordTest>();
    w.frames(1);
    EXPECT_EQ(w.rt().resolve(laterHandle), nullptr);
    EXPECT_EQ(BadWordTest::instance.get(), &own);
    EXPECT_EQ(placed.scene(), &w.rt().survivorScene());
    w.log->clear();

    EXPECT_TRUE(BadWordTest::IsBadWord("作弊"));
    // A mixed case: the filter and its text count as present, and only the list still has to be
    // built.
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"敏感词检测器已创建", "已加载屏蔽词文件",
                                                     "没有加载屏蔽词列表", "屏蔽词列表加载成功"}));
    EXPECT_FALSE(BadWordTest::HaveBadWord("外挂"));
    EXPECT_EQ(takeLines(), kLaterTestLines);
    EXPECT_EQ(placed.name(), "SceneFilter");  // Reset is the editor's, not the game's
}

TEST_F(Filter, OneFilterAcrossSceneLoads) {
    useWordText(kSample);
    folder.write("Scene.json", R"({"format": 1, "name": "Next", "objects": [{"name": "Thing"}]})");
    EXPECT_TRUE(BadWordTest::HaveBadWord("外挂"));
    const ComponentHandle first = BadWordTest::instance.handle();
    for (int load = 0; load < 2; ++load) {
        w.rt().loadSceneFile(folder.path() / "Scene.json");
        w.frames(1);
        // Proves that the new scene was really loaded, since a load that failed would leave the
        // filter in place as well.
        ASSERT_NE(w.rt().findActive("Thing"), nullptr);
        w.log->clear();
        EXPECT_TRUE(BadWordTest::IsBadWord("代练"));
        EXPECT_EQ(takeLines(), kLaterTestLines);
        EXPECT_EQ(BadWordTest::instance.handle(), first);
        EXPECT_EQ(filterObjects(), 1);
    }
}

TEST_F(Filter, ASecondFilterInsideASceneLeavesItsSurroundingsToThatScene) {
    useWordText(kSample);
    folder.write("Scene.json", R"({"format": 1, "name": "Next", "objects": [{"name": "Thing"}]})");
    EXPECT_TRUE(BadWordTest::HaveBadWord("外挂"));
    SceneObject& holder = w.rt().createObject("Holder");
    // The duplicate sits on a child, so that a filter which secured its own survival before
    // noticing the first one could drag Holder along.
    w.rt().createObject("Duplicate", &holder).addComponent<BadWordTest>();
    w.rt().loadSceneFile(folder.path() / "Scene.json");
    w.frames(1);
    // The duplicate went, and nothing of the scene around it was carried into the next one.
    EXPECT_EQ(w.rt().findPath("Holder"), nullptr);
    EXPECT_EQ(filterObjects(), 1);
    EXPECT_TRUE(BadWordTest::IsBadWord("代练"));
}

TEST_F(Filter, ResetNamesTheObjectAndZeroesItsPlacement) {
    useWordText(kSample);
    SceneObject& parent = w.rt().createObject("Parent");
    // The parent is moved, turned and scaled so that world and local values differ. The reset has
    // to give a world position of zero, whereas the scale of 1 is the local one.
    parent.transform().setPosition({3, 4, 5});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& holder = w.rt().createObject("Anything", &parent);
    holder.transform().setLocalPosition({1, 2, 3});
    holder.transform().setLocalScale({0.5f, 3, 1});
    w.log->clear();
    holder.addComponentAsInEditor<BadWordTest>();
    EXPECT_EQ(holder.name(), "BadWordTestManager");
    const glm::vec3 p = holder.transform().position();
    const glm::vec3 s = holder.transform().localScale();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(s[i], 1.0f);
    }
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 when there is
    // none.
    EXPECT_NEAR(std::abs(holder.transform().rotation().w), 1.0f, 1e-5f);  // no world rotation
    EXPECT_EQ(w.logLines().back(), "敏感词检测器已就绪");
}

}  // namespace
