// The SQLite preference store: values across reopenings, one commit per frame that wrote,
// refusal of files that are not ours (left byte for byte as they were), commit failures that
// keep values for the next frame, the default path, and crash safety under SIGKILL.

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/sqlite_preference_store.hpp"
#include "test_world.hpp"

using platform::PreferenceStoreError;
using platform::SqlitePreferenceStore;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program. runAndKill() passes it on so that the writer gets
// this process's environment.
extern char** environ;

namespace {

/// A fresh folder per test, removed afterwards.
class PreferenceStoreTest : public ::testing::Test {
protected:
    // The process id and the test's name together make the folder unique, so test processes
    // running side by side do not share files. Removing it first clears what an earlier process
    // with the same id may have left.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have '/' in their names, which would turn one folder into nested
        // ones.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("prefs_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Only builds the path. Nothing is created, so a test decides whether the store meets a
    // missing file or an existing one.
    [[nodiscard]] fs::path file(const std::string& name = "preferences.db") const {
        return dir_ / name;
    }

    fs::path dir_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is flushed and closed on return, so the file can be
// opened by the store straight away.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Sets or clears the file's immutable flag; false where the file system or the user cannot.
bool setImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first because the later call replaces the whole set. If reading
    // fails, nothing is written, since that would clear the file's other flags.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Taken before and after an open, this shows files left beside the database, such as a journal or
// a write-ahead log.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

/// Runs SQL on a file through a plain connection, outside the store (to build foreign files and
/// to look at what the store wrote). Returns the first column of every row.
std::vector<std::string> sql(const fs::path& p, const std::string& text) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    // Called by SQLite once per row. A null pointer stands for SQL NULL and is spelled out, as a
    // string cannot be built from it. Returning 0 lets the query go on; any other value would
    // abort it.
    auto collect = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
        return 0;
    };
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), collect, &rows, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << text;
    // The message is allocated by SQLite and owned by the caller. Freeing a null pointer is
    // allowed, so the success path needs no test.
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

// Values across reopenings -------------------------------------------------------------------

TEST_F(PreferenceStoreTest, ValuesSurviveANewStoreOnTheSameFile) {
    // The keys include an empty one, one with both kinds of quotes, which would break SQL put
    // together from text, and some outside ASCII. The values include both ends of the int range.
    const std::vector<std::pair<std::string, int>> entries = {
        {"UnLockedLevels", 7}, {"car0", 1},       {"car10", 1},
        {"BGM_TYPE", 0},       {"健康提示", -42}, {"弹出广告的点击次数", INT_MAX},
        {"min", INT_MIN},      {"", 5},           {"with space and \"quotes\"'", 9},
    };
    {
        // The folders a/b do not exist yet, so opening has to create them along with the file.
        auto store = SqlitePreferenceStore::open(file("a/b/preferences.db"));
        for (const auto& [key, value] : entries) store->setInt(key, value);
        store->commitFrame();
        store->setInt("UnLockedLevels", 8);  // left pending: the destructor commits it
    }
    auto store = SqlitePreferenceStore::open(file("a/b/preferences.db"));
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store->hasKey(key)) << key;
        // The fallback 123 differs from every stored value, so a key that was lost cannot pass by
        // way of its default.
        EXPECT_EQ(store->getInt(key, 123), key == "UnLockedLevels" ? 8 : value) << key;
    }
    EXPECT_FALSE(store->hasKey("car1"));
    EXPECT_EQ(store->getInt("car1"), 0);
    EXPECT_EQ(store->getInt("car1", -3), -3);
    EXPECT_FALSE(store->hasKey("car")) << "a key is not found by its prefix";
}

