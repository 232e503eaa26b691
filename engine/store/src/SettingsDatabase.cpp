#include "SettingsDatabase.h"

#include "eng/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

namespace eng {
namespace {

// Waits on another connection's lock: long at open (start-up), short in a
// flush (the main thread must not stall; the flush is retried later).
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kFlushBusyTimeoutMs = 100;

// The "kind" column on disk; fixed numbers, independent of the enum's order.
constexpr std::int64_t kStoredInt = 0;
constexpr std::int64_t kStoredFloat = 1;
constexpr std::int64_t kStoredString = 2;

std::string_view ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// A file name as an SQLite URI path: everything but plain characters escaped.
std::string UriPath(const std::filesystem::path& file)
{
    const std::string path = std::filesystem::absolute(file).string();
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '/' ||
            c == '-' || c == '_' || c == '.') {
            uri += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xf];
        }
    }
    return uri;
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // A null pointer would bind SQL NULL rather than the empty text.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : m_file(std::move(file)) {}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void WalCheckpointer::Request()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
        }
    }
    m_wake.notify_all();
}

void WalCheckpointer::RunNow(sqlite3* ownerDb)
{
    std::lock_guard checkpointing(m_checkpointing);
    sqlite3_wal_checkpoint_v2(ownerDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void WalCheckpointer::Run()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;  // the owner's close checkpoints instead
    }
    sqlite3_busy_timeout(db, kFlushBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // This connection only checkpoints: it never checkpoints on close (the
    // owner's connection does) and never syncs less than the owner asks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping) {
            break;
        }
        m_requested = false;
        lock.unlock();
        std::lock_guard checkpointing(m_checkpointing);
        // Passive: never waits for the owner's writes; a failed one is
        // simply tried again at the next request.
        int logFrames = 0;
        int copiedFrames = 0;
        const int code =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        if (code == SQLITE_OK && logFrames > 0 && copiedFrames == logFrames) {
            // All copied: the next write starts the WAL over, and that write
            // syncs the WAL's new header to the disk. One tiny write here
            // takes that sync off the owner's commits. It never waits for
            // the owner: when the owner is writing, the owner restarts it.
            sqlite3_busy_timeout(db, 0);
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                if (sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) != SQLITE_OK ||
                    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
            }
            sqlite3_busy_timeout(db, kFlushBusyTimeoutMs);
        }
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

SettingsDatabase::SettingsDatabase(sqlite3* db, std::filesystem::path file)
    : m_db(db), m_file(std::move(file))
{
}

