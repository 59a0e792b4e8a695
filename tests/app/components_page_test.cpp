// The authors' page of component classes (docs/components.md) keeps up with the registry: every
// class the game registers has a section headed "### `Name`", and that section names each of the
// class's scene fields and named methods in backticks. A class, field or method added without
// its documentation fails here, naming what is missing.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "session/all_classes.hpp"
#include "fixtures/scenario/scenario_probe.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/class_registry.hpp"

namespace {

constexpr const char* kPage = CARGO_TEST_FIXTURES "/../../docs/components.md";

/// Section text by class name. A line "### `Name`" opens a section; the next heading of any
/// level closes it.
std::map<std::string, std::string> sectionsOf(std::istream& page) {
    std::map<std::string, std::string> sections;
    std::string* open = nullptr;
    std::string line;
    while (std::getline(page, line)) {
        if (line.starts_with("#")) {
            open = nullptr;
            const std::string prefix = "### `";
            if (line.starts_with(prefix) && line.size() > prefix.size() + 1 && line.back() == '`')
                open = &sections[line.substr(prefix.size(), line.size() - prefix.size() - 1)];
            continue;
        }
        if (open) open->append(line).push_back('\n');
    }
    return sections;
}

bool names(const std::string& section, const std::string& name) {
    return section.find("`" + name + "`") != std::string::npos;
}

TEST(ComponentsPage, EveryRegisteredClassHasASectionNamingItsFieldsAndMethods) {
    session::registerAllClassesOnce();
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    // Other tests of this program register the scenario probe, which no scene of the game uses.
    const platform::ClassInfo* probe = &registry.infoOf<cargo_test::ScenarioProbe>();

    std::ifstream file(kPage);
    ASSERT_TRUE(file) << "cannot read " << kPage;
    const std::map<std::string, std::string> sections = sectionsOf(file);

    for (const auto& info : registry.classes()) {
        if (info.get() == probe) continue;
        const auto it = sections.find(info->name);
        if (it == sections.end()) {
            ADD_FAILURE() << "docs/components.md has no section \"### `" << info->name << "`\"";
            continue;
        }
        for (const platform::FieldInfo& field : info->fields)
            EXPECT_TRUE(names(it->second, field.name))
                << "the section of " << info->name << " does not name its field `" << field.name
                << "`";
        for (const platform::MethodInfo& method : info->methods)
            EXPECT_TRUE(names(it->second, method.name))
                << "the section of " << info->name << " does not name its method `" << method.name
                << "`";
        for (const platform::StaticMethodInfo& method : info->staticMethods)
            EXPECT_TRUE(names(it->second, method.name))
                << "the section of " << info->name << " does not name its class-level operation `"
                << method.name << "`";
        for (const platform::StaticEventInfo& event : info->staticEvents)
            EXPECT_TRUE(names(it->second, event.name))
                << "the section of " << info->name << " does not name its static event `"
                << event.name << "`";
        for (const platform::ClassFieldInfo& field : info->classFields)
            EXPECT_TRUE(names(it->second, field.name))
                << "the section of " << info->name << " does not name its class-level field `"
                << field.name << "`";
    }
}

// The needs the scene checker reads from the registry are the needs the page states: each
// class's section names, in backticks, every field, class, tag and stored resource its needs
// speak of.
TEST(ComponentsPage, EachClassSectionNamesWhatItsNeedsSpeakOf) {
    session::registerAllClassesOnce();
    std::ifstream file(kPage);
    ASSERT_TRUE(file) << "cannot read " << kPage;
    const std::map<std::string, std::string> sections = sectionsOf(file);
    std::size_t needs = 0;
    for (const auto& info : platform::ClassRegistry::global().classes()) {
        const auto it = sections.find(info->name);
        if (it == sections.end()) continue;  // reported by the test above
        for (const platform::ClassNeed& need : info->needs) {
            ++needs;
            std::vector<std::string> words = need.names;
            if (!need.field.empty()) words.push_back(need.field);
            words.insert(words.end(), need.carries.begin(), need.carries.end());
            for (const std::string& word : words)
                EXPECT_TRUE(names(it->second, word))
                    << "the section of " << info->name << " does not name `" << word
                    << "`, which one of its needs speaks of";
        }
    }
    EXPECT_GT(needs, 0u) << "no class states its needs in the registry";
}

}  // namespace
