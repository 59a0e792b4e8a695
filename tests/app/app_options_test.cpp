// The command line of the tools: what each option leaves in AppOptions, and the usage errors.

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "app/app_options.hpp"

namespace {

// Feeds word lists to the command-line parser and checks which of its two results comes back: the
// filled options, or an int exit code when the program should stop. A helper puts a program name
// in front, as in a real argv, and can hand back what was printed, error stream first and then
// normal output. Most tests take the options straight from the result, so an unexpected exit code
// makes std::get throw and the test fail.
app::ParsedCommandLine parse(std::vector<const char*> words, std::string* errors = nullptr) {
    words.insert(words.begin(), "cargo-game");
    std::ostringstream out, err;
    auto parsed = app::parseCommandLine(static_cast<int>(words.size()), words.data(), out, err);
    if (errors) *errors = err.str() + out.str();
    return parsed;
}

TEST(AppOptions, LevelListsReadAsTheyAreWritten) {
    using Levels = std::optional<std::vector<int>>;
    // One bad entry rejects the whole list: "1,,2" and "1,2," each contain an empty entry, and
    // numbers start at 1. Order is kept, so "3,1" is not sorted.
    const std::pair<const char*, Levels> cases[] = {
        {"1,2,3", std::vector<int>{1, 2, 3}},
        {"3,1", std::vector<int>{3, 1}},
        {"7", std::vector<int>{7}},
        {"", std::nullopt},
        {"1,,2", std::nullopt},
        {"0", std::nullopt},
        {"1,x", std::nullopt},
        {"-1", std::nullopt},
        {"1,2,", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(app::parseLevelList(text), expected) << text;
}

TEST(AppOptions, ToolsAndTheAssetsFolder) {
    const auto plainCheck = parse({"--check"});
    ASSERT_TRUE(std::holds_alternative<app::AppOptions>(plainCheck));
    // Naming no files is not a usage error; it leaves the list empty.
    EXPECT_EQ(std::get<app::AppOptions>(plainCheck).check, std::vector<std::filesystem::path>{});

    const auto files = std::get<app::AppOptions>(parse({"--check", "a.json", "b.json"}));
    EXPECT_EQ(files.check, (std::vector<std::filesystem::path>{"a.json", "b.json"}));

    const auto autoplay =
        std::get<app::AppOptions>(parse({"--autoplay", "--levels", "2,1", "--vehicle", "2"}));
    EXPECT_TRUE(autoplay.autoplay);
    EXPECT_EQ(autoplay.levels, (std::vector<int>{2, 1}));
    EXPECT_EQ(autoplay.vehicle, 2);

    // --assets moves the build list and the resources with it, unless they are named too.
    const auto moved = std::get<app::AppOptions>(parse({"--assets", "/opt/x"}));
    // Both paths are derived from the folder: "/opt/x" gains "scenes/build.json" here and
    // "resources" below.
    EXPECT_EQ(moved.scenes, std::filesystem::path("/opt/x/scenes/build.json"));
    EXPECT_EQ(moved.resources, std::filesystem::path("/opt/x/resources"));
    const auto named =
        std::get<app::AppOptions>(parse({"--assets", "/opt/x", "--scenes", "/l.json"}));
    // The named path is taken as given, not placed under the assets folder.
    EXPECT_EQ(named.scenes, std::filesystem::path("/l.json"));
}

TEST(AppOptions, TheDesktopHostsPlayerAndSettings) {
    const auto plain = std::get<app::AppOptions>(parse({}));
    // An option that was not given stays nullopt, which keeps it distinct from any given value.
    EXPECT_EQ(plain.player, std::nullopt);
    EXPECT_EQ(plain.hostConfig, std::nullopt);
    for (const char* kind : {"adult", "minor", "unregistered"})
        EXPECT_EQ(std::get<app::AppOptions>(parse({"--player", kind})).player, kind);
    EXPECT_EQ(std::get<app::AppOptions>(parse({"--host-config", "/h.json"})).hostConfig,
              std::filesystem::path("/h.json"));
}

TEST(AppOptions, UsageErrorsExitWithTwoAndSayWhy) {
    // Each message is only a fragment to be found somewhere in the printed text, so the wording
    // around it may change freely.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--levels", "1"}, "--levels requires --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels takes level numbers from 1 up"},
        {{"--check", "--autoplay"}, "excludes"},
        {{"--window"}, "--window goes with --autoplay"},
        {{"--assets", ""}, "--assets needs a folder name"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--player", "child"}, "--player"},
        {{"--host-config", ""}, "--host-config needs a file name"},
    };
    for (const auto& [words, message] : cases) {
        std::string errors;
        const auto parsed = parse(words, &errors);
        // Must come before std::get<int>, which would throw if the parser had accepted the words
        // and returned options.
        ASSERT_TRUE(std::holds_alternative<int>(parsed)) << message;
        EXPECT_EQ(std::get<int>(parsed), 2) << message;
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
    }
    std::string version;
    const auto parsed = parse({"--version"}, &version);
    // Printing the version also ends the program, so the result is an exit code, but 0 rather than
    // the 2 of a usage error.
    EXPECT_EQ(std::get<int>(parsed), 0);
    // rfind with position 0 matches only at the very start, so any text printed ahead of the
    // version fails the check.
    EXPECT_EQ(version.rfind("cargo-game ", 0), 0u) << version;
}

}  // namespace