SettingsDatabase::~SettingsDatabase()
{
    m_checkpointer.reset();
    m_begin.reset();
    m_commit.reset();
    m_rollback.reset();
    m_removeAll.reset();
    m_put.reset();
    m_remove.reset();
    m_selectAll.reset();
    m_syncFull.reset();
    m_syncNormal.reset();
    if (m_db && sqlite3_close(m_db) != SQLITE_OK) {
        LogError("store", Str("Could not close settings file ", m_file, ": ", sqlite3_errmsg(m_db)));
        sqlite3_close_v2(m_db);
    }
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::Open(const std::filesystem::path& file,
                                                         OpenResult& result, std::string& error)
{
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Owns the handle from here on, even a failed one.
    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(raw, file));
    const bool ready = code == SQLITE_OK ? db->Setup() : db->Fail(code);
    if (!ready) {
        result = db->Classify();
        error = db->m_error;
        return nullptr;
    }
    // Waits in short steps: the usual lock holder is the checkpointer's
    // write of a few microseconds, which SQLite's own steps (1 ms, then 2,
    // 5...) would turn into milliseconds of the frame.
    sqlite3_busy_handler(
        raw,
        [](void*, int attempt) {
            constexpr int kStepUs = 100;
            if (attempt * kStepUs >= kFlushBusyTimeoutMs * 1000) {
                return 0;
            }
            ::usleep(kStepUs);
            return 1;
        },
        nullptr);
    result = OpenResult::Ok;
    return db;
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::OpenReadOnly(const std::filesystem::path& file,
                                                                 std::string& error)
{
    // Read-only first; "immutable" as a last resort where not even the
    // shared-memory file can be made (a read-only folder): it reads the
    // main file alone.
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        sqlite3* raw = nullptr;
        const int code =
            sqlite3_open_v2((UriPath(file) + query).c_str(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
        std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(raw, file));
        if (code == SQLITE_OK ? db->SetupReadOnly() : db->Fail(code)) {
            return db;
        }
        error = db->m_error;
    }
    return nullptr;
}

bool SettingsDatabase::CreateFresh(const std::filesystem::path& file, std::string& error)
{
    namespace fs = std::filesystem;
    fs::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string temp = (folder / ("." + file.filename().string() + ".new-XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600; SQLite gives its companions the same
    if (fd < 0) {
        error = std::system_category().message(errno);
        return false;
    }
    ::close(fd);
    const auto removeTemp = [&temp] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            ::unlink((temp + suffix).c_str());
        }
    };
    {
        sqlite3* raw = nullptr;
        const int code =
            sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        SettingsDatabase db(raw, temp);
        // Built with a rollback journal and full sync, so the main file holds
        // the table once this returns; then switched to WAL for its life.
        const bool built = (code == SQLITE_OK || db.Fail(code)) && db.Execute("PRAGMA synchronous=FULL") &&
                           db.Execute(kCreateTable) && db.Execute("PRAGMA journal_mode=WAL");
        if (!built) {
            error = db.m_error;
            removeTemp();
            return false;
        }
    }
    // link() never replaces a file that appeared at the path meanwhile.
    if (::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        error = std::system_category().message(errno);
        removeTemp();
        return false;
    }
    removeTemp();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

SettingsDatabase::OpenResult SettingsDatabase::Classify() const
{
    switch (m_lastCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenResult::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenResult::Corrupt;
        default:
            return OpenResult::Unwritable;
    }
}

bool SettingsDatabase::SetupReadOnly()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kFlushBusyTimeoutMs);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Statement probe;
    if (!Prepare(probe, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'")) {
        return false;
    }
    const int code = sqlite3_step(probe.get());
    if (code != SQLITE_ROW) {
        return Fail(code);
    }
    m_hasTable = sqlite3_column_int64(probe.get(), 0) > 0;
    return !m_hasTable || Prepare(m_selectAll, "SELECT key, kind, value FROM settings");
}

bool SettingsDatabase::Setup()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kOpenBusyTimeoutMs);
    // The file is player-writable: refuse what a doctored file could make SQLite do.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the file proved sound, closing must not checkpoint or delete its
    // WAL: a file that fails here is moved aside exactly as it was.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Statement journal;
    if (!Prepare(journal, "PRAGMA journal_mode=WAL")) {
        return false;
    }
    const int journalCode = sqlite3_step(journal.get());
    if (journalCode != SQLITE_ROW) {
        return Fail(journalCode);
    }
    const std::string mode(ColumnText(journal.get(), 0));
    journal.reset();
    if (mode != "wal") {
        LogWarning("store", Str("Settings file ", m_file, " runs in journal mode \"", mode,
                                "\" because this file system cannot use WAL"));
    }
    // Normal sync: a commit is in the WAL (and so survives a killed process)
    // without waiting for the disk; SetFullSync(true) for what must survive
    // a power loss too.
    if (!Execute("PRAGMA synchronous=NORMAL")) {
        return false;
    }

    Statement check;
    if (!Prepare(check, "PRAGMA integrity_check")) {
        return false;
    }
    const int checkCode = sqlite3_step(check.get());
    if (checkCode != SQLITE_ROW) {
        return Fail(checkCode);
    }
    std::string verdict(ColumnText(check.get(), 0));
    if (verdict != "ok") {
        // Kept to one log line of reasonable length.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 200) {
            verdict.resize(200);
        }
        m_lastCode = SQLITE_CORRUPT;
        m_error = Str("integrity check failed: ", verdict);
        return false;
    }
    check.reset();

    if (sqlite3_db_readonly(m_db, "main") == 1) {
        m_lastCode = SQLITE_READONLY;
        m_error = "the file is read-only";
        return false;
    }
    const bool ready =
        Execute(kCreateTable) && Prepare(m_syncFull, "PRAGMA synchronous=FULL") &&
        Prepare(m_syncNormal, "PRAGMA synchronous=NORMAL") && Prepare(m_begin, "BEGIN IMMEDIATE") &&
        Prepare(m_commit, "COMMIT") && Prepare(m_rollback, "ROLLBACK") &&
        Prepare(m_removeAll, "DELETE FROM settings") &&
        Prepare(m_put, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)") &&
        Prepare(m_remove, "DELETE FROM settings WHERE key = ?1") &&
        Prepare(m_selectAll, "SELECT key, kind, value FROM settings");
    if (ready) {
        // A sound file closes normally: checkpointed into one file.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // Checkpoints run beside the caller instead of inside its commits
        // (this hook replaces SQLite's automatic checkpoint).
        m_checkpointer = std::make_unique<WalCheckpointer>(m_file);
        sqlite3_wal_hook(m_db, &SettingsDatabase::OnWalCommit, this);
    }
    return ready;
}

