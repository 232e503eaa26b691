/*
 * Stores events as rows of one SQLite table and hands them out by ascending sequence. Open tries
 * the given file, then a fresh file if the old one is corrupt, then a database in memory, and each
 * try goes through OpenAt. Push and Remove each wrap their changes in one transaction and roll
 * back on failure; Peek only reads. The row count is cached in m_count and read again from the
 * table after those transactions.
 */
#include "platform/backend/BackendEventQueue.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace Platform {
namespace {

constexpr const char* kChannel = "backend";

// AUTOINCREMENT never hands out a used sequence again, so a late Remove cannot hit a newer event.
// UNIQUE is what lets the insert ignore a repeated event id.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " event_id TEXT NOT NULL UNIQUE,"
    " payload TEXT NOT NULL)";

// Steps a prepared statement to its end and resets it for the next use.
bool StepDone(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    // Reset even after a failed step, since a statement left active could get in the way of ending
    // the transaction.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

BackendEventQueue::~BackendEventQueue()
{
    Close();
}

bool BackendEventQueue::Open(const std::filesystem::path& file, std::size_t capacity)
{
    Close();
    m_file = file;
    m_capacity = capacity == 0 ? 1 : capacity;
    m_dropped = 0;
    // Done before SQLite opens the file, so a new one is never readable by others, even briefly.
    CreateOwnerOnly(file);
    if (OpenAt(file.string())) {
        RestrictFiles(file);
        return true;
    }
    // The low byte is the primary result code: an extended code such as 267 (11 + 256) becomes 11,
    // SQLITE_CORRUPT. It is saved now because the next OpenAt overwrites m_lastCode.
    const int failure = m_lastCode & 0xff;
    Close();
    std::error_code ec;
    const bool broken = failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT;
    // symlink_status looks at the path itself and does not follow a link.
    if (broken && std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::string error;
        const auto aside =
            eng::KeepAside(file, eng::Clock::Current().UtcNow(), {"-wal", "-shm", "-journal"}, error);
        if (aside.empty()) {
            eng::LogError(kChannel, eng::Str("Backend event queue ", file.filename().string(),
                                             " could not be read nor moved aside (", error, ")"));
        } else {
            eng::LogError(kChannel,
                          eng::Str("Backend event queue ", file.filename().string(),
                                   " could not be read; moved aside as ", aside.filename().string()));
            CreateOwnerOnly(file);
            if (OpenAt(file.string())) {
                RestrictFiles(file);
                // The fresh file works, but false tells the caller that the earlier events are not
                // in the queue.
                return false;
            }
            Close();
        }
    }
    // A sound file that cannot be written (read-only, disk full, locked, a
    // link) is kept as it is for a later run.
    eng::LogError(kChannel, "Backend event queue kept in memory for this run: its file cannot be opened");
    // If even this fails, m_db stays null: Push and Remove then return false and Peek returns
    // nothing.
    if (!OpenAt(":memory:")) {
        Close();
    }
    return false;
}

void BackendEventQueue::CreateOwnerOnly(const std::filesystem::path& file)
{
    // An empty file is an empty database to SQLite, and SQLite gives its
    // -wal and -shm files the mode of the main file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_EXCL makes the call fail for an existing file or link, which is left untouched; Open
    // restricts an existing file after opening it.
    if (fd >= 0) {
        ::close(fd);
    }
}

void BackendEventQueue::RestrictFiles(const std::filesystem::path& file)
{
    // The empty suffix stands for the main file. A failure is only logged and the queue stays in
    // use.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const auto part = std::filesystem::path(file).concat(suffix);
        std::string error;
        if (!eng::RestrictToOwner(part, error)) {
            eng::LogWarning(kChannel, eng::Str("Could not restrict ", part.filename().string(),
                                               " to its owner: ", error));
        }
    }
}

bool BackendEventQueue::OpenAt(const std::string& location)
{
    // SQLite usually sets m_db even when opening fails, so after a false result the caller must
    // call Close.
    m_lastCode = sqlite3_open_v2(location.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (m_lastCode != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(m_db, 1000);
    // Opening does not yet read the file, so one that is not a database shows up here, with its
    // code left in m_lastCode by Exec. For ":memory:" the WAL request is no error; SQLite keeps
    // its memory journal.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema)) {
        return false;
    }
    sqlite3_stmt* check = nullptr;
    bool healthy = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        // A sound database answers with the single row "ok"; otherwise the rows describe problems,
        // so the first row is enough.
        healthy = answer != nullptr && std::string_view(answer) == "ok";
    }
    sqlite3_finalize(check);
    if (!healthy) {
        // Problems found by the check arrive as rows, not as an error code. Setting the code here
        // is what makes Open move the file aside.
        m_lastCode = SQLITE_CORRUPT;
        return false;
    }
    // Must follow the schema step, because statements compile only against an existing table. A
    // failure here leaves m_lastCode at SQLITE_OK, so Open keeps the file and falls back to
    // memory.
    return Prepare() && ReadCount();
}

bool BackendEventQueue::Exec(const char* sql) const
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    m_lastCode = rc;
    if (rc != SQLITE_OK) {
        eng::LogError(kChannel,
                      eng::Str("Backend event queue: ", error != nullptr ? error : sqlite3_errstr(rc)));
    }
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool BackendEventQueue::Prepare()
{
    // Stops at the first failure. Statements not reached stay null, which sqlite3_finalize
    // accepts.
    return sqlite3_prepare_v2(m_db, "INSERT OR IGNORE INTO events (event_id, payload) VALUES (?1, ?2)", -1,
                              &m_insert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db,
                              "SELECT sequence, event_id, payload FROM events ORDER BY sequence LIMIT ?1", -1,
                              &m_peek, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM events WHERE sequence = ?1", -1, &m_remove, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(m_db,
                              "DELETE FROM events WHERE sequence IN "
                              "(SELECT sequence FROM events ORDER BY sequence LIMIT ?1)",
                              -1, &m_dropOldest, nullptr) == SQLITE_OK;
}

// On failure m_count keeps its previous value.
bool BackendEventQueue::ReadCount()
{
    sqlite3_stmt* count = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM events", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        m_count = static_cast<std::size_t>(sqlite3_column_int64(count, 0));
        ok = true;
    }
    sqlite3_finalize(count);
    return ok;
}