// Stands for a process that ends in the middle of a frame. Both writes after the commit must
// vanish together: the level returns to 2, not 3, and car2 is absent.
TEST_F(PreferenceStoreTest, CloseWithoutCommitLosesExactlyTheUncommittedFrame) {
    auto store = SqlitePreferenceStore::open(file());
    store->setInt("UnLockedLevels", 2);
    store->setInt("car1", 1);
    store->commitFrame();
    store->setInt("UnLockedLevels", 3);  // the frame that never ended
    store->setInt("car2", 1);
    store->closeWithoutCommit();
    EXPECT_FALSE(store->isOpen());
    // A closed store refuses reads and writes alike, instead of answering with a default or
    // dropping a value in silence.
    EXPECT_THROW((void)store->getInt("car1"), std::logic_error);
    EXPECT_THROW(store->setInt("car1", 1), std::logic_error);

    auto reopened = SqlitePreferenceStore::open(file());
    EXPECT_EQ(reopened->getInt("UnLockedLevels"), 2);
    EXPECT_EQ(reopened->getInt("car1"), 1);
    EXPECT_FALSE(reopened->hasKey("car2"));
}

// Commits ------------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, OneCommitPerFrameThatWrote) {
    cargo_test::TestWorld w;
    std::shared_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::open(file());
    // From here on the runtime commits the store as frames end; this test never calls
    // commitFrame() itself.
    w.rt().setPreferences(store);

    for (int i = 0; i < 200; ++i) w.rt().preferences().setInt("key" + std::to_string(i), i);
    w.frames(1);
    EXPECT_EQ(store->commitCount(), 1u);
    EXPECT_EQ(store->pendingCount(), 0u);

    w.frames(5);
    EXPECT_EQ(store->commitCount(), 1u) << "frames without writes commit nothing";

    // The loop above stored i under "key" + i, so key7 already holds 7.
    store->setInt("key7", 7);  // the value it already has
    w.frames(1);
    EXPECT_EQ(store->commitCount(), 1u) << "a write that changes nothing commits nothing";

    // Two writes to one key within a frame count as one pending value and the last one wins, so 71
    // is saved and 70 never reaches the file.
    store->setInt("key7", 70);
    store->setInt("key7", 71);
    store->setInt("car3", 1);
    w.frames(1);
    EXPECT_EQ(store->commitCount(), 2u);
    // This reads through a second connection, which sees committed data only, so it proves that
    // the value is in the file and not just in the store's memory.
    EXPECT_EQ(sql(file(), "SELECT value FROM preferences WHERE key = 'key7'"),
              std::vector<std::string>{"71"});
    // 200 numbered keys plus car3; rewriting key7 adds no row.
    EXPECT_EQ(sql(file(), "SELECT count(*) FROM preferences"), std::vector<std::string>{"201"});
    // The write-ahead mode is recorded in the database file, so a new connection reports it too.
    EXPECT_EQ(sql(file(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(PreferenceStoreTest, FailedCommitIsLoggedOnceAndRetriedNextFrame) {
    cargo_test::TestWorld w;
    // A wait of zero makes a blocked commit fail at once. The store logs to the world's own log,
    // so the test can count its lines.
    std::shared_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::open(
        file(), SqlitePreferenceStore::Options{std::chrono::milliseconds(0), w.rt().services().log});
    w.rt().setPreferences(store);

    // Another connection holds the write lock, as another process would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything. Other connections
    // can still read but cannot commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("car1", 1);
    store->setInt("UnLockedLevels", 4);
    // Each of the three frames tries and fails. The same two values stay pending throughout, so
    // the count is 2 and does not grow with the attempts.
    w.frames(3);
    EXPECT_EQ(store->commitCount(), 0u);
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->getInt("car1"), 1) << "the value stays readable while it waits";
    ASSERT_EQ(w.log->lines().size(), 1u) << "one line for the whole run of failures";
    const platform::LogLine& line = w.log->lines().front();
    EXPECT_EQ(line.level, platform::LogLevel::Error);
    EXPECT_NE(line.text.find(file().string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("could not save 2 value(s)"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("locked"), std::string::npos) << line.text;

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    w.frames(1);
    EXPECT_EQ(store->commitCount(), 1u);
    EXPECT_EQ(store->pendingCount(), 0u);
    ASSERT_EQ(w.log->lines().size(), 2u);
    // The recovery line counts the three frames above, one attempt each.
    EXPECT_EQ(w.log->lines()[1].text, "preference store \"" + file().string() +
                                          "\": saved again after 3 failed attempt(s)");

    // The runtime shares ownership of the store. Both owners must let go before the store is
    // destroyed and its file closed, so that the reopening below reads from disk.
    w.rt().setPreferences(nullptr);
    store.reset();
    auto reopened = SqlitePreferenceStore::open(file());
    EXPECT_EQ(reopened->getInt("car1"), 1);
    EXPECT_EQ(reopened->getInt("UnLockedLevels"), 4);
}

// Files that are not ours --------------------------------------------------------------------

struct ForeignFile {
    // Also used as the file's name in the refusal test, so it must be unique and hold no '/'.
    const char* label;
    // Builds the file at a path where nothing exists yet.
    std::function<void(const fs::path&)> make;
    const char* expected;  ///< part of the error message
};

// The table shape the store accepts. Cases built on it pass the shape check, so their refusal must
// come from the one thing they change: an id, a version, a value or damaged bytes.
std::string ourTable() {
    return "CREATE TABLE preferences (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) "
           "WITHOUT ROWID;";
}

std::vector<ForeignFile> foreignFiles() {
    return {
        {"text",
         [](const fs::path& p) { writeBytes(p, std::string(3000, 'x') + "\nnot a database\n"); },
         "is not a database"},
        {"short text", [](const fs::path& p) { writeBytes(p, "hello"); }, "is not a database"},
        {"random bytes",
         [](const fs::path& p) {
             // The fixed seed gives the same bytes on every run.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             writeBytes(p, bytes);
         },
         "is not a database"},
        {"same table name, other shape",
         [](const fs::path& p) {
             sql(p,
                 "CREATE TABLE preferences (name TEXT, data BLOB); INSERT INTO preferences VALUES "
                 "('a', x'00');");
         },
         "has a \"preferences\" table of another shape (name TEXT, data BLOB"},
        {"same columns, no primary key",
         [](const fs::path& p) {
             // Names and types match here; only the primary key is missing, so comparing the
             // columns alone would let this table through.
             sql(p, "CREATE TABLE preferences (key TEXT NOT NULL, value INTEGER NOT NULL);");
         },
         "of another shape"},
        {"a view of that name",
         [](const fs::path& p) {
             sql(p, "CREATE VIEW preferences AS SELECT 'k' AS key, 1 AS value;");
         },
         "holds a view named \"preferences\""},
        {"another program's database",
         [](const fs::path& p) {
             sql(p,
                 "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES ('a', "
                 "1);");
         },
         "without a \"preferences\" table"},
        {"another application's id",
         [](const fs::path& p) { sql(p, "PRAGMA application_id = 1234; " + ourTable()); },
         "another application (application id 0x000004d2)"},
        {"newer layout",
         [](const fs::path& p) {
             // The refusal expected here is about the version, not the application, so this id
             // passes the application check and user_version 9 alone decides.
             sql(p, "PRAGMA application_id = 1128747091; PRAGMA user_version = 9; " + ourTable());
         },
         "newer version"},
        {"value beyond 32 bits",
         [](const fs::path& p) {
             // 4294967296 is 2^32. SQLite stores it as a 64-bit integer, and cut to 32 bits it
             // would read as 0, silently resetting the value.
             sql(p, ourTable() + "INSERT INTO preferences VALUES ('UnLockedLevels', 4294967296);");
         },
         "the value under \"UnLockedLevels\" is not a 32-bit integer"},
        {"text value",
         [](const fs::path& p) {
             // SQLite converts text in an INTEGER column only if it looks like a number, so 'yes'
             // is stored as text in spite of the column's type.
             sql(p, ourTable() + "INSERT INTO preferences VALUES ('car1', 'yes');");
         },
         "the value under \"car1\" is not a 32-bit integer"},
        {"damaged page",
         [](const fs::path& p) {
             // 2000 rows spread the table over several pages, so there is something to damage
             // beyond the first one.
             sql(p, ourTable() +
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                        "2000) "
                        "INSERT INTO preferences SELECT 'key' || x, x FROM c;");
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 4096u * 4);
             // Overwrites 64 bytes from offset 12488, inside the fourth 4096-byte block. The
             // header at the start stays whole, so the file still passes as a database and the
             // damage has to be found by looking further.
             std::fill_n(bytes.begin() + 4096 * 3 + 200, 64, '\xff');
             writeBytes(p, bytes);
         },
         "is damaged"},
        {"truncated",
         [](const fs::path& p) {
             sql(p, ourTable() +
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                        "2000) "
                        "INSERT INTO preferences SELECT 'key' || x, x FROM c;");
             std::string bytes = readBytes(p);
             // The first half keeps the header, so the file still identifies itself as a database
             // although its later pages are gone.
             writeBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         "is damaged"},
    };
}

// Another program holding the write lock never holds a frame up, however long the store would
// wait at opening: the frame tries once, says once that saving is delayed, and the first frame
// after the lock is gone saves and says so.
TEST_F(PreferenceStoreTest, ALockHeldElsewhereDelaysSavingWithoutHoldingAFrame) {
    cargo_test::TestWorld w;
    // The hour applies to opening. It is chosen so large that a frame which used it as well would
    // visibly hang the test.
    std::shared_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::open(
        file(), SqlitePreferenceStore::Options{std::chrono::hours(1), w.rt().services().log});
    w.rt().setPreferences(store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("car1", 1);
    w.frames(20);  // with an hour's wait per frame this would not come back
    EXPECT_EQ(store->commitCount(), 0u);
    EXPECT_EQ(store->pendingCount(), 1u);
    ASSERT_EQ(w.log->lines().size(), 1u);
    EXPECT_EQ(w.log->lines()[0].text,
              "preference store \"" + file().string() +
                  "\": could not save 1 value(s) (database is locked: another program is writing "
                  "the file); saving is delayed, they are kept and saved again every frame until "
                  "it works");

    // Nothing was written in this transaction, so the commit does no more than release the lock.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The first frame saves the waiting value. The second has nothing left to write, so the count
    // stays at one commit and no further line is logged.
    w.frames(2);
    EXPECT_EQ(store->commitCount(), 1u);
    ASSERT_EQ(w.log->lines().size(), 2u);
    EXPECT_EQ(w.log->lines()[1].text, "preference store \"" + file().string() +
                                          "\": saved again after 20 failed attempt(s)");
    w.rt().setPreferences(nullptr);
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::open(file())->getInt("car1"), 1);
}

// A store that can be read but not written opens with one line, serves what was saved and
// keeps this run's values in memory, leaving the file as it was. The file is made immutable,
// which binds the superuser too; where the file system cannot do that, read-only permissions
// stand in for it.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeWrittenRunsWithoutSaving) {
    {
        // Leaving the block destroys the store, which commits the value and closes the file before
        // its bytes are taken for comparison.
        auto store = SqlitePreferenceStore::open(file());
        store->setInt("UnLockedLevels", 3);
    }
    const std::string bytes = readBytes(file());
    const bool immutable = setImmutable(file(), true);
    if (!immutable) {
        if (::geteuid() == 0) GTEST_SKIP() << "no immutable files here, and permissions do not bind the superuser";
        fs::permissions(file(), fs::perms::owner_read);
    }
    {
        cargo_test::TestWorld w;
        std::shared_ptr<SqlitePreferenceStore> store;
        ASSERT_NO_THROW(store = SqlitePreferenceStore::open(
                            file(), SqlitePreferenceStore::Options{std::chrono::milliseconds(0),
                                                                   w.rt().services().log}));
        w.rt().setPreferences(store);
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->getInt("UnLockedLevels"), 3);
        // The new value lives in memory only: it reads back as 4 during this run, while the file
        // keeps 3.
        store->setInt("UnLockedLevels", 4);
        w.frames(3);
        EXPECT_EQ(store->getInt("UnLockedLevels"), 4);
        // The comparison covers the whole log, so three frames with an unsaved value must add
        // nothing to the single line from opening.
        EXPECT_EQ(w.logLines(), std::vector<std::string>{"preference store \"" + file().string() +
                                                         "\": cannot be written (read-only file "
                                                         "or folder); the game runs without saving"});
        w.rt().setPreferences(nullptr);
    }
    // The protection has to go before the teardown, since an immutable file cannot be deleted, and
    // before the last open, which should find an ordinary writable file.
    if (immutable)
        setImmutable(file(), false);
    else
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary content.
    EXPECT_TRUE(readBytes(file()) == bytes);
    EXPECT_EQ(SqlitePreferenceStore::open(file())->getInt("UnLockedLevels"), 3);
}

TEST_F(PreferenceStoreTest, RefusesFilesThatAreNotOursAndLeavesThemAsTheyWere) {
    for (const ForeignFile& c : foreignFiles()) {
        SCOPED_TRACE(c.label);
        // Every case gets its own file in the shared folder, so files from earlier cases are part
        // of both listings and cancel out.
        const fs::path p = file(std::string(c.label) + ".db");
        c.make(p);
        const std::string before = readBytes(p);
        const auto filesBefore = listing(dir_);
        // The exception is caught by hand because its text is checked too: it must name the file
        // in quotes, give the expected reason and stay on one line.
        try {
            (void)SqlitePreferenceStore::open(p);
            ADD_FAILURE() << "opened";
        } catch (const PreferenceStoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + p.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
        }
        EXPECT_TRUE(readBytes(p) == before) << "the file was changed";
        EXPECT_EQ(listing(dir_), filesBefore) << "files were added beside it";
    }
}

TEST_F(PreferenceStoreTest, RefusesPathsThatCannotHoldAFile) {
    fs::create_directories(file("a folder"));
    writeBytes(file("plain file"), "keep me");
    // Opening a pipe can block until someone opens its other end, so the kind of file has to be
    // checked before it is opened for reading.
    ASSERT_EQ(::mkfifo(file("a pipe").c_str(), 0600), 0);
    // In the third and fourth cases a plain file stands where a folder is needed, once as the
    // direct parent and once further up.
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {file("a folder"), "is a folder"},
        {file("a pipe"), "is not a regular file"},
        {file("plain file") / "preferences.db", "cannot be created"},
        {file("plain file") / "sub" / "preferences.db", "cannot be created"},
        {fs::path(), "no file was given"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.string());
        try {
            (void)SqlitePreferenceStore::open(path);
            ADD_FAILURE() << "opened";
        } catch (const PreferenceStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    // A refused path must leave what stood in the way alone: the plain file keeps its text and the
    // folder stays empty.
    EXPECT_EQ(readBytes(file("plain file")), "keep me");
    EXPECT_TRUE(fs::is_empty(file("a folder")));
}

TEST_F(PreferenceStoreTest, RefusesFilesWithoutReadOrWritePermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    {
        auto store = SqlitePreferenceStore::open(file("locked.db"));
        store->setInt("car1", 1);
    }
    const std::string bytes = readBytes(file("locked.db"));
    const std::vector<std::pair<fs::perms, std::string>> cases = {
        {fs::perms::none, "cannot be"},  // opened or read, depending on where it fails
    };
    for (const auto& [perms, expected] : cases) {
        fs::permissions(file("locked.db"), perms);
        try {
            (void)SqlitePreferenceStore::open(file("locked.db"));
            ADD_FAILURE() << "opened";
        } catch (const PreferenceStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
        // Access is given back before the comparison, because readBytes() could not open the file
        // otherwise.
        fs::permissions(file("locked.db"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(readBytes(file("locked.db")) == bytes);
    }
}

TEST_F(PreferenceStoreTest, EmptyFileAndEmptyDatabaseBecomeStores) {
    // A file of no length and a database without tables hold nothing that could be lost, so both
    // are taken over. The refused "another program's database" differs in having a table of its
    // own.
    writeBytes(file("empty.db"), "");
    sql(file("empty schema.db"), "PRAGMA user_version = 0;");
    for (const char* name : {"empty.db", "empty schema.db"}) {
        SCOPED_TRACE(name);
        {
            auto store = SqlitePreferenceStore::open(file(name));
            store->setInt("car0", 1);
            store->commitFrame();
        }
        EXPECT_EQ(SqlitePreferenceStore::open(file(name))->getInt("car0"), 1);
    }
}

// Default path -------------------------------------------------------------------------------

class DefaultPreferencePathTest : public ::testing::Test {
protected:
    // Keeps a variable that is not set apart from one that is set but empty, so that the teardown
    // restores exactly what was there.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name))
                saved_.emplace_back(name, v);
            else
                saved_.emplace_back(name, std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name, value);
    }
    // No value means the variable is removed, which is not the same as setting it to an empty
    // string. The final argument of setenv makes it overwrite.
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPreferencePathTest, FollowsTheDataHomeConvention) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path. When it is unset, empty or relative, the path
    // falls back to .local/share under HOME.
    const Case cases[] = {
        {"/data/x", "/home/p", "/data/x/货运/preferences.db"},
        {std::nullopt, "/home/p", "/home/p/.local/share/货运/preferences.db"},
        {"", "/home/p", "/home/p/.local/share/货运/preferences.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/货运/preferences.db"},
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(platform::defaultPreferencePath("货运"), fs::path(c.expected));
    }
    set("XDG_DATA_HOME", std::nullopt);
    set("HOME", std::nullopt);
    // With neither variable there is no base folder, and this is an error rather than a path
    // relative to the working folder.
    EXPECT_THROW((void)platform::defaultPreferencePath("game"), PreferenceStoreError);
}

TEST_F(DefaultPreferencePathTest, RefusesNamesThatAreNotOneFolder) {
    set("XDG_DATA_HOME", "/data");
    // The name must be a single folder below the data home. Any ".." is refused, even inside
    // "a..b". The explicit length 3 keeps the zero byte, which would otherwise cut the name to
    // "a".
    for (std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("a/b"), std::string_view("/abs"), std::string_view("../up"),
          std::string_view("a..b"), std::string_view("a\0b", 3)}) {
        EXPECT_THROW((void)platform::defaultPreferencePath(name), PreferenceStoreError) << name;
    }
    // A single dot within a name is fine.
    EXPECT_EQ(platform::defaultPreferencePath("cargo.game"),
              fs::path("/data/cargo.game/preferences.db"));
}

// Crash safety -------------------------------------------------------------------------------

/// One run of the writer, killed with SIGKILL once it has acknowledged `frames` commits and a
/// further `extra` has passed. Returns the last acknowledged counter (0 for none).
int runAndKill(const fs::path& db, int frames, std::chrono::microseconds extra) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the writer. The duplicate made onto its standard
    // output does not inherit that flag, so this is the one end it holds.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = PREFS_CRASH_WRITER;
    const std::string path = db.string();
    std::vector<std::string> words;
#ifdef PREFS_CRASH_WRITER_EMULATOR
    // A cross build's writer runs under the build's emulator: "qemu-aarch64|-L|/".
    for (const auto word : std::views::split(std::string_view(PREFS_CRASH_WRITER_EMULATOR), '|'))
        words.emplace_back(word.begin(), word.end());
#endif
    words.push_back(program);
    words.push_back(path);
    // The pointers refer to the characters inside words, so words must not change from here until
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent also gives up its own write end after this. While it stayed open, the pipe would
    // never report its end, even with the writer dead.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    EXPECT_EQ(spawned, 0) << program;

    std::string received;
    // The writer acknowledges a commit with one line, so the line breaks received so far are the
    // number of commits in this run.
    auto acknowledged = [&] {
        return static_cast<int>(std::count(received.begin(), received.end(), '\n'));
    };
    // Waits at most the given time and takes what is there. False means a timeout, the end of the
    // pipe or an error, so callers cannot tell these apart.
    auto readSome = [&](int timeoutMs) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    };
    // The writer never stops by itself within a trial; the bound only guards against a hang.
    for (int waits = 0; spawned == 0 && acknowledged() < frames && waits < 500;)
        if (!readSome(10)) ++waits;
    // The random delay moves the kill to an arbitrary point of the writer's work, in the middle of
    // a commit or between a commit and its acknowledgement.
    std::this_thread::sleep_for(extra);
    if (spawned == 0) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // If the writer ended in any other way, the trial did not test a kill at all.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
    }
    // What the writer sent before it died is still in the pipe. It has to be read, or commits that
    // were acknowledged would be missed.
    while (readSome(0)) {
    }
    ::close(out[0]);

    // Only whole lines count: a line cut by the kill was never acknowledged.
    const std::size_t end = received.rfind('\n');
    if (end == std::string::npos) return 0;
    // Finds the break before the last whole line. For "1\n2\n3", end is 3 and start is 1, so the
    // number read is 2 and the cut-off 3 is ignored. The test for 0 keeps end - 1 from wrapping
    // around.
    const std::size_t start = end == 0 ? std::string::npos : received.rfind('\n', end - 1);
    return std::stoi(received.substr(start == std::string::npos ? 0 : start + 1));
}

