#pragma once

#include "eng/store/SettingsStore.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

// Copies a store's write-ahead log back into its main file on a thread of its
// own, over a connection of its own, so that the disk syncs of a checkpoint
// never fall on the caller's frame. The thread starts at the first Request.
class WalCheckpointer {
public:
    explicit WalCheckpointer(std::filesystem::path file);
    // Stops the thread (a checkpoint under way finishes first).
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    void Request();
    // Checkpoints over the owner's connection on the caller's thread, after
    // the background pass under way (if any) has finished.
    void RunNow(sqlite3* ownerDb);

private:
    void Run();

    const std::filesystem::path m_file;
    std::mutex m_mutex;
    // Held by whichever connection checkpoints.
    std::mutex m_checkpointing;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::thread m_thread;
};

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
    static std::unique_ptr<SettingsDatabase> OpenReadOnly(const std::filesystem::path& file,
                                                          std::string& error);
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
    // Visits every row. A value stored as another type than its kind is read
    // as what it spells when it can be (the text "12" or the real 12.0 of an
    // int, a number of a string), with a warning. A row whose kind is unknown
    // or whose value does not fit its kind is logged and skipped; in a store
    // open for writing it is moved to the table settings_kept_aside (key,
    // kind, value, kept_at), so that no default written later replaces it.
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
    // WAL pages after which the background checkpointer is asked to run.
    static constexpr int kCheckpointPages = 256;
    // WAL pages after which the caller's own commit checkpoints (only when
    // writes never pause long enough for the background one to finish).
    static constexpr int kInlineCheckpointPages = 2048;
    // The primary SQLite code of the last failure.
    int LastPrimaryCode() const { return m_lastCode & 0xff; }
    // Ends an open transaction without writing it; does nothing outside one.
    void Rollback();

    const std::string& Error() const { return m_error; }

private:
    bool KeepAside(const std::vector<std::string>& keys);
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
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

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
    // Declared last: stopped before the connection closes, so that the
    // close is the last one and folds the WAL into the main file.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};

}  // namespace eng
