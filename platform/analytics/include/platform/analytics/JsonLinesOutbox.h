#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Platform {

// How hard the outbox tries to keep a record.
enum class Durability {
    // Written soon and synced within the sync interval; dropped (and counted)
    // when the pending queue is full.
    Buffered,
    // One-time and money records: never dropped at the bound, synced right
    // after the batch that holds them.
    Synced,
};

// The local, durable logs of the desktop SDK stand-ins: files of one JSON
// object per line in one folder of the player's data folder. Every line starts
// with "seq" (a number unique and rising across all files of the folder and
// across runs), "t" (UTC milliseconds of the Append call) and "install" (a
// random id made once per install and kept in the file "install_id"; never a
// machine or hardware id), followed by the record's own members.
//
// Append only queues: a writer thread of the outbox writes each line with one
// append-mode write and syncs, so callers never wait on the disk. A line is
// acknowledged once it is synced; a process killed at any moment keeps every
// acknowledged line. A line torn by a crash is cut off at the next Open, and
// the reader skips lines that are not whole JSON objects. Files and folder are
// readable by the owner only. Append, Flush and the getters are callable from
// any thread.
class JsonLinesOutbox {
public:
    struct Options {
        // Buffered records waiting for the writer beyond this are dropped.
        std::size_t maxPendingRecords = 10000;
        // A file about to grow past this many bytes is renamed to
        // "<stem>.<n>.jsonl" (n counting up, nothing deleted) and started anew;
        // 0 never rotates.
        std::uint64_t rotateBytes = 10 * 1024 * 1024;
        std::chrono::milliseconds syncInterval{1000};
    };

    // Runs on the writer thread with the record's seq once its line is synced.
    using DurableCallback = std::function<void(std::uint64_t seq)>;

    // Creates the folder if needed, reads or makes the install id, cuts torn
    // last lines, continues the sequence after the highest seq found in the
    // folder's *.jsonl files, and starts the writer. Null, after an error line
    // on the "analytics" channel, when the folder or the id cannot be made.
    static std::unique_ptr<JsonLinesOutbox> Open(const std::filesystem::path& folder);
    static std::unique_ptr<JsonLinesOutbox> Open(const std::filesystem::path& folder, Options options);

    // Close().
    ~JsonLinesOutbox();
    JsonLinesOutbox(const JsonLinesOutbox&) = delete;
    JsonLinesOutbox& operator=(const JsonLinesOutbox&) = delete;

    // Queues one record for the file (a plain name such as
    // "analytics_service.jsonl"; names with anything but letters, digits, '_',
    // '-' and '.' are refused). The record must be a JSON object. Returns false
    // when the record was refused: a bad name or record, a closed outbox, or a
    // Buffered record at the bound (counted in DroppedCount, logged once).
    bool Append(std::string_view fileName, nlohmann::ordered_json record, Durability durability,
                DurableCallback onDurable = {});

    // Blocks until every record queued before the call is written and synced
    // (or the outbox is closed). For shutdown and tests, not the frame loop.
    void Flush();
    // Writes and syncs what is queued, then stops the writer. Idempotent.
    void Close();

    const std::string& InstallId() const { return m_installId; }
    const std::filesystem::path& Folder() const { return m_folder; }
    // Buffered records dropped at the bound since Open.
    std::uint64_t DroppedCount() const { return m_dropped.load(); }
    // The highest seq whose line is synced; the seq before the first line
    // written by this run when none is yet.
    std::uint64_t AcknowledgedSeq() const { return m_acknowledged.load(); }

    // Every whole line of a log parsed as JSON, in file order; torn or
    // invalid lines are skipped. A missing file gives none.
    static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file);

private:
    struct Pending {
        std::string fileName;
        nlohmann::ordered_json record;
        std::int64_t unixMillis = 0;
        Durability durability = Durability::Buffered;
        DurableCallback onDurable;
    };
    struct OpenFile {
        int fd = -1;
        std::uint64_t size = 0;
        bool dirty = false;
        // A write failed part-way: the next line starts on a fresh line.
        bool torn = false;
    };

    JsonLinesOutbox(std::filesystem::path folder, std::string installId, std::uint64_t lastSeq,
                    Options options);
    void WriterLoop();
    // Writes one record as a line; false (nothing counted as written) on failure.
    bool WriteRecord(const Pending& pending, std::uint64_t seq);
    OpenFile* FileFor(const std::string& fileName);
    void RotateIfNeeded(const std::string& fileName, OpenFile& file, std::size_t lineBytes);
    void SyncDirtyFiles();
    void CloseFiles();

    const std::filesystem::path m_folder;
    const std::string m_installId;
    const Options m_options;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_flushed;
    std::deque<Pending> m_pending;
    std::size_t m_pendingBuffered = 0;
    // Records accepted by Append, and records written and synced (or given up
    // at Close), since Open; Flush waits for the second to reach the first.
    std::uint64_t m_accepted = 0;
    std::uint64_t m_completed = 0;
    std::size_t m_flushWaiters = 0;
    bool m_stopping = false;
    bool m_closed = false;
    bool m_dropLogged = false;

    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_acknowledged{0};

    // Writer thread only.
    std::uint64_t m_lastSeq;
    std::map<std::string, OpenFile> m_files;
    std::string m_line;
    bool m_writeFailureLogged = false;

    std::thread m_writer;
};

}  // namespace Platform
