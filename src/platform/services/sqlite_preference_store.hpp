#pragma once
// The durable preference store: one SQLite database file, one table of (key, value) rows.
//
// Reads are served from a map loaded when the store opens; setInt() changes the map and marks
// the key dirty; commitFrame(), which the runtime calls at the end of every frame, writes every
// dirty key in one transaction. The database runs in WAL mode with synchronous=FULL, so a frame
// whose commitFrame() returned is on disk even across a power loss.
//
// A file that is not ours (not a database, damaged, another application's database, a table of
// another shape) is refused with PreferenceStoreError and left byte for byte as it was.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/services/preference_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlitePreferenceStore final : public PreferenceStore {
public:
    struct Options {
        /// How long opening and closing wait for a lock held by another connection to the same
        /// file before they fail with "database is locked". A frame's commit never waits.
        std::chrono::milliseconds busyTimeout{2000};
        /// Where failed and recovered commits are reported; standard error without one.
        std::shared_ptr<Log> log;
    };

    /// Opens the store in `file`, creating missing parent folders and the file itself. Throws
    /// PreferenceStoreError, naming the file, when it cannot be opened or is not a preference
    /// store of ours; such a file is never changed.
    ///
    /// A store of ours that can be read but not written (a read-only file or folder) opens
    /// anyway, with one error line saying the game runs without saving: as on a phone whose
    /// disk is full, the player keeps playing with what was saved before, and what this run
    /// writes lives in memory until the process ends.
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> open(
        const std::filesystem::path& file);
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> open(
        const std::filesystem::path& file, Options options);

    /// Commits what is still pending, then closes the database.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    [[nodiscard]] bool hasKey(std::string_view key) const override;
    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const override;
    /// A write that leaves the value as it is marks nothing dirty.
    void setInt(std::string_view key, int value) override;
    [[nodiscard]] std::vector<std::string> keys() const override;
    /// Writes every dirty key in one transaction, without waiting for a lock. When the write
    /// fails (disk full, I/O error, the file locked by another process), one error line goes
    /// to the store's log (standard error without one) and the values stay dirty, so the next
    /// call retries; the first success after that says so in one line.
    /// A store whose file cannot be written (see open()) keeps every value in memory only.
    void commitFrame() override;

    /// Closes the database as a killed process would leave it: what was written since the last
    /// commit is dropped. Every later use of the store other than destruction throws
    /// std::logic_error.
    void closeWithoutCommit();

    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    /// The file could not be written when the store opened: nothing is ever saved.
    [[nodiscard]] bool readOnly() const { return readOnly_; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    /// Transactions committed since the store was opened.
    [[nodiscard]] std::uint64_t commitCount() const { return commitCount_; }
    /// Keys written and not yet committed.
    [[nodiscard]] std::size_t pendingCount() const { return dirty_.size(); }

private:
    struct Entry {
        int value = 0;
        bool dirty = false;
    };
    /// Lets the map be searched with a string_view without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    struct CloseDatabase {
        void operator()(sqlite3* db) const noexcept;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    using DatabasePtr = std::unique_ptr<sqlite3, CloseDatabase>;
    using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    SqlitePreferenceStore(std::filesystem::path file, DatabasePtr db);
    [[nodiscard]] StatementPtr prepare(std::string_view sql) const;
    void loadValues();
    /// One transaction over every dirty entry; on failure rolls back and returns false with the
    /// reason in `error`. Leaves the dirty marks as they are either way.
    bool writeDirty(std::string& error, int& code);
    void report(bool failure, const std::string& text) const;
    void requireOpen() const;
    void closeConnection() noexcept;

    std::filesystem::path file_;
    std::shared_ptr<Log> log_;
    // Statements are declared after the database so that they are finalized before it closes.
    DatabasePtr db_;
    StatementPtr begin_;
    StatementPtr upsert_;
    StatementPtr commit_;
    StatementPtr rollback_;

    Map values_;
    /// Dirty entries in the order they were first written; node pointers stay valid because
    /// entries are never erased.
    std::vector<Map::value_type*> dirty_;
    std::uint64_t commitCount_ = 0;
    /// Commits failed in a row; only the first of a run is logged, and the recovery once.
    std::uint64_t failedInARow_ = 0;
    bool readOnly_ = false;
    std::chrono::milliseconds closingTimeout_{2000};
};

/// Where a game keeps its preference file: $XDG_DATA_HOME/<gameName>/preferences.db when that
/// variable holds an absolute path, else $HOME/.local/share/<gameName>/preferences.db. Throws
/// PreferenceStoreError for an empty game name or one holding '/', ".." or a NUL, and when
/// neither variable gives a folder.
[[nodiscard]] std::filesystem::path defaultPreferencePath(std::string_view gameName);

}  // namespace platform
