/*
 * Keeps settings in a map in memory and carries changes to an SQLite file in batches. Open reads
 * every usable row into m_entries, and the getters look only there. A setter or DeleteKey changes
 * the map and queues the item in m_dirty; a flush writes the queue in one transaction and clears
 * it only after success, so a failed flush is simply repeated later. When the file cannot be used
 * for writing, m_database stays null and the same calls work on memory alone. Close must run
 * before the map goes, since m_dirty points into it.
 */
#include "eng/store/SettingsStore.h"

#include "SettingsDatabase.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <system_error>
#include <utility>

namespace eng {
namespace {

namespace fs = std::filesystem;

// The files SQLite keeps next to a database, moved aside together with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Looks at the path itself, not at a link's target, so a dangling link counts as present and Open
// refuses it instead of creating a file in its place.
bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Appends to the name without a separator: "settings.db" and "-wal" give "settings.db-wal".
fs::path WithSuffix(const fs::path& file, std::string_view suffix)
{
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// A missing or unreadable file counts as 0 bytes; the raw result on an error would be the largest
// uintmax_t.
std::uintmax_t SizeOf(const fs::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// A main file of no bytes with no WAL to hold its pages: nothing in it was
// ever saved, and SQLite would take it as a new store without a word.
bool IsEmptyStore(const fs::path& file)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    return fs::is_regular_file(status) && SizeOf(file) == 0 && SizeOf(WithSuffix(file, "-wal")) == 0;
}

bool IsLink(const fs::path& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool OwnerWritable(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

// SQLite gives a companion file the mode of its main file. A companion left
// without write permission (made beside a read-only main file, which the
// player later made writable again) would make every later open read-only:
// it is given the owner's write permission back.
void MendCompanionModes(const fs::path& file)
{
    // Companions of a main file that is itself read-only keep their mode.
    if (!OwnerWritable(file)) {
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = WithSuffix(file, suffix);
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(companion, ec);
        // A link is not a regular file here, so the permissions of its target are never touched.
        if (ec || !fs::is_regular_file(status) ||
            (status.permissions() & fs::perms::owner_write) != fs::perms::none) {
            continue;
        }
        // Replaces the whole mode instead of adding a bit: 0440 becomes 0600, which also drops the
        // group's access.
        fs::permissions(companion, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                        ec);
        if (ec) {
            LogWarning("store", Str("Could not make ", companion, " writable again: ", ec.message()));
        } else {
            LogInfo("store", Str("Made ", companion, " writable again"));
        }
    }
}

// Compares representations, not values. With == a NaN would differ from itself and be written at
// every set, and a change from 0.0 to -0.0 would be missed.
bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string FailureKindText(int code)
{
    return sqlite3_errstr(code);
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    Close();
}

// Returns true only when a writable store is loaded. On false the object is still usable, either
// with the values read from a locked or unwritable file or empty, and nothing reaches the disk. A
// file judged corrupt is moved aside and replaced; a busy or unwritable one stays where it is.
bool SettingsStore::Open(const fs::path& file)
{
    using Result = SettingsDatabase::OpenResult;
    Close();
    const std::string inMemory = "; running in memory, settings will not be saved";
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            LogError("store", Str("Could not create the folder of settings file ", file, " (", ec.message(),
                                  ")", inMemory));
            return false;
        }
    }

    std::string error;
    if (!Exists(file) && !SettingsDatabase::CreateFresh(file, error)) {
        LogError("store", Str("Could not create settings file ", file, " (", error, ")", inMemory));
        return false;
    }
    if (IsLink(file)) {
        // Never followed: the store's files stay inside the data folder.
        m_entries.clear();
        LogError("store", Str("Settings file ", file,
                              " is a symbolic link, which is not followed; it is kept as it is and this run "
                              "starts from defaults in memory: changes will not be saved"));
        return false;
    }
    MendCompanionModes(file);
    // Companions an open that fails makes (beside a read-only file) are
    // removed again, so that no run leaves them for the next one.
    const bool walExisted = Exists(WithSuffix(file, "-wal"));
    const bool shmExisted = Exists(WithSuffix(file, "-shm"));
    const auto removeNewCompanions = [&] {
        // A new WAL with bytes in it may hold commits and is kept. The -shm file is only an index
        // that SQLite can rebuild, so its size does not matter.
        if (!walExisted && SizeOf(WithSuffix(file, "-wal")) == 0) {
            fs::remove(WithSuffix(file, "-wal"), ec);
        }
        if (!shmExisted) {
            fs::remove(WithSuffix(file, "-shm"), ec);
        }
    };
    // The folder and empty-file cases below never reach TryOpen, so this starting value is what
    // sends them to the move aside.
    int result = static_cast<int>(Result::Corrupt);
    if (fs::is_directory(fs::symlink_status(file, ec))) {
        error = "a folder is in its place";
    } else if (IsEmptyStore(file)) {
        error = "the file is empty";
    } else if (TryOpen(file, error, result)) {
        return true;
    }

    switch (static_cast<Result>(result)) {
        // The companions are left alone here because the connection holding the lock may be using
        // them.
        case Result::Busy:
            LoadReadOnly(file, Str("is locked by another process (", error, ")"));
            return false;
        case Result::Unwritable:
            removeNewCompanions();
            LoadReadOnly(file, Str("cannot be written (", error, ")"));
            // Run a second time because the read-only open can create companions too; its
            // connection is closed by now.
            removeNewCompanions();
            return false;
        case Result::Ok:
        case Result::Corrupt:
            break;
    }

    std::string moveError;
    // The companions have to move with the main file: the old WAL may hold commits that the main
    // file lacks, and it must not lie beside the new database that takes over the name.
    const fs::path aside =
        KeepAside(file, std::chrono::system_clock::now(),
                  {kCompanionSuffixes[0], kCompanionSuffixes[1], kCompanionSuffixes[2]}, moveError);
    if (aside.empty()) {
        LogError("store", Str("Settings file ", file, " could not be used (", error, ") nor moved aside (",
                              moveError, ")", inMemory));
        return false;
    }
    std::string freshError;
    if (!SettingsDatabase::CreateFresh(file, freshError) || !TryOpen(file, freshError, result)) {
        LogError("store",
                 Str("Settings file ", file, " could not be used (", error, "); moved it to ", aside,
                     ", but a fresh store could not be created either (", freshError, ")", inMemory));
        return false;
    }
    // Logged as an error although Open succeeds, because the saved values are no longer in effect.
    LogError("store", Str("Settings file ", file, " could not be used (", error, "); moved it to ", aside,
                          " and started a fresh store"));
    return true;
}

// Takes over the connection only after all rows are loaded. On failure the local pointer closes it
// on return, so Open can then move the file or open it read-only.
bool SettingsStore::TryOpen(const fs::path& file, std::string& error, int& result)
{
    SettingsDatabase::OpenResult opened = SettingsDatabase::OpenResult::Ok;
    std::unique_ptr<SettingsDatabase> database = SettingsDatabase::Open(file, opened, error);
    result = static_cast<int>(opened);
    if (!database) {
        return false;
    }
    if (!Load(*database)) {
        error = database->Error();
        // Only damage reported by SQLite lets Open move the file aside; another read error, such
        // as an I/O error, keeps it in place. The primary code also covers extended ones: 267 &
        // 0xff is 11, SQLITE_CORRUPT.
        result = static_cast<int>(database->LastPrimaryCode() == SQLITE_CORRUPT ||
                                          database->LastPrimaryCode() == SQLITE_NOTADB
                                      ? SettingsDatabase::OpenResult::Corrupt
                                      : SettingsDatabase::OpenResult::Unwritable);
        m_entries.clear();
        return false;
    }
    // Owner-only, as every other file of the data folder.
    for (const fs::path& part : {file, WithSuffix(file, "-wal"), WithSuffix(file, "-shm")}) {
        std::string restrictError;
        if (!RestrictToOwner(part, restrictError)) {
            LogWarning("store", Str("Could not restrict ", part, " to its owner: ", restrictError));
        }
    }
    m_database = std::move(database);
    m_file = file;
    return true;
}

// Fills the map directly instead of through the setters, which would queue every loaded row to be
// written back. A read that fails midway leaves no partial set of values behind.
bool SettingsStore::Load(SettingsDatabase& database)
{
    const bool read = database.ReadAll([this](std::string_view key, SettingKind kind, std::int32_t intValue,
                                              float floatValue, std::string_view text) {
        Entry& entry = m_entries[std::string(key)];
        entry.kind = kind;
        entry.intValue = intValue;
        entry.floatValue = floatValue;
        // Copies the text, which is valid only during this call.
        entry.stringValue = text;
    });
    if (!read) {
        m_entries.clear();
    }
    return read;
}

// The connection is local and m_database stays null, so later flushes write nothing.
void SettingsStore::LoadReadOnly(const fs::path& file, std::string_view reason)
{
    std::string error;
    std::unique_ptr<SettingsDatabase> database = SettingsDatabase::OpenReadOnly(file, error);
    if (database && Load(*database)) {
        LogError("store",
                 Str("Settings file ", file, " ", reason, "; it is kept as it is and this run uses its ",
                     m_entries.size(), " saved value(s) in memory: changes will not be saved"));
        return;
    }
    m_entries.clear();
    LogError("store", Str("Settings file ", file, " ", reason, " and cannot be read either (",
                          database ? database->Error() : error,
                          "); it is kept as it is and this run starts from defaults in memory: "
                          "changes will not be saved"));
}

void SettingsStore::OpenInMemory()
{
    Close();
}

// Also serves as the reset at the start of Open and OpenInMemory. Afterwards the store is empty
// and works in memory.
void SettingsStore::Close()
{
    // Any open hold is dropped first; otherwise the Flush below would only be postponed and the
    // changes lost.
    m_holdDepth = 0;
    m_heldDurable = false;
    if (m_database) {
        Flush();
        // The flush above commits with normal sync, so this last step is what makes those commits
        // survive a power loss.
        if (m_unsynced) {
            m_database->SyncToDisk();
        }
        ReportFailures();
        if (HasUnflushedChanges()) {
            LogError("store", Str("Closing settings file ", m_file, " with ",
                                  m_dirty.size() + (m_deleteAllPending ? 1 : 0),
                                  " change(s) that could not be saved; they are lost"));
        }
    }
    m_database.reset();
    m_file.clear();
    m_entries.clear();
    m_dirty.clear();
    m_deleteAllPending = false;
    m_unsynced = false;
    m_failedFlushes = 0;
    m_streakLogged = false;
    m_failuresByKind.clear();
}

// An entry of another kind counts as absent: for a key stored as Float, GetInt returns its default
// although HasKey is true.
const SettingsStore::Entry* SettingsStore::FindLive(std::string_view key, SettingKind kind) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.deleted || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const
{
    const Entry* entry = FindLive(key, SettingKind::Int);
    return entry ? entry->intValue : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const
{
    const Entry* entry = FindLive(key, SettingKind::Float);
    return entry ? entry->floatValue : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, const std::string& defaultValue) const
{
    const Entry* entry = FindLive(key, SettingKind::String);
    return entry ? entry->stringValue : defaultValue;
}

// Assigns into the caller's string, so its capacity can be reused from call to call.
void SettingsStore::GetStringInto(std::string_view key, std::string& out, std::string_view defaultValue) const
{
    const Entry* entry = FindLive(key, SettingKind::String);
    out.assign(entry ? std::string_view(entry->stringValue) : defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() && !it->second.deleted;
}

// May return an entry marked deleted, so the caller has to set the kind, the value and the deleted
// flag together and then call MarkDirty.
SettingsStore::Item& SettingsStore::EntryForWrite(std::string_view key)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        return *it;
    }
    Item& item = *m_entries.emplace(std::string(key), Entry{}).first;
    item.second.deleted = true;  // holds no value yet: the caller's write always counts as a change
    return item;
}

void SettingsStore::SetInt(std::string_view key, int value)
{
    Item& item = EntryForWrite(key);
    Entry& entry = item.second;
    // Setting the value already held queues nothing. The comparison is with memory, not with the
    // file: 5 set to 6 and back to 5 before a flush still writes 5.
    if (!entry.deleted && entry.kind == SettingKind::Int && entry.intValue == value) {
        return;
    }
    entry.kind = SettingKind::Int;
    entry.deleted = false;
    entry.intValue = value;
    MarkDirty(item);
}

void SettingsStore::SetFloat(std::string_view key, float value)
{
    Item& item = EntryForWrite(key);
    Entry& entry = item.second;
    if (!entry.deleted && entry.kind == SettingKind::Float && SameBits(entry.floatValue, value)) {
        return;
    }
    entry.kind = SettingKind::Float;
    entry.deleted = false;
    entry.floatValue = value;
    MarkDirty(item);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    Item& item = EntryForWrite(key);
    Entry& entry = item.second;
    if (!entry.deleted && entry.kind == SettingKind::String && entry.stringValue == value) {
        return;
    }
    entry.kind = SettingKind::String;
    entry.deleted = false;
    entry.stringValue.assign(value);
    MarkDirty(item);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.deleted) {
        return;
    }
    // The entry stays in the map as a marker so that the flush knows which row to remove;
    // MarkAllClean erases it afterwards.
    it->second.deleted = true;
    MarkDirty(*it);
}

// The queue holds pointers into the map, so both are cleared together. Values set afterwards are
// queued as usual and written after the removal: DeleteAll, then SetInt("a", 1), leaves just "a"
// in the file.
void SettingsStore::DeleteAll()
{
    m_entries.clear();
    m_dirty.clear();
    m_deleteAllPending = true;
}

// The flag keeps an item in the queue once, however often it changes before a flush. A queued item
// must not be erased from the map, as its address is kept here.
void SettingsStore::MarkDirty(Item& item)
{
    if (!item.second.dirty) {
        item.second.dirty = true;
        m_dirty.push_back(&item);
    }
}

void SettingsStore::MarkAllClean()
{
    for (Item* item : m_dirty) {
        item->second.dirty = false;
        if (item->second.deleted) {
            // The item is gone after this line, so its flag is cleared first.
            m_entries.erase(m_entries.find(item->first));
        }
    }
    m_dirty.clear();
    m_deleteAllPending = false;
}

void SettingsStore::Flush()
{
    FlushWith(false);
}

void SettingsStore::FlushDurable()
{
    FlushWith(true);
}

// Only the release that brings the depth to 0 flushes. With depth 2 and a FlushDurable call in
// between, the first release does nothing and the second syncs, because m_heldDurable remembered
// the request.
void SettingsStore::ReleaseFlushes(bool durable)
{
    if (m_holdDepth == 0) {
        return;
    }
    if (--m_holdDepth > 0) {
        return;
    }
    const bool sync = durable || m_heldDurable;
    m_heldDurable = false;
    FlushWith(sync);
}

// True means that nothing failed, not that data is on the disk: a held flush and a store without a
// database also return true.
bool SettingsStore::FlushWith(bool sync)
{
    if (m_holdDepth > 0) {
        m_heldDurable = m_heldDurable || sync;
        return true;
    }
    if (!HasUnflushedChanges()) {
        // Nothing is left to write, but earlier commits made with normal sync may not have reached
        // the disk yet.
        if (sync && m_database && m_unsynced) {
            if (!m_database->SyncToDisk()) {
                NoteFailure(m_database->Error(), m_database->LastPrimaryCode());
                return false;
            }
            m_unsynced = false;
        }
        return true;
    }
    if (m_database) {
        std::string error;
        // SQLite does not allow the sync level to change inside a transaction, so it is raised
        // before WritePending begins one and lowered after that one has ended, also on failure.
        bool ok = !sync || m_database->SetFullSync(true);
        ok = ok && WritePending(error);
        if (sync) {
            m_database->SetFullSync(false);
        }
        if (!ok) {
            // The local text is empty when raising the sync level failed, as WritePending was then
            // skipped.
            NoteFailure(error.empty() ? m_database->Error() : error, m_database->LastPrimaryCode());
            return false;
        }
        m_unsynced = !sync;
        if (m_failedFlushes > 0) {
            if (m_streakLogged) {
                LogInfo("store",
                        Str("Saved settings to ", m_file, " after ", m_failedFlushes, " failed attempt(s)"));
            }
            m_failedFlushes = 0;
            m_streakLogged = false;
        }
    }
    // Reached without a database too: the queue is emptied and deleted entries leave the map, so
    // neither piles up in a memory-only run.
    MarkAllClean();
    return true;
}

// Logs the first failure of each code since the file was opened and only counts the rest.
// m_streakLogged lets FlushWith announce a recovery only if this run of failures had logged an
// error.
void SettingsStore::NoteFailure(const std::string& error, int code)
{
    ++m_failedFlushes;
    const auto it = std::find_if(m_failuresByKind.begin(), m_failuresByKind.end(),
                                 [code](const auto& kind) { return kind.first == code; });
    if (it != m_failuresByKind.end()) {
        ++it->second;
        return;
    }
    m_failuresByKind.emplace_back(code, 1);
    m_streakLogged = true;
    LogError("store", Str("Could not save ", m_dirty.size() + (m_deleteAllPending ? 1 : 0),
                          " settings change(s) to ", m_file, " (", error,
                          "); they are kept and retried at the next flush; further failures of this kind "
                          "are counted"));
}

void SettingsStore::ReportFailures()
{
    int total = 0;
    std::string kinds;
    for (const auto& [code, count] : m_failuresByKind) {
        total += count;
        kinds += Str(kinds.empty() ? "" : ", ", FailureKindText(code), ": ", count);
    }
    // True only if some failure was counted without a log line of its own. Busy three times and
    // disk full once gives 4 > 2 and is reported; once each gives 2 > 2 and is not.
    if (total > static_cast<int>(m_failuresByKind.size())) {
        LogWarning("store", Str(total, " flushes of settings file ", m_file, " failed while it was open (",
                                kinds, ")"));
    }
}

// Writes everything or nothing, and leaves the queue and dirty flags untouched so that a failed
// attempt can be repeated whole. Only the latest value of each key is written.
bool SettingsStore::WritePending(std::string& error)
{
    SettingsDatabase& db = *m_database;
    // The removal comes before the queued items, which were set after DeleteAll and would
    // otherwise be wiped with the old rows.
    bool ok = db.Begin() && (!m_deleteAllPending || db.RemoveAll());
    for (auto it = m_dirty.begin(); ok && it != m_dirty.end(); ++it) {
        const auto& [key, entry] = **it;
        if (entry.deleted) {
            ok = db.Remove(key);
            continue;
        }
        switch (entry.kind) {
            case SettingKind::Int:
                ok = db.PutInt(key, entry.intValue);
                break;
            case SettingKind::Float:
                ok = db.PutFloat(key, entry.floatValue);
                break;
            case SettingKind::String:
                ok = db.PutString(key, entry.stringValue);
                break;
        }
    }
    ok = ok && db.Commit();
    if (!ok) {
        // Taken before the rollback, which is another call on the same connection and could
        // replace the reason.
        error = db.Error();
        db.Rollback();
    }
    return ok;
}

// Created at the first call and memory-only until Open succeeds. Its destructor runs at normal
// program exit and saves what is pending through Close.
SettingsStore& SettingsStore::Main()
{
    static SettingsStore store;
    return store;
}

}  // namespace eng
