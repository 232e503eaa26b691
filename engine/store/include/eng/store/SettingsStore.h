#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class SettingsDatabase;

// The kinds of value a setting holds.
enum class SettingKind : std::uint8_t { Int, Float, String };

// Stored settings: int (32-bit), float (32-bit) and string values under text
// keys, kept in one SQLite file. Any key text works, including the empty key,
// quotes, unicode and embedded zero bytes.
//
// Every value lives in a memory cache loaded at Open. Reads come from the
// cache; writes change it at once (a Get right after a Set returns the new
// value) and mark the key unflushed. Flush commits every unflushed change in
// one transaction to the file's write-ahead log without waiting for the disk
// (tens of microseconds), so a flushed value survives a killed or crashed
// process; a power loss may drop the last flushes (never tear one).
// FlushDurable also syncs the disk (milliseconds), so what it flushed
// survives a power loss too: for purchases and currency grants. An unflushed
// change is lost by a crash and otherwise reaches the file at the next Flush
// (or Close). Get, Set, Has and Delete never touch SQLite. With an existing key (and a string that fits the
// old one's capacity) the Sets, DeleteKey, HasKey, GetInt, GetFloat and GetStringInto do not allocate;
// GetString returns a copy.
//
// Main thread only. Not copyable.
class SettingsStore {
public:
    // Starts as an empty store in memory.
    SettingsStore();
    // Closes (and so flushes) the store.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Closes what is open (flushing it; values set while in memory are
    // dropped), then opens the file, creating it (owner-only, never empty)
    // and its folder if missing, and restricting an existing one and its
    // companions to the owner. Only a file that SQLite reports as not a
    // database, that fails its integrity check, that is empty, or a folder
    // in its place, is renamed, with its -wal/-shm/-journal files, to
    // "<name>.corrupt-<UTC YYYYMMDD-HHMMSS>" and a fresh store started, with
    // one error line on the "store" channel saying where the old file went.
    // A file that may be sound but cannot be written (read-only, disk full,
    // locked by another process, a symbolic link) is never moved or
    // replaced: after one error line the store runs in memory for this run,
    // starting from the file's values when it can still be read, and saves
    // nothing; Open returns false. It also returns false, after one error
    // line, when no store could be made at all (the store then runs empty in
    // memory).
    bool Open(const std::filesystem::path& file);
    // Closes what is open and runs as an empty store that never touches the disk.
    void OpenInMemory();
    // Flushes, closes the file, and leaves an empty store in memory.
    void Close();

    // True while a file is open (false in memory, including after a failed Open).
    bool IsOnDisk() const { return m_database != nullptr; }
    // The open file; empty in memory.
    const std::filesystem::path& File() const { return m_file; }

    // A missing key, or a value stored under another kind, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
    // GetString into a caller's buffer, which it reuses: no allocation once
    // the buffer is big enough.
    void GetStringInto(std::string_view key, std::string& out, std::string_view defaultValue = {}) const;
    // True if the key holds a value of any kind.
    bool HasKey(std::string_view key) const;

    // Setting a key to the value it already holds (same kind, same bits)
    // changes nothing and leaves nothing to flush. Setting a value of another
    // kind replaces the old one.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every unflushed change in one transaction (no disk sync; see
    // above). Costs nothing at all when nothing changed. A failed write
    // keeps the changes unflushed, to be retried by the next Flush; the
    // first failure of each kind (disk full, locked, ...) is logged on the
    // "store" channel, later ones are counted and summed up at Close.
    void Flush();
    // Flush, then sync everything committed so far to the disk (a disk sync,
    // milliseconds): at purchases and currency grants.
    void FlushDurable();
    bool HasUnflushedChanges() const { return !m_dirty.empty() || m_deleteAllPending; }

    // Holds back every Flush and FlushDurable until the last hold ends; the
    // end then commits everything in one transaction (durably when a held
    // flush asked for it or the end does), so changes made under a hold
    // reach the file all together or not at all: a purchase's grant and its
    // record. Close ends every hold. Use FlushHold.
    void HoldFlushes() { ++m_holdDepth; }
    void ReleaseFlushes(bool durable);
    bool FlushesHeld() const { return m_holdDepth > 0; }

    // A hold for the life of the object; the end flushes durably.
    class [[nodiscard]] FlushHold {
    public:
        explicit FlushHold(SettingsStore& store) : m_store(store) { m_store.HoldFlushes(); }
        ~FlushHold() { m_store.ReleaseFlushes(true); }
        FlushHold(const FlushHold&) = delete;
        FlushHold& operator=(const FlushHold&) = delete;

    private:
        SettingsStore& m_store;
    };

    // The game's store. In memory until the app calls Open on it; destroyed
    // (and so flushed) at exit, but the app should Close it on shutdown.
    static SettingsStore& Main();

private:
    struct Entry {
        SettingKind kind = SettingKind::Int;
        // A deleted key stays in the cache until its deletion is flushed.
        bool deleted = false;
        bool dirty = false;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            return std::hash<std::string_view>{}(key);
        }
    };
    using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    using Item = EntryMap::value_type;

    const Entry* FindLive(std::string_view key, SettingKind kind) const;
    Item& EntryForWrite(std::string_view key);
    void MarkDirty(Item& item);
    void MarkAllClean();
    bool TryOpen(const std::filesystem::path& file, std::string& error, int& result);
    void LoadReadOnly(const std::filesystem::path& file, std::string_view reason);
    bool Load(SettingsDatabase& database);
    bool FlushWith(bool sync);
    bool WritePending(std::string& error);
    void NoteFailure(const std::string& error, int code);
    void ReportFailures();

    std::unique_ptr<SettingsDatabase> m_database;
    std::filesystem::path m_file;
    EntryMap m_entries;
    // The unflushed entries (map nodes do not move), so a flush walks only
    // what changed.
    std::vector<Item*> m_dirty;
    bool m_deleteAllPending = false;
    // Open holds, and whether a durable flush was asked under them.
    int m_holdDepth = 0;
    bool m_heldDurable = false;
    // Committed without a disk sync since the last sync.
    bool m_unsynced = false;
    // Failed flushes since the last good one, and per kind (primary SQLite
    // code) over the whole open: only the first of each kind is logged.
    int m_failedFlushes = 0;
    bool m_streakLogged = false;
    std::vector<std::pair<int, int>> m_failuresByKind;
};

}  // namespace eng