namespace {

// A whole number written out as text ("12", " -3 "), within 32 bits.
bool ParseInt32(std::string_view text, std::int32_t& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ParseFloat(std::string_view text, float& out)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// A real that is a whole number within 32 bits (12.0, not 12.5).
bool WholeInt32(double value, std::int32_t& out)
{
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max()) ||
        value != static_cast<double>(static_cast<std::int64_t>(value))) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

bool SettingsDatabase::ReadAll(const RowVisitor& visit)
{
    if (!m_hasTable) {
        return true;
    }
    sqlite3_stmt* select = m_selectAll.get();
    std::vector<std::string> unreadable;
    std::size_t converted = 0;
    std::string firstConverted;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string_view key = ColumnText(select, 0);
        const int valueType = sqlite3_column_type(select, 2);
        const std::int64_t kind =
            sqlite3_column_type(select, 1) == SQLITE_INTEGER ? sqlite3_column_int64(select, 1) : -1;
        std::int32_t whole = 0;
        float real = 0.0f;
        // A value of another storage type than its kind (a number edited in
        // as text or as a real) is read as the number it spells.
        bool convertedRow = false;
        if (kind == kStoredInt && valueType == SQLITE_INTEGER) {
            const std::int64_t value = sqlite3_column_int64(select, 2);
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                visit(key, SettingKind::Int, static_cast<std::int32_t>(value), 0.0f, {});
                continue;
            }
        } else if (kind == kStoredInt && valueType == SQLITE_TEXT &&
                   ParseInt32(ColumnText(select, 2), whole)) {
            visit(key, SettingKind::Int, whole, 0.0f, {});
            convertedRow = true;
        } else if (kind == kStoredInt && valueType == SQLITE_FLOAT &&
                   WholeInt32(sqlite3_column_double(select, 2), whole)) {
            visit(key, SettingKind::Int, whole, 0.0f, {});
            convertedRow = true;
        } else if (kind == kStoredFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            visit(key, SettingKind::Float, 0, static_cast<float>(sqlite3_column_double(select, 2)), {});
            continue;
        } else if (kind == kStoredFloat && valueType == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            visit(key, SettingKind::Float, 0, std::numeric_limits<float>::quiet_NaN(), {});
            continue;
        } else if (kind == kStoredFloat && valueType == SQLITE_TEXT &&
                   ParseFloat(ColumnText(select, 2), real)) {
            visit(key, SettingKind::Float, 0, real, {});
            convertedRow = true;
        } else if (kind == kStoredString && valueType == SQLITE_TEXT) {
            visit(key, SettingKind::String, 0, 0.0f, ColumnText(select, 2));
            continue;
        } else if (kind == kStoredString && (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT)) {
            visit(key, SettingKind::String, 0, 0.0f, ColumnText(select, 2));
            convertedRow = true;
        }
        if (convertedRow) {
            if (converted++ == 0) {
                firstConverted = key;
            }
            continue;
        }
        unreadable.emplace_back(key);
    }
    sqlite3_reset(select);
    if (code != SQLITE_DONE) {
        return Fail(code);
    }
    if (converted > 0) {
        LogWarning("store",
                   Str("Read ", converted, " setting(s) in ", m_file,
                       " stored as another type than their kind as the value they spell (the first is \"",
                       firstConverted, "\")"));
    }
    if (!unreadable.empty()) {
        LogWarning("store",
                   Str("Ignoring ", unreadable.size(), " setting(s) in ", m_file,
                       " whose stored value does not fit its kind", " (the first is \"", unreadable.front(),
                       "\"); they read as defaults",
                       KeepAside(unreadable) ? " and are kept aside in the table settings_kept_aside" : ""));
    }
    return true;
}