TEST_F(PreferenceStoreTest, KilledWriterNeverLosesAnAcknowledgedFrame) {
    // A new seed each run explores other kill points; the trace prints it with a failure so that
    // the same draws can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Zero frames is allowed: the kill may then come while the store is still being created.
    std::uniform_int_distribution<int> frames(0, 24);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);

    // All 60 trials share this file, so each writer starts from whatever state the previous kill
    // left behind.
    const fs::path db = file();
    int acknowledged = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int last =
            runAndKill(db, frames(rng), std::chrono::microseconds(extraMicroseconds(rng)));
        // Each run goes on from the stored counter, so acknowledgements rise across runs.
        if (last != 0) {
            ASSERT_GT(last, acknowledged);
            acknowledged = last;
        }
        if (!fs::exists(db)) continue;  // killed before the store was created

        // The check runs before the store opens the file, on the state just after the kill. SQLite
        // answers with the single row "ok" when it finds no fault.
        ASSERT_EQ(sql(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        auto store = SqlitePreferenceStore::open(db);
        const int stored = store->getInt("counter");
        ASSERT_GE(stored, acknowledged) << "an acknowledged frame was lost";
        // At most one frame can be committed and killed before its acknowledgement.
        ASSERT_LE(stored, acknowledged + 1);
        // The writer's two counters belong to one frame, so differing values would mean that only
        // part of it was saved.
        ASSERT_EQ(store->getInt("计数器副本"), stored) << "a frame was committed in part";
        if (stored > 0) {
            // The counter also goes into one of 16 slots: with 37 stored, slot 37 % 16 = 5 must
            // hold 37 as well.
            ASSERT_EQ(store->getInt("slot" + std::to_string(stored % 16)), stored);
        }
        // Takes the stored counter, not the last one acknowledged. If 40 was acknowledged but 41
        // saved, the next run goes on from 41, and its acknowledgements must be above that.
        acknowledged = stored;
    }
    // Without this the test would pass even if every writer had been killed before its first
    // commit.
    EXPECT_GT(acknowledged, 0) << "no trial got as far as a commit";
}

}  // namespace
