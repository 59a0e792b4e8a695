// Files from outside: what a path leads to decides whether it is read, and a refusal says what
// the path is.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/input_file.hpp"

namespace fs = std::filesystem;
using platform::InputFileError;
using platform::InputFileRule;
using platform::readInputFile;

namespace {

// Lays out a folder of ordinary files, links and a pipe, then checks which of them readInputFile
// returns and with what words it refuses the others. SetUp builds the tree, with one file outside
// the inner folder as a target for a link. The outcome helper turns both results, bytes or
// exception, into one string so that a single table can hold all the cases.
class InputFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's tree.
        root = fs::temp_directory_path() / ("input_file_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "inside" / "folder");
        std::ofstream(root / "inside" / "small.txt") << "hello";
        // Twice the 1024 bytes the table's rules allow, yet far below the 1 MiB of the later
        // check, so the same file serves for both.
        std::ofstream(root / "inside" / "big.txt") << std::string(2048, 'x');
        std::ofstream(root / "outside.txt") << "secret";
        // A fatal failure here skips the test body, which would otherwise report a missing pipe as
        // a wrong refusal.
        ASSERT_EQ(::mkfifo((root / "inside" / "fifo").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", root / "inside" / "zeros");
        fs::create_symlink(root / "outside.txt", root / "inside" / "leak.txt");
        fs::create_symlink(root / "inside" / "small.txt", root / "inside" / "alias.txt");
        fs::create_symlink(root / "nowhere", root / "inside" / "dangling");
    }
    // Links are removed as links, so /dev/zero and the other targets are not followed.
    void TearDown() override { fs::remove_all(root); }

    /// What reading `name` under `rule` gives: the bytes, or "refused: <reason>".
    std::string outcome(const std::string& name, const InputFileRule& rule) const {
        try {
            return readInputFile(root / "inside" / name, rule);
        } catch (const InputFileError& e) {
            // A file that is not there gets the prefix "missing: " instead, so the table also
            // checks which kind of error was raised.
            return std::string(e.missing() ? "missing: " : "refused: ") + e.what();
        }
    }

    fs::path root;
};

TEST_F(InputFile, OnlyRegularFilesWithinTheBoundAndTheFolderAreRead) {
    const InputFileRule folder{1024, root / "inside", "the test folder"};
    // An empty folder lifts the restriction on place: leak.txt reads as "secret" under this rule
    // and is refused under the other.
    const InputFileRule anywhere{1024, {}, {}};
    struct Case {
        const char* name;
        const InputFileRule& rule;
        std::string expected;
    };
    const Case cases[] = {
        {"small.txt", folder, "hello"},
        {"alias.txt", folder, "hello"},  // a link that stays inside is followed
        {"leak.txt", anywhere, "secret"},
        {"leak.txt", folder, "refused: leads outside the test folder"},
        {"folder", folder, "refused: is a folder"},
        {"fifo", anywhere, "refused: is not a regular file"},   // would block for ever
        {"zeros", anywhere, "refused: is not a regular file"},  // would never end
        {"big.txt", anywhere, "refused: is larger than 1024 bytes"},
        {"missing.txt", folder, "missing: cannot be read"},
        {"dangling", folder, "missing: cannot be read"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.name, c.rule), c.expected) << c.name;
    EXPECT_EQ(outcome("big.txt", InputFileRule{platform::input_limits::kMiB, {}, {}}),
              std::string(2048, 'x'));
    EXPECT_EQ(platform::sizeText(16 * platform::input_limits::kMiB), "16 MiB");
}

}  // namespace
