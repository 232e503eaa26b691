#include "eng/store/SettingsStore.h"

#include "SettingsDatabase.h"

#include "eng/core/Log.h"

#include <bit>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

namespace eng {
namespace {

namespace fs = std::filesystem;

// The files SQLite keeps next to a database, moved aside together with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string UtcTimestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix)
{
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames the file and its companions to "<file>.corrupt-<time>[-n]".
// Returns the new name of the file, or an empty path (with the reason) when
// the file itself could not be moved.
fs::path MoveAside(const fs::path& file, std::string& error)
{
    const fs::path base = WithSuffix(file, ".corrupt-" + UtcTimestamp());
    fs::path aside = base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) {
        aside = WithSuffix(base, Str("-", n));
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (Exists(companion)) {
            // A companion left behind would be mistaken for the fresh file's own.
            fs::rename(companion, WithSuffix(aside, suffix), ec);
            if (ec) {
                fs::remove(companion, ec);
            }
        }
    }
    return aside;
}

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    Close();
}

bool SettingsStore::Open(const fs::path& file)
{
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
    bool busy = false;
    if (TryOpen(file, error, busy)) {
        return true;
    }
    if (busy) {
        LogError("store",
                 Str("Settings file ", file, " is locked by another process (", error, ")", inMemory));
        return false;
    }
    if (!Exists(file)) {
        LogError("store", Str("Could not create settings file ", file, " (", error, ")", inMemory));
        return false;
    }

    std::string moveError;
    const fs::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
        LogError("store", Str("Settings file ", file, " could not be used (", error, ") nor moved aside (",
                              moveError, ")", inMemory));
        return false;
    }
    std::string freshError;
    if (!TryOpen(file, freshError, busy)) {
        LogError("store",
                 Str("Settings file ", file, " could not be used (", error, "); moved it to ", aside,
                     ", but a fresh store could not be created either (", freshError, ")", inMemory));
        return false;
    }
    LogError("store", Str("Settings file ", file, " could not be used (", error, "); moved it to ", aside,
                          " and started a fresh store"));
    return true;
}

bool SettingsStore::TryOpen(const fs::path& file, std::string& error, bool& busy)
{
    SettingsDatabase::OpenResult result = SettingsDatabase::OpenResult::Ok;
    std::unique_ptr<SettingsDatabase> database = SettingsDatabase::Open(file, result, error);
    busy = result == SettingsDatabase::OpenResult::Busy;
    if (!database) {
        return false;
    }
    const bool read = database->ReadAll([this](std::string_view key, SettingKind kind, std::int32_t intValue,
                                               float floatValue, std::string_view text) {
        Entry& entry = m_entries[std::string(key)];
        entry.kind = kind;
        entry.intValue = intValue;
        entry.floatValue = floatValue;
        entry.stringValue = text;
    });
    if (!read) {
        error = database->Error();
        m_entries.clear();
        return false;
    }
    m_database = std::move(database);
    m_file = file;
    return true;
}

void SettingsStore::OpenInMemory()
{
    Close();
}

void SettingsStore::Close()
{
    if (m_database) {
        Flush();
        if (HasUnflushedChanges()) {
            LogError("store", Str("Closing settings file ", m_file, " with ",
                                  m_dirtyCount + (m_deleteAllPending ? 1 : 0),
                                  " change(s) that could not be saved; they are lost"));
        }
    }
    m_database.reset();
    m_file.clear();
    m_entries.clear();
    m_dirtyCount = 0;
    m_deleteAllPending = false;
    m_failedFlushes = 0;
}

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

SettingsStore::Entry& SettingsStore::EntryForWrite(std::string_view key)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        return it->second;
    }
    Entry& entry = m_entries.emplace(std::string(key), Entry{}).first->second;
    entry.deleted = true;  // holds no value yet: the caller's write always counts as a change
    return entry;
}

void SettingsStore::SetInt(std::string_view key, int value)
{
    Entry& entry = EntryForWrite(key);
    if (!entry.deleted && entry.kind == SettingKind::Int && entry.intValue == value) {
        return;
    }
    entry.kind = SettingKind::Int;
    entry.deleted = false;
    entry.intValue = value;
    MarkDirty(entry);
}

void SettingsStore::SetFloat(std::string_view key, float value)
{
    Entry& entry = EntryForWrite(key);
    if (!entry.deleted && entry.kind == SettingKind::Float && SameBits(entry.floatValue, value)) {
        return;
    }
    entry.kind = SettingKind::Float;
    entry.deleted = false;
    entry.floatValue = value;
    MarkDirty(entry);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    Entry& entry = EntryForWrite(key);
    if (!entry.deleted && entry.kind == SettingKind::String && entry.stringValue == value) {
        return;
    }
    entry.kind = SettingKind::String;
    entry.deleted = false;
    entry.stringValue.assign(value);
    MarkDirty(entry);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.deleted) {
        return;
    }
    it->second.deleted = true;
    MarkDirty(it->second);
}

void SettingsStore::DeleteAll()
{
    m_entries.clear();
    m_dirtyCount = 0;
    m_deleteAllPending = true;
}

void SettingsStore::MarkDirty(Entry& entry)
{
    if (!entry.dirty) {
        entry.dirty = true;
        ++m_dirtyCount;
    }
}

void SettingsStore::MarkAllClean()
{
    std::erase_if(m_entries, [](const auto& item) { return item.second.deleted; });
    for (auto& [key, entry] : m_entries) {
        entry.dirty = false;
    }
    m_dirtyCount = 0;
    m_deleteAllPending = false;
}

void SettingsStore::Flush()
{
    if (!HasUnflushedChanges()) {
        return;
    }
    if (m_database) {
        std::string error;
        if (!WritePending(error)) {
            if (m_failedFlushes++ == 0) {
                LogError("store", Str("Could not save ", m_dirtyCount + (m_deleteAllPending ? 1 : 0),
                                      " settings change(s) to ", m_file, " (", error,
                                      "); they are kept and retried at the next flush"));
            }
            return;
        }
        if (m_failedFlushes > 0) {
            LogInfo("store",
                    Str("Saved settings to ", m_file, " after ", m_failedFlushes, " failed attempt(s)"));
            m_failedFlushes = 0;
        }
    }
    MarkAllClean();
}

bool SettingsStore::WritePending(std::string& error)
{
    SettingsDatabase& db = *m_database;
    bool ok = db.Begin() && (!m_deleteAllPending || db.RemoveAll());
    for (auto it = m_entries.begin(); ok && it != m_entries.end(); ++it) {
        const auto& [key, entry] = *it;
        if (!entry.dirty) {
            continue;
        }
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
        error = db.Error();
        db.Rollback();
    }
    return ok;
}

SettingsStore& SettingsStore::Main()
{
    static SettingsStore store;
    return store;
}

}  // namespace eng
