// The button rule table: a fresh table, the list operations, the asset form (the shipped asset
// and the fixture decode; a table that does not fit is refused with the place named).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "ads/ad_list.hpp"
#include "ads_world.hpp"

using ads::ADList;
using ads::ADType;
using ads::BtnList;

namespace {

// The numeric value of an ADType is the index here, so the order is part of the contract: index 2
// holds the name that BtnList(ADType::VIVO) must take. A kind that is added or moved needs this
// array and the nine-entry loops below changed together.
const char* const kKindNames[] = {
    "OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮", "测试原生的按钮", "测试插屏的按钮",
    "游戏操作的按钮", "激励广告的按钮", "不接广告的按钮", "更新列表的按钮",
};

// A default-made table already has a list for every kind, so listOf can be used on it before
// anything is loaded. The loop checks position, name and kind against each other for each of the
// nine.
TEST(RuleTable, AFreshTableHoldsNineEmptyListsInKindOrderAndTheDefaultSwitches) {
    const ADList table;
    // The loop below indexes 0 to 8 without a bounds check, so a wrong size has to end the test
    // here.
    ASSERT_EQ(table.按钮列表.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table.按钮列表[k].name, kKindNames[k]);
        EXPECT_EQ(table.按钮列表[k].adType(), static_cast<ADType>(k));
        EXPECT_TRUE(table.按钮列表[k].按钮列表.empty());
        EXPECT_EQ(ads::nameOf(static_cast<ADType>(k)), kKindNames[k]);
    }
    EXPECT_FALSE(table.关闭Log);
    EXPECT_TRUE(table.打印按钮名字);
    EXPECT_FALSE(table.接口Log);
    EXPECT_EQ(BtnList(ADType::VIVO).name, "VIVO广告的按钮");
}

// A list is a plain sequence in insertion order, not a set: the second Add("Play") is kept, and
// one Remove takes out one entry, so Play, Play, Home becomes Play, Home.
TEST(RuleTable, ListsKeepDuplicatesRemoveOneAtATimeAndMatchCase) {
    BtnList list(ADType::NoAd);
    list.Add("Play");
    list.Add("Play");
    list.Add("Home");
    EXPECT_EQ(list.按钮列表, (std::vector<std::string>{"Play", "Play", "Home"}));
    list.Remove("Play");
    EXPECT_EQ(list.按钮列表, (std::vector<std::string>{"Play", "Home"}));
    // Removing a name that is not listed changes nothing and raises no error.
    list.Remove("Absent");
    EXPECT_EQ(list.按钮列表.size(), 2u);
    EXPECT_TRUE(list.Contains("Play"));
    EXPECT_FALSE(list.Contains("play"));
    // A name matches as a whole, so a leading part such as "Pla" does not count.
    EXPECT_FALSE(list.Contains("Pla"));
}

// The table goes through toJson and straight back through fromJson, with no file or resource store
// between, so a difference can only come from the two conversions.
TEST(RuleTable, TheAssetFormReadsBackWhatItWrites) {
    ADList table;
    table.关闭Log = true;
    table.listOf(ADType::Reward)->Add("ADUnlockBtn");
    table.listOf(ADType::GameControl)->Add("Resume");
    // The same name goes in twice on purpose: a conversion that merged duplicates would fail the
    // list comparison below.
    table.listOf(ADType::GameControl)->Add("Resume");
    const ADList back = ADList::fromJson(table.toJson());
    EXPECT_TRUE(back.关闭Log);
    ASSERT_EQ(back.按钮列表.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(back.按钮列表[k].按钮列表, table.按钮列表[k].按钮列表);
        EXPECT_EQ(back.按钮列表[k].adType(), static_cast<ADType>(k));
    }
}

// The first record has a name but no list, the second a list but no name. Each gap is filled by
// itself: an absent list is empty, and an absent name becomes the default name of the kind at that
// position.
TEST(RuleTable, ARecordsKindFollowsItsPositionAndShortTablesListNothingForTheRest) {
    const ADList table = ADList::fromJson(nlohmann::json::parse(R"({
        "按钮列表": [ {"name": "OV都弹广告按钮"}, {"按钮列表": ["A"]} ] })"));
    // The table is not padded to nine. NoAd is position 7, past the end of these two records, so
    // listOf gives null for it and callers have to check.
    ASSERT_EQ(table.按钮列表.size(), 2u);
    EXPECT_TRUE(table.按钮列表[0].按钮列表.empty());
    EXPECT_EQ(table.按钮列表[1].adType(), ADType::OPPO);
    EXPECT_EQ(table.按钮列表[1].name, "OPPO广告的按钮");
    EXPECT_TRUE(table.listOf(ADType::OPPO)->Contains("A"));
    EXPECT_EQ(table.listOf(ADType::NoAd), nullptr);
    EXPECT_TRUE(table.打印按钮名字);  // absent switches keep their defaults
}