void BackendEventQueue::FinalizeStatements()
{
    for (sqlite3_stmt** statement : {&m_insert, &m_peek, &m_remove, &m_dropOldest}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void BackendEventQueue::Close()
{
    // Must come first: sqlite3_close refuses to close a connection that still has prepared
    // statements.
    FinalizeStatements();
    if (m_db != nullptr) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    m_count = 0;
}

bool BackendEventQueue::Push(std::string_view eventId, std::string_view payload)
{
    if (m_db == nullptr) {
        return false;
    }
    // IMMEDIATE takes the write lock at once, so a locked database fails here, before anything has
    // changed.
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    std::size_t dropping = 0;
    if (m_count >= m_capacity) {
        // Makes room for the new event. At capacity 3 with 3 stored, 3 - 3 + 1 drops 1. If a file
        // holding 5 was opened with capacity 3, 5 - 3 + 1 drops 3, leaving 2 plus the new one.
        dropping = m_count - m_capacity + 1;
        sqlite3_bind_int64(m_dropOldest, 1, static_cast<sqlite3_int64>(dropping));
        ok = StepDone(m_dropOldest);
    }
    if (ok) {
        // The length is passed because a string_view need not end in a null character.
        sqlite3_bind_text(m_insert, 1, eventId.data(), static_cast<int>(eventId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
        // An ignored duplicate id also ends in SQLITE_DONE, so Push returns true for it.
        ok = StepDone(m_insert);
    }
    if (!ok || !Exec("COMMIT")) {
        // The message is read before ROLLBACK, which would replace it.
        eng::LogError(kChannel, eng::Str("Backend event queue: could not store event ", eventId, ": ",
                                         sqlite3_errmsg(m_db)));
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
        Exec("ROLLBACK");
        ReadCount();
        return false;
    }
    // Counted only after the commit, since a rollback brings the dropped events back.
    if (dropping > 0) {
        m_dropped += dropping;
        eng::LogWarning(
            kChannel,
            eng::Str("Backend event queue is full (", m_capacity, " events): dropped the ",
                     dropping == 1 ? "oldest event" : "oldest events", ", ", m_dropped, " dropped so far"));
    }
    // Recounted instead of incremented, because an ignored duplicate adds no row.
    ReadCount();
    return true;
}

std::vector<BackendEventQueue::Entry> BackendEventQueue::Peek(std::size_t limit) const
{
    std::vector<Entry> entries;
    if (m_db == nullptr || limit == 0) {
        return entries;
    }
    sqlite3_bind_int64(m_peek, 1, static_cast<sqlite3_int64>(limit));
    // Ends on the last row and on an error alike; rows read before an error are still returned.
    while (sqlite3_step(m_peek) == SQLITE_ROW) {
        Entry entry;
        entry.sequence = sqlite3_column_int64(m_peek, 0);
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(m_peek, 1));
        const auto* payload = reinterpret_cast<const char*>(sqlite3_column_text(m_peek, 2));
        // Copied at once, because SQLite's text pointers are valid only until the next step or
        // reset.
        entry.eventId = id != nullptr ? id : "";
        entry.payload = payload != nullptr ? payload : "";
        entries.push_back(std::move(entry));
    }
    // Ends the read; an unfinished SELECT would keep its read transaction open.
    sqlite3_reset(m_peek);
    sqlite3_clear_bindings(m_peek);
    return entries;
}

bool BackendEventQueue::Remove(const std::vector<std::int64_t>& sequences)
{
    if (m_db == nullptr) {
        return false;
    }
    if (sequences.empty()) {
        return true;
    }
    if (!Exec("BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    for (const std::int64_t sequence : sequences) {
        sqlite3_bind_int64(m_remove, 1, sequence);
        // StepDone stands first so that every statement is run and reset even after a failure. A
        // sequence that is already gone, perhaps pushed out by a full queue, deletes nothing and
        // still counts as success.
        ok = StepDone(m_remove) && ok;
    }
    if (!ok || !Exec("COMMIT")) {
        eng::LogError(kChannel,
                      eng::Str("Backend event queue: could not remove sent events: ", sqlite3_errmsg(m_db)));
        Exec("ROLLBACK");
        ReadCount();
        return false;
    }
    ReadCount();
    return true;
}

}  // namespace Platform
