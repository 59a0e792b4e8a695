// Sections: file checks at open · open · reads and writes · commit · close · default path.

#include "platform/services/sqlite_preference_store.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/core/input_file.hpp"

namespace platform {

namespace {

/// Marks the file as a preference store of this game ("CGPS"), so a database written by any
/// other program is told apart from ours before anything is written to it.
constexpr int kApplicationId = 0x43475053;
/// The layout of the table below; a file with a higher number comes from a newer build.
constexpr int kSchemaVersion = 1;
constexpr const char* kTable = "preferences";

/// One column as the table must declare it.
struct ColumnShape {
    const char* name;
    const char* type;
    bool notNull;
    int primaryKeyIndex;  ///< 0: not part of the primary key
};
constexpr ColumnShape kColumns[] = {{"key", "TEXT", true, 1}, {"value", "INTEGER", true, 0}};

std::string named(const std::filesystem::path& file) {
    return "preference store \"" + file.string() + "\"";
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& what) {
    throw PreferenceStoreError(named(file) + ": " + what);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = sqlite3_column_text(s, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

/// Runs a statement during open and hands each row to `row`; a failure is turned into a refusal
/// that says what the failure means for the file.
template <class RowFn>
void queryAtOpen(sqlite3* db, const std::filesystem::path& file, const char* sql, RowFn&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) row(statement.get());
    }
    if (rc == SQLITE_DONE) return;
    const std::string message = sqlite3_errmsg(db);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            refuse(file, "is not a database (" + message + "); the file was left as it is");
        case SQLITE_CORRUPT:
            refuse(file, "is damaged (" + message + "); the file was left as it is");
        case SQLITE_READONLY:
            // Reading a file in WAL mode may need to write beside it (its index, a recovery).
            refuse(file, "cannot be written (" + message + ")");
        default:
            refuse(file, "cannot be read (" + message + ")");
    }
}

void execAtOpen(sqlite3* db, const std::filesystem::path& file, const char* sql) {
    queryAtOpen(db, file, sql, [](sqlite3_stmt*) {});
}

// File checks at open ------------------------------------------------------------------------

/// Everything here only reads: a file that fails a check is refused before a byte is written.
/// Returns whether the table exists (false: the database is empty and may be set up).
bool checkIsOurs(sqlite3* db, const std::filesystem::path& file) {
    // The first read parses the header and the schema: garbage fails here as "not a database".
    std::vector<std::pair<std::string, std::string>> objects;  // (type, name)
    queryAtOpen(db, file, "SELECT type, name FROM sqlite_schema",
                [&](sqlite3_stmt* s) { objects.emplace_back(columnText(s, 0), columnText(s, 1)); });

    // The check stops after a few findings, which come as lines of one text opened by a
    // "*** in database main ***" heading; the first finding goes into the message.
    std::vector<std::string> findings;
    queryAtOpen(db, file, "PRAGMA quick_check(4)",
                [&](sqlite3_stmt* s) { findings.push_back(columnText(s, 0)); });
    if (findings.size() != 1 || findings.front() != "ok") {
        std::string first = findings.empty() ? "the check gave no answer" : findings.front();
        if (first.rfind("***", 0) == 0 && first.find('\n') != std::string::npos)
            first.erase(0, first.find('\n') + 1);
        first = first.substr(0, first.find('\n'));  // one finding, so the message stays one line
        refuse(file, "is damaged (" + first + "); the file was left as it is");
    }

    int applicationId = 0;
    int schemaVersion = 0;
    queryAtOpen(db, file, "PRAGMA application_id",
                [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
    queryAtOpen(db, file, "PRAGMA user_version",
                [&](sqlite3_stmt* s) { schemaVersion = sqlite3_column_int(s, 0); });
    if (applicationId != 0 && applicationId != kApplicationId) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(applicationId));
        refuse(file, std::string("is a database of another application (application id ") + id +
                         "); the file was left as it is");
    }
    if (schemaVersion > kSchemaVersion)
        refuse(file, "was written by a newer version of the game (layout " +
                         std::to_string(schemaVersion) + ", this build reads up to " +
                         std::to_string(kSchemaVersion) + "); the file was left as it is");

    bool haveTable = false;
    for (const auto& [type, name] : objects) {
        if (!equalsIgnoringCase(name, kTable)) continue;
        if (type != "table")
            refuse(file, "holds a " + type + " named \"" + kTable +
                             "\" instead of a table; the file was left as it is");
        haveTable = true;
    }
    if (!haveTable) {
        if (!objects.empty())
            refuse(file, std::string("is a database without a \"") + kTable +
                             "\" table; it holds other data and was left as it is");
        return false;
    }

    std::string declared;
    bool matches = true;
    std::size_t count = 0;
    queryAtOpen(
        db, file,
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info('preferences') ORDER BY cid",
        [&](sqlite3_stmt* s) {
            const std::string name = columnText(s, 0);
            const std::string type = columnText(s, 1);
            const bool notNull = sqlite3_column_int(s, 2) != 0;
            const int pk = sqlite3_column_int(s, 3);
            if (!declared.empty()) declared += ", ";
            declared += name + (type.empty() ? "" : " " + type);
            if (count >= std::size(kColumns)) {
                matches = false;
            } else {
                const ColumnShape& want = kColumns[count];
                matches = matches && name == want.name && equalsIgnoringCase(type, want.type) &&
                          notNull == want.notNull && pk == want.primaryKeyIndex;
            }
            ++count;
        });
    if (!matches || count != std::size(kColumns))
        refuse(file, std::string("has a \"") + kTable + "\" table of another shape (" + declared +
                         "; expected key TEXT, value INTEGER); the file was left as it is");
    return true;
}

}  // namespace