bool SettingsDatabase::KeepAside(const std::vector<std::string>& keys)
{
    // Only a store open for writing: a read-only one has nothing that could
    // overwrite the rows.
    if (m_put == nullptr) {
        return false;
    }
    Statement copy;
    Statement remove;
    if (!Execute("CREATE TABLE IF NOT EXISTS settings_kept_aside("
                 "key TEXT NOT NULL, kind, value, kept_at TEXT NOT NULL)") ||
        !Prepare(
            copy,
            "INSERT INTO settings_kept_aside(key, kind, value, kept_at) "
            "SELECT key, kind, value, strftime('%Y-%m-%dT%H:%M:%SZ', 'now') FROM settings WHERE key = ?1") ||
        !Prepare(remove, "DELETE FROM settings WHERE key = ?1") || !Execute("BEGIN IMMEDIATE")) {
        return false;
    }
    for (const std::string& key : keys) {
        if (!BindKey(copy.get(), key) || !Run(copy.get()) || !BindKey(remove.get(), key) ||
            !Run(remove.get())) {
            Rollback();
            return false;
        }
    }
    if (!Execute("COMMIT")) {
        Rollback();
        return false;
    }
    return true;
}

bool SettingsDatabase::Begin()
{
    return Run(m_begin.get());
}

bool SettingsDatabase::RemoveAll()
{
    return Run(m_removeAll.get());
}

bool SettingsDatabase::PutInt(std::string_view key, std::int32_t value)
{
    return BindKey(m_put.get(), key) && sqlite3_bind_int64(m_put.get(), 2, kStoredInt) == SQLITE_OK &&
           sqlite3_bind_int64(m_put.get(), 3, value) == SQLITE_OK && Run(m_put.get());
}

bool SettingsDatabase::PutFloat(std::string_view key, float value)
{
    return BindKey(m_put.get(), key) && sqlite3_bind_int64(m_put.get(), 2, kStoredFloat) == SQLITE_OK &&
           sqlite3_bind_double(m_put.get(), 3, static_cast<double>(value)) == SQLITE_OK && Run(m_put.get());
}

bool SettingsDatabase::PutString(std::string_view key, std::string_view value)
{
    if (!BindKey(m_put.get(), key) || sqlite3_bind_int64(m_put.get(), 2, kStoredString) != SQLITE_OK) {
        return false;
    }
    if (!BindText(m_put.get(), 3, value)) {
        sqlite3_clear_bindings(m_put.get());
        return Fail(SQLITE_TOOBIG);
    }
    return Run(m_put.get());
}

bool SettingsDatabase::Remove(std::string_view key)
{
    return BindKey(m_remove.get(), key) && Run(m_remove.get());
}

bool SettingsDatabase::Commit()
{
    return Run(m_commit.get());
}

int SettingsDatabase::OnWalCommit(void* self, sqlite3*, const char*, int pages)
{
    auto& database = *static_cast<SettingsDatabase*>(self);
    if (pages >= kInlineCheckpointPages) {
        // Writes without a pause outran the checkpointer: bound the log here
        // (after its pass under way), so that the next commit starts it over.
        database.m_checkpointer->RunNow(database.m_db);
    } else if (pages >= kCheckpointPages) {
        database.m_checkpointer->Request();
    }
    return SQLITE_OK;
}

bool SettingsDatabase::SetFullSync(bool full)
{
    sqlite3_stmt* pragma = full ? m_syncFull.get() : m_syncNormal.get();
    const int code = sqlite3_step(pragma);
    sqlite3_reset(pragma);
    return code == SQLITE_DONE || code == SQLITE_ROW || Fail(code);
}

bool SettingsDatabase::SyncToDisk()
{
    // A checkpoint syncs the WAL before it copies it into the main file.
    const int code = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return code == SQLITE_OK || Fail(code);
}

void SettingsDatabase::Rollback()
{
    if (sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_step(m_rollback.get());
        sqlite3_reset(m_rollback.get());
    }
}

bool SettingsDatabase::Prepare(Statement& statement, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return code == SQLITE_OK || Fail(code);
}

bool SettingsDatabase::Execute(const char* sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK || Fail(code);
}

bool SettingsDatabase::Run(sqlite3_stmt* statement)
{
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE || Fail(code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool SettingsDatabase::BindKey(sqlite3_stmt* statement, std::string_view key)
{
    if (BindText(statement, 1, key)) {
        return true;
    }
    sqlite3_clear_bindings(statement);
    return Fail(SQLITE_TOOBIG);
}

bool SettingsDatabase::Fail(int code)
{
    m_lastCode = code;
    const char* message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    if (code == SQLITE_TOOBIG) {
        message = sqlite3_errstr(code);
    }
    m_error = Str(message, ", SQLite code ", code);
    return false;
}

bool SettingsDatabase::IsBusy() const
{
    const int primary = m_lastCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace eng
