// Finding the assets folder from the program's own folder: the install layout first, then the
// path file a build tree writes at its top, in the program's folder or one above it.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/asset_root.hpp"

namespace fs = std::filesystem;

namespace {

// Builds small folder trees under the system's temp folder and compares what findAssetRoot returns
// for a program folder with the path expected. The fixture gives the running test a root named
// after it; dir makes folders below that root and pathFile drops a path file into one of them.
// Whatever a test sets up must exist before findAssetRoot is called, since the search looks at the
// disk.
class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("cargo-asset-root-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed before TearDown leaves its tree behind, and an old share folder or
        // path file would change the answer.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path dir(const std::string& relative) {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }
    void pathFile(const std::string& folder, const std::string& text) {
        std::ofstream(dir(folder) / platform::kAssetPathFile) << text;
    }

    fs::path root_;
};

TEST_F(AssetRootTest, InstallLayoutComesFirst) {
    const fs::path bin = dir("prefix/bin");
    dir("prefix/share/cargo-game");
    // The path file lies right beside the program and names another folder, so reading it first
    // would give a different result.
    pathFile("prefix/bin", root_.string() + "/elsewhere\n");
    EXPECT_EQ(platform::findAssetRoot(bin), root_ / "prefix/share/cargo-game");
}

TEST_F(AssetRootTest, BuildTreePathFileInTheFolderOrAbove) {
    struct Case {
        const char* label;
        const char* fileFolder;
        const char* programFolder;
        std::string text;
        fs::path expected;
    };
    const Case cases[] = {
        {"beside the program", "build", "build", root_.string() + "/src/assets\n",
         root_ / "src/assets"},
        {"three folders up", "build", "build/tests/a/b", root_.string() + "/src/assets",
         root_ / "src/assets"},
        {"relative to the file, trailing blanks dropped", "build", "build/x", "../src/assets  \r\n",
         root_ / "src/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(root_ / "build");
        pathFile(c.fileFolder, c.text);
        // Paths compare by spelling, so "../src/assets" read in build has to come back as
        // root_/src/assets, with the ".." resolved.
        EXPECT_EQ(platform::findAssetRoot(dir(c.programFolder)), c.expected);
    }
}

TEST_F(AssetRootTest, NothingFoundWithoutEitherLayout) {
    pathFile("build", "\n");  // an empty path file names nothing
    EXPECT_EQ(platform::findAssetRoot(dir("build/bin")), std::nullopt);
    // The path file in build is in a sibling folder, not above lone/bin, so it must not be picked
    // up.
    EXPECT_EQ(platform::findAssetRoot(dir("lone/bin")), std::nullopt);
}

}  // namespace