void SqlitePreferenceStore::CloseDatabase::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}
void SqlitePreferenceStore::FinalizeStatement::operator()(sqlite3_stmt* s) const noexcept {
    sqlite3_finalize(s);
}

// Open ---------------------------------------------------------------------------------------

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(
    const std::filesystem::path& file) {
    return open(file, Options{});
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(
    const std::filesystem::path& file, Options options) {
    if (file.empty()) throw PreferenceStoreError("preference store: no file was given");
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            refuse(file, "its folder \"" + folder.string() + "\" cannot be created (" +
                             ec.message() + ")");
    }
    // The same check as every other file the game reads; a missing file is made below.
    InputFileRule rule;
    rule.maxBytes = input_limits::kPreferenceStore;
    if (auto refusal = checkInputFile(file, rule); refusal && !refusal->missing())
        refuse(file, refusal->what());

    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabasePtr db(raw);
    if (rc != SQLITE_OK)
        refuse(file, std::string("cannot be opened (") +
                         (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)) + ")");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), static_cast<int>(options.busyTimeout.count()));
    // The file may come from anywhere: its schema gets no say in what functions run.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    const bool haveTable = checkIsOurs(db.get(), file);
    // A file we may read but not write is opened read-only by SQLite without a word.
    const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;

    sqlite3* handle = db.get();
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, std::move(db)));
    store->log_ = std::move(options.log);
    store->closingTimeout_ = options.busyTimeout;
    // Loading is the last check (every value must be a 32-bit integer), so it too comes before
    // the first write.
    if (haveTable) store->loadValues();

    if (readOnly) {
        // As on a full disk, the game goes on: what it writes stays in memory for this run.
        store->readOnly_ = true;
        store->report(true, named(file) +
                                ": cannot be written (read-only file or folder); the game runs "
                                "without saving");
        sqlite3_busy_timeout(handle, 0);
        return store;
    }

    // From here on the file is ours (or empty), and may be written.
    // Where shared memory is unavailable the rollback journal stays; with synchronous=FULL it is
    // just as durable, only slower.
    execAtOpen(handle, file, "PRAGMA journal_mode=WAL");
    execAtOpen(handle, file, "PRAGMA synchronous=FULL");
    if (!haveTable) {
        execAtOpen(handle, file, "BEGIN IMMEDIATE");
        execAtOpen(handle, file,
                   "CREATE TABLE IF NOT EXISTS preferences (key TEXT NOT NULL PRIMARY KEY, value "
                   "INTEGER NOT NULL) "
                   "WITHOUT ROWID");
        execAtOpen(handle, file,
                   ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        execAtOpen(handle, file, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        execAtOpen(handle, file, "COMMIT");
    }

    store->begin_ = store->prepare("BEGIN IMMEDIATE");
    store->upsert_ = store->prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET "
        "value = excluded.value");
    store->commit_ = store->prepare("COMMIT");
    store->rollback_ = store->prepare("ROLLBACK");
    // A frame never waits for another program's lock: commitFrame() tries, and when the file
    // is busy keeps the values for the next frame.
    sqlite3_busy_timeout(handle, 0);
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, DatabasePtr db)
    : file_(std::move(file)), db_(std::move(db)) {}

SqlitePreferenceStore::StatementPtr SqlitePreferenceStore::prepare(std::string_view sql) const {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK)
        refuse(file_, std::string("cannot be used (") + sqlite3_errmsg(db_.get()) + ")");
    return statement;
}

void SqlitePreferenceStore::loadValues() {
    queryAtOpen(db_.get(), file_, "SELECT key, value, typeof(value) FROM preferences",
                [&](sqlite3_stmt* s) {
                    std::string key = columnText(s, 0);
                    const sqlite3_int64 value = sqlite3_column_int64(s, 1);
                    if (columnText(s, 2) != "integer" || value < std::numeric_limits<int>::min() ||
                        value > std::numeric_limits<int>::max())
                        refuse(file_,
                               "is damaged (the value under \"" + key +
                                   "\" is not a 32-bit integer); the file was left as it is");
                    values_.insert_or_assign(std::move(key), Entry{static_cast<int>(value), false});
                });
}