// Each case writes one bad file, loads it through the resource store and expects no value and a
// single log line that names the asset and the place of the error.
TEST(RuleTable, AMalformedAssetIsRefusedWithItsPlaceNamed) {
    struct Case {
        const char* text;
        const char* where;  // JSON pointer the log line must carry
    };
    // An empty place stands for the document root, and the place check is skipped for it. The last
    // case has ten records, one more than there are kinds, and the error points at the array as a
    // whole, not at record 9.
    const Case cases[] = {
        {R"([])", ""},
        {R"({"关闭Log": "yes"})", "/关闭Log"},
        {R"({"按钮列表": {}})", "/按钮列表"},
        {R"({"按钮列表": [1]})", "/按钮列表/0"},
        {R"({"按钮列表": [{"name": 3}]})", "/按钮列表/0/name"},
        {R"({"按钮列表": [{"按钮列表": ["A", 7]}]})", "/按钮列表/0/按钮列表/1"},
        {R"({"按钮列表": [{},{},{},{},{},{},{},{},{},{}]})", "/按钮列表"},
    };
    // The process id in the folder name keeps test processes that run at the same time from
    // writing over each other's file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ads_rule_table_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        { std::ofstream(dir / "btnManager.json") << c.text; }
        // The stream above was a temporary, so the file is written and closed before this world
        // reads it. A new world for each case keeps the log count below to this case alone.
        ads_test::AdsWorld w(dir.string());
        EXPECT_EQ(w.rt().resources().asset<ADList>("btnManager"), std::nullopt);
        const auto lines = w.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("btnManager"), std::string::npos) << lines[0];
        if (*c.where) {
            EXPECT_NE(lines[0].find(c.where), std::string::npos) << lines[0];
        }
    }
    std::filesystem::remove_all(dir);
}

// A wrong name is tolerated where a wrong type is not: the table still loads, the position decides
// the kind, and the mismatch is only logged.
TEST(RuleTable, AMisnamedRecordKeepsItsNameAndServesTheKindOfItsPositionWithOneLineEach) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ads_rule_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "btnManager.json") << R"({"按钮列表": [
            {"name": "OPPO广告的按钮", "按钮列表": ["Both"]},
            {"name": "OPPO广告的按钮", "按钮列表": ["Oppo"]},
            {"name": "Vivo", "按钮列表": ["Vivo"]} ]})";
    }
    ads_test::AdsWorld w(dir.string());
    const std::optional<ADList> table = ADList::load(w.rt());
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->按钮列表.size(), 3u);
    EXPECT_TRUE(table->listOf(ADType::OVBoth)->Contains("Both"));
    EXPECT_EQ(table->listOf(ADType::OVBoth)->adType(), ADType::OVBoth);
    EXPECT_EQ(table->listOf(ADType::OVBoth)->name, "OPPO广告的按钮");  // kept for editing
    EXPECT_TRUE(table->listOf(ADType::OPPO)->Contains("Oppo"));
    EXPECT_TRUE(table->listOf(ADType::VIVO)->Contains("Vivo"));
    // Three records give two lines, because the record at position 1 carries the name its position
    // calls for.
    const std::vector<std::string> expected = {
        "btnManager: the list at position 0 is named \"OPPO广告的按钮\"; it is taken as the list "
        "of "
        "kind \"OV都弹广告按钮\", as its position says",
        "btnManager: the list at position 2 is named \"Vivo\"; it is taken as the list of kind "
        "\"VIVO广告的按钮\", as its position says",
    };
    EXPECT_EQ(w.logLines(), expected);
    std::filesystem::remove_all(dir);
}

/// Names of every object in a scene file.
void collectNames(const nlohmann::json& o, std::set<std::string>& out) {
    // An object without a name puts an empty string in the set and does not throw. Missing
    // children are read as an empty array, which ends the recursion.
    out.insert(o.value("name", ""));
    for (const auto& child : o.value("children", nlohmann::json::array())) collectNames(child, out);
}

// Rules work by object name, so a misspelt entry would silently match nothing. This test catches
// that by looking up every listed name among the objects of the two scene files.
TEST(RuleTable, TheShippedTableLoadsAndNamesOnlyObjectsOfTheGamesScenes) {
    ads_test::AdsWorld w(platform::ResourceStore::defaultRoot().string());
    const std::optional<ADList> table = w.rt().resources().asset<ADList>("btnManager");
    ASSERT_TRUE(table.has_value()) << (w.logLines().empty() ? "" : w.logLines().front());
    ASSERT_EQ(table->按钮列表.size(), 9u);

    std::set<std::string> controls;
    // The scenes folder lies beside the resource root, hence the step up.
    const std::filesystem::path scenes = platform::ResourceStore::defaultRoot() / ".." / "scenes";
    for (const char* file : {"menu.json", "gameplay.json"}) {
        std::ifstream in(scenes / file);
        ASSERT_TRUE(in) << file;
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (const auto& o : scene.at("objects")) collectNames(o, controls);
    }
    for (const BtnList& list : table->按钮列表)
        for (const std::string& name : list.按钮列表) EXPECT_TRUE(controls.count(name)) << name;
    EXPECT_TRUE(table->listOf(ADType::Reward)->Contains("ADUnlockBtn"));
}

// The default world reads the fixture folder. OVAndPlay has to stay in its game-control list,
// because the dispatcher tests press a button of that name.
TEST(RuleTable, TheFixtureTableDecodes) {
    ads_test::AdsWorld w;
    const auto table = w.rt().resources().asset<ADList>("btnManager");
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table->listOf(ADType::GameControl)->Contains("OVAndPlay"));
}

}  // namespace
