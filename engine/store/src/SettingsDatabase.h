#pragma once

#include "eng/store/SettingsStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

// The SQLite side of the settings store: one connection to one file with the
// table "settings(key, kind, value)". Every key and value goes in as a bound
// parameter. Failing calls return false and leave their reason in Error().
class SettingsDatabase {
public:
    // Busy: another connection holds a lock. Unwritable: the file may be
    // sound but cannot be opened for writing (read-only, disk full, no
    // permission, a link). Corrupt: SQLite reports it is not a database or
    // it fails its integrity check.
    enum class OpenResult { Ok, Busy, Unwritable, Corrupt };

    // Opens an existing file (never following a link) in WAL mode with
    // normal sync, checks its integrity and makes sure the table exists. On
    // failure the connection is closed again.
    static std::unique_ptr<SettingsDatabase> Open(const std::filesystem::path& file, OpenResult& result,
                                                  std::string& error);
    // Opens an existing file only to read it (ReadAll and nothing else).
    static std::unique_ptr<SettingsDatabase> OpenReadOnly(const std::filesystem::path& file, std::string& error);
    // Creates a new, empty store at the path, owner-only: built and synced
    // under a temporary name in the same folder, then linked in place, so a
    // kill never leaves a half-made or empty file there. A file that appeared
    // there meanwhile is kept (true). False with the reason otherwise.
    static bool CreateFresh(const std::filesystem::path& file, std::string& error);
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Called once per readable row. The text is only valid during the call.
    using RowVisitor = std::function<void(std::string_view key, SettingKind kind, std::int32_t intValue,
                                          float floatValue, std::string_view text)>;
    // Visits every row. A row whose kind is unknown or whose value does not
    // fit its kind is logged and skipped (and left on disk).
    bool ReadAll(const RowVisitor& visit);

    bool Begin();
    bool RemoveAll();
    bool PutInt(std::string_view key, std::int32_t value);
    bool PutFloat(std::string_view key, float value);
    bool PutString(std::string_view key, std::string_view value);
    bool Remove(std::string_view key);
    bool Commit();
    // Switches the sync of later commits: full (synced to the disk at every
    // commit, survives a power loss) or normal (survives a killed process;
    // a power loss may drop the last commits, never tear one).
    bool SetFullSync(bool full);
    // Syncs every commit made so far to the disk.
    bool SyncToDisk();
    // The primary SQLite code of the last failure.
    int LastPrimaryCode() const { return m_lastCode & 0xff; }
    // Ends an open transaction without writing it; does nothing outside one.
    void Rollback();

    const std::string& Error() const { return m_error; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SettingsDatabase(sqlite3* db, std::filesystem::path file);
    bool Setup();
    bool SetupReadOnly();
    OpenResult Classify() const;
    bool Prepare(Statement& statement, const char* sql);
    bool Execute(const char* sql);
    // Runs a prepared statement with its bound parameters, then resets it.
    bool Run(sqlite3_stmt* statement);
    bool BindKey(sqlite3_stmt* statement, std::string_view key);
    bool Fail(int code);
    bool IsBusy() const;

    sqlite3* m_db;
    std::filesystem::path m_file;
    std::string m_error;
    int m_lastCode = SQLITE_OK;
    Statement m_begin;
    Statement m_commit;
    Statement m_rollback;
    Statement m_removeAll;
    Statement m_put;
    Statement m_remove;
    Statement m_selectAll;
    Statement m_syncFull;
    Statement m_syncNormal;
    // False for a sound file that holds no table yet, opened read-only.
    bool m_hasTable = true;
};

}  // namespace eng