// Reads and writes ---------------------------------------------------------------------------

void SqlitePreferenceStore::requireOpen() const {
    if (!db_) throw std::logic_error(named(file_) + " was used after it was closed");
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    requireOpen();
    return values_.find(key) != values_.end();
}

std::vector<std::string> SqlitePreferenceStore::keys() const {
    requireOpen();
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

int SqlitePreferenceStore::getInt(std::string_view key, int fallback) const {
    requireOpen();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.value;
}

void SqlitePreferenceStore::setInt(std::string_view key, int value) {
    requireOpen();
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{value, false}).first;
    } else if (it->second.value == value) {
        return;
    }
    it->second.value = value;
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

// Commit -------------------------------------------------------------------------------------

bool SqlitePreferenceStore::writeDirty(std::string& error, int& code) {
    sqlite3* db = db_.get();
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            code = rc;
        }
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    bool ok = step(begin_.get());
    for (std::size_t i = 0; ok && i < dirty_.size(); ++i) {
        const auto& [key, entry] = *dirty_[i];
        sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(upsert_.get(), 2, entry.value);
        ok = step(upsert_.get());
        sqlite3_clear_bindings(upsert_.get());
    }
    ok = ok && step(commit_.get());
    // A failed COMMIT may leave the transaction open (it can be retried); roll it back so the
    // next attempt starts clean with the values still in memory.
    if (!ok && sqlite3_get_autocommit(db) == 0) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
    }
    return ok;
}

void SqlitePreferenceStore::commitFrame() {
    requireOpen();
    if (dirty_.empty() || readOnly_) return;
    std::string error;
    int code = SQLITE_OK;
    if (!writeDirty(error, code)) {
        // Logged once per run of failures: a full disk would otherwise log every frame.
        if (failedInARow_++ == 0) {
            if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
                report(true, named(file_) + ": could not save " + std::to_string(dirty_.size()) +
                                 " value(s) (" + error +
                                 ": another program is writing the file); saving is delayed, "
                                 "they are kept and saved again every frame until it works");
            else
                report(true, named(file_) + ": could not save " + std::to_string(dirty_.size()) +
                                 " value(s) (" + error +
                                 "); they are kept and saved again every frame until it works");
        }
        return;
    }
    for (auto* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    ++commitCount_;
    if (failedInARow_ != 0) {
        report(false, named(file_) + ": saved again after " + std::to_string(failedInARow_) +
                          " failed attempt(s)");
        failedInARow_ = 0;
    }
}

void SqlitePreferenceStore::report(bool failure, const std::string& text) const {
    if (log_) {
        log_->write(failure ? LogLevel::Error : LogLevel::Info, text);
    } else {
        std::fprintf(stderr, "%s%s\n", failure ? "error: " : "", text.c_str());
    }
}

// Close --------------------------------------------------------------------------------------

void SqlitePreferenceStore::closeConnection() noexcept {
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
}

void SqlitePreferenceStore::closeWithoutCommit() {
    requireOpen();
    dirty_.clear();
    values_.clear();
    closeConnection();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (db_ && !dirty_.empty() && !readOnly_) {
        try {
            // Closing is no frame: it may wait for another program's lock a while.
            sqlite3_busy_timeout(db_.get(), static_cast<int>(closingTimeout_.count()));
            std::string error;
            int code = SQLITE_OK;
            if (!writeDirty(error, code))
                report(true, named(file_) + ": closing with " + std::to_string(dirty_.size()) +
                                 " unsaved value(s) lost (" + error + ")");
        } catch (...) {
            // Out of memory or a failing log sink: the database still closes below.
        }
    }
    closeConnection();
}

// Default path -------------------------------------------------------------------------------

std::filesystem::path defaultPreferencePath(std::string_view gameName) {
    if (gameName.empty() || gameName == "." || gameName.find('/') != std::string_view::npos ||
        gameName.find("..") != std::string_view::npos ||
        gameName.find('\0') != std::string_view::npos)
        throw PreferenceStoreError(
            "preference store: \"" + std::string(gameName) +
            "\" cannot name a folder (empty, \".\", or holding '/', \"..\" or a NUL)");
    std::filesystem::path root;
    // Only an absolute XDG_DATA_HOME counts; a relative one would depend on the current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        root = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        root = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw PreferenceStoreError(
            "preference store: neither XDG_DATA_HOME nor HOME names an absolute folder to keep it "
            "in");
    }
    return root / std::string(gameName) / "preferences.db";
}

}  // namespace platform
