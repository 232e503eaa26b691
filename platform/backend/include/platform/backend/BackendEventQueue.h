#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

// The backend events waiting for the server, oldest first, in a SQLite file
// of their own so that they survive a crash or a quit. Bounded: when full,
// each new event pushes out the oldest one (logged on channel "backend").
// Main thread only.
class BackendEventQueue {
public:
    struct Entry {
        std::int64_t sequence = 0;
        std::string eventId;
        // One JSON object, as pushed.
        std::string payload;
    };

    static constexpr std::size_t kDefaultCapacity = 10000;

    BackendEventQueue() = default;
    ~BackendEventQueue();
    BackendEventQueue(const BackendEventQueue&) = delete;
    BackendEventQueue& operator=(const BackendEventQueue&) = delete;

    // Opens or creates the file (owner-only, as its -wal and -shm; an older
    // file is restricted to its owner; a symbolic link is not followed). A
    // file SQLite reports as not a database, or that fails its check, is
    // moved aside as "<name>.corrupt-<UTC YYYYMMDD-HHMMSS>" (the naming of
    // every kept-aside file) and a fresh one started; a file that cannot be
    // opened for another reason (read-only, disk full, locked, a link) is
    // kept as it is, and the queue lives in memory for this run, as it does
    // when a fresh file cannot be made. Either way it is logged and false
    // returned, and the queue is usable. A capacity of 0 is taken as 1.
    bool Open(const std::filesystem::path& file, std::size_t capacity = kDefaultCapacity);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Appends one event; an event id already queued is ignored. False when
    // the write failed (logged).
    bool Push(std::string_view eventId, std::string_view payload);
    // Up to limit of the oldest events, oldest first.
    std::vector<Entry> Peek(std::size_t limit) const;
    // Removes the events of these sequence numbers in one transaction.
    bool Remove(const std::vector<std::int64_t>& sequences);

    std::size_t Count() const { return m_count; }
    std::size_t Capacity() const { return m_capacity; }
    // Events pushed out by a full queue since Open.
    std::size_t DroppedCount() const { return m_dropped; }

private:
    bool OpenAt(const std::string& location);
    static void CreateOwnerOnly(const std::filesystem::path& file);
    static void RestrictFiles(const std::filesystem::path& file);
    bool Exec(const char* sql) const;
    bool Prepare();
    void FinalizeStatements();
    bool ReadCount();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_peek = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    sqlite3_stmt* m_dropOldest = nullptr;
    std::size_t m_capacity = kDefaultCapacity;
    std::size_t m_count = 0;
    std::size_t m_dropped = 0;
    std::filesystem::path m_file;
    // The SQLite code of the last open step or statement.
    mutable int m_lastCode = 0;
};

}  // namespace Platform
