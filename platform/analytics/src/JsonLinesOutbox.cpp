/*
 * Keeps JSON records in append-only files through one writer thread. Open repairs the files left
 * by the last run and finds the highest seq before the writer starts; Append puts records in
 * m_pending under m_mutex; WriterLoop takes the whole queue, writes it line by line, syncs and
 * then runs the callbacks. Flush waits until m_completed reaches the m_accepted it saw, so each
 * accepted record must be counted there exactly once. The open files and m_lastSeq belong to the
 * writer and need no lock; Close touches the files only after joining it.
 */
#include "platform/analytics/JsonLinesOutbox.h"

#include "platform/analytics/InstallId.h"

#include "eng/app/AppPaths.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Platform {
namespace {

constexpr std::string_view kChannel = "analytics";
constexpr std::string_view kInstallIdFile = "install_id";
constexpr std::chrono::milliseconds kRetryDelay{1000};

std::string ErrorText(int error)
{
    return std::system_category().message(error);
}

// With no slash allowed and "." and ".." refused, a name joined to the folder stays directly
// inside it.
bool IsValidFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 128) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Cuts a torn last line off the file and returns the highest "seq" of its
// whole lines (0 when none).
std::uint64_t RepairAndFindLastSeq(const std::filesystem::path& file)
{
    std::optional<std::string> contents = eng::ReadFile(file);
    if (!contents || contents->empty()) {
        return 0;
    }
    std::string& text = *contents;
    if (text.back() != '\n') {
        const std::size_t lastBreak = text.rfind('\n');
        // Keeps everything up to and including the last line break: for "abc\nde" the break is at
        // 3, so 4 bytes stay and 2 are cut. A file without a break is emptied.
        const std::size_t keep = lastBreak == std::string::npos ? 0 : lastBreak + 1;
        std::error_code error;
        std::filesystem::resize_file(file, keep, error);
        if (error) {
            eng::LogError(kChannel,
                          eng::Str("Could not cut the torn last line of ", file, ": ", error.message()));
        } else {
            eng::LogWarning(kChannel,
                            eng::Str("Cut a torn last line of ", text.size() - keep, " bytes off ", file));
        }
        text.resize(keep);
    }
    // Walks the lines from the end, as seq rises within a file and the first whole line found
    // holds the highest. For "a\nb\n" the first round parses bytes 2 to 3, the second byte 0 to 1.
    // Lines that do not parse or have no seq are passed over.
    std::uint64_t highest = 0;
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t lineEnd = end - 1;
        // The search starts before the line's own break; a break at position 0 has nothing before
        // it, and lineEnd - 1 would wrap around.
        const std::size_t found = lineEnd == 0 ? std::string::npos : text.rfind('\n', lineEnd - 1);
        const std::size_t begin = found == std::string::npos ? 0 : found + 1;
        const nlohmann::json line =
            nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                  text.begin() + static_cast<std::ptrdiff_t>(lineEnd), nullptr, false);
        if (line.is_object() && line.contains("seq") && line["seq"].is_number_unsigned()) {
            highest = line["seq"].get<std::uint64_t>();
            break;
        }
        end = begin;
    }
    return highest;
}

std::int64_t UnixMillis(eng::Clock::TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<JsonLinesOutbox> JsonLinesOutbox::Open(const std::filesystem::path& folder)
{
    return Open(folder, Options{});
}

std::unique_ptr<JsonLinesOutbox> JsonLinesOutbox::Open(const std::filesystem::path& folder, Options options)
{
    // The ids and event files stay inside the data folder: a link in the
    // folder's place is not followed (like every other file of the folder).
    std::error_code linkError;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, linkError))) {
        eng::LogError(
            kChannel,
            eng::Str("The analytics outbox folder ", folder,
                     " is a symbolic link, which is not followed; analytics stays on this run only"));
        return nullptr;
    }
    if (!eng::AppPaths::EnsureFolder(folder)) {
        eng::LogError(kChannel, eng::Str("The analytics outbox folder ", folder, " cannot be made"));
        return nullptr;
    }
    std::optional<std::string> installId = InstallId::ReadOrMake(folder / kInstallIdFile);
    if (!installId) {
        eng::LogError(kChannel, eng::Str("The install id cannot be stored in ", folder));
        return nullptr;
    }
    std::uint64_t lastSeq = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".jsonl") {
            lastSeq = std::max(lastSeq, RepairAndFindLastSeq(entry.path()));
        }
    }
    return std::unique_ptr<JsonLinesOutbox>(
        new JsonLinesOutbox(folder, std::move(*installId), lastSeq, options));
}

JsonLinesOutbox::JsonLinesOutbox(std::filesystem::path folder, std::string installId, std::uint64_t lastSeq,
                                 Options options)
    : m_folder(std::move(folder)),
      m_installId(std::move(installId)),
      m_options(options),
      m_acknowledged(lastSeq),
      m_lastSeq(lastSeq)
{
    // Started in the body, when the members that WriterLoop uses are initialised.
    m_writer = std::thread([this] { WriterLoop(); });
}

JsonLinesOutbox::~JsonLinesOutbox()
{
    Close();
}

bool JsonLinesOutbox::Append(std::string_view fileName, nlohmann::ordered_json record, Durability durability,
                             DurableCallback onDurable)
{
    if (!IsValidFileName(fileName) || !record.is_object()) {
        eng::LogError(kChannel,
                      eng::Str("Refused an outbox record for \"", fileName, "\": bad file name or record"));
        return false;
    }
    // Taken here rather than by the writer, so a record delayed by a slow disk or a retry keeps
    // the time of its call. Two threads may still queue in the opposite order of their times, so
    // "t" need not rise with seq.
    const std::int64_t now = UnixMillis(eng::Clock::Current().UtcNow());
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return false;
        }
        // Only Buffered records count against the bound: with 10000 of them waiting the next is
        // dropped, while a Synced one still gets in. No seq is given yet, so a drop leaves no gap
        // in the numbering.
        if (durability == Durability::Buffered) {
            if (m_pendingBuffered >= m_options.maxPendingRecords) {
                m_dropped.fetch_add(1);
                if (!m_dropLogged) {
                    m_dropLogged = true;
                    eng::LogWarning(kChannel,
                                    "The analytics outbox is full; buffered records are dropped and counted");
                }
                return false;
            }
            ++m_pendingBuffered;
        }
        m_pending.push_back(
            Pending{std::string(fileName), std::move(record), now, durability, std::move(onDurable)});
        ++m_accepted;
    }
    m_wake.notify_one();
    return true;
}

// Records queued after the target is read do not prolong the wait. While writes keep failing this
// blocks until a retry succeeds or the outbox closes. It must not be called from a durable
// callback, which runs on the thread that it waits for.
void JsonLinesOutbox::Flush()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_accepted;
    ++m_flushWaiters;
    m_wake.notify_one();
    m_flushed.wait(lock, [&] { return m_completed >= target || m_closed; });
    --m_flushWaiters;
}

// The first call drains the queue and joins the writer; a later one returns at once, even while
// the first is still working. It must not run on the writer thread, which cannot join itself.
void JsonLinesOutbox::Close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return;
        }
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_writer.joinable()) {
        m_writer.join();
    }
    // Only after the join, because the file map has no lock of its own.
    CloseFiles();
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_flushed.notify_all();
}

void JsonLinesOutbox::WriterLoop()
{
    std::vector<Pending> batch;
    std::vector<std::pair<DurableCallback, std::uint64_t>> acks;
    std::uint64_t unsynced = 0;
    bool mustSync = false;
    auto lastSync = std::chrono::steady_clock::now();
    for (;;) {
        bool stopping = false;
        bool flushWanted = false;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [&] { return m_stopping || !m_pending.empty() || m_flushWaiters > 0; };
            // With nothing unsynced the writer sleeps until there is work. Otherwise it sleeps no
            // longer than the sync deadline: with a 1000 ms interval and the last sync 300 ms ago,
            // at most 700 ms more.
            if (unsynced == 0) {
                m_wake.wait(lock, ready);
            } else if (!mustSync) {
                m_wake.wait_until(lock, lastSync + m_options.syncInterval, ready);
            }
            // Takes the whole queue, so the disk work below runs without the lock and Append is
            // not held up by it.
            batch.assign(std::make_move_iterator(m_pending.begin()),
                         std::make_move_iterator(m_pending.end()));
            m_pending.clear();
            m_pendingBuffered = 0;
            stopping = m_stopping;
            flushWanted = m_flushWaiters > 0;
        }

        std::size_t written = 0;
        for (; written < batch.size(); ++written) {
            const Pending& pending = batch[written];
            // The seq is advanced only after success, so a failed record is retried under the same
            // number. Stopping at the first failure keeps the records in order.
            if (!WriteRecord(pending, m_lastSeq + 1)) {
                break;
            }
            ++m_lastSeq;
            ++unsynced;
            mustSync = mustSync || pending.durability == Durability::Synced;
            if (pending.onDurable) {
                acks.emplace_back(pending.onDurable, m_lastSeq);
            }
        }
        const bool failed = written < batch.size();
        // At shutdown there is no further retry: the rest is given up but still counted as
        // completed, so that Flush callers are not left waiting for it.
        if (failed && stopping) {
            eng::LogError(kChannel, eng::Str("The analytics outbox stops with ", batch.size() - written,
                                             " records it could not write"));
            std::lock_guard lock(m_mutex);
            m_completed += batch.size() - written;
        } else if (failed) {
            std::lock_guard lock(m_mutex);
            // Going backwards with push_front restores the order: if A of A, B, C was written, C
            // and then B go in front of newer records. The Buffered count is rebuilt too, as it
            // was reset when the queue was taken.
            for (std::size_t i = batch.size(); i > written; --i) {
                Pending& back = batch[i - 1];
                if (back.durability == Durability::Buffered) {
                    ++m_pendingBuffered;
                }
                m_pending.push_front(std::move(back));
            }
        }
        batch.clear();

        // Measured from the last sync, not from the first unsynced line, so a Buffered line that
        // arrives after a long quiet spell is synced at once.
        const bool intervalPassed = std::chrono::steady_clock::now() - lastSync >= m_options.syncInterval;
        if (unsynced > 0 && (mustSync || flushWanted || stopping || intervalPassed)) {
            SyncDirtyFiles();
            m_acknowledged.store(m_lastSeq);
            lastSync = std::chrono::steady_clock::now();
            // Runs without m_mutex, so a callback may call Append. The records are counted as
            // completed only afterwards, so when Flush returns for them their callbacks have
            // already run.
            for (auto& [callback, seq] : acks) {
                callback(seq);
            }
            acks.clear();
            {
                std::lock_guard lock(m_mutex);
                m_completed += unsynced;
            }
            m_flushed.notify_all();
            unsynced = 0;
            mustSync = false;
        }
        if (failed && !stopping) {
            std::unique_lock lock(m_mutex);
            // Pauses between attempts; new records do not cut the pause short, but Close does, and
            // the queue then gets one last attempt.
            m_wake.wait_for(lock, kRetryDelay, [&] { return m_stopping; });
            continue;
        }
        if (stopping && unsynced == 0) {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) {
                return;
            }
        }
    }
}

bool JsonLinesOutbox::WriteRecord(const Pending& pending, std::uint64_t seq)
{
    OpenFile* file = FileFor(pending.fileName);
    if (file == nullptr) {
        return false;
    }
    nlohmann::ordered_json line;
    // ordered_json keeps insertion order, which puts these three first in the line. A record must
    // not use their names itself: its value would replace the one set here.
    line["seq"] = seq;
    line["t"] = pending.unixMillis;
    line["install"] = m_installId;
    for (const auto& [key, value] : pending.record.items()) {
        line[key] = value;
    }
    m_line.clear();
    // Ends the fragment of an earlier partial write, so that it becomes an invalid line of its
    // own, which readers skip, and does not spoil this record.
    if (file->torn) {
        m_line += '\n';
    }
    // Compact output escapes line breaks inside strings, so one record is one line. Invalid UTF-8
    // becomes the replacement character; the default handler would throw on the writer thread.
    m_line += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    m_line += '\n';
    RotateIfNeeded(pending.fileName, *file, m_line.size());
    if (file->fd < 0) {
        return false;
    }

    std::string_view rest = m_line;
    bool wroteSome = false;
    while (!rest.empty()) {
        const ssize_t n = ::write(file->fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (!m_writeFailureLogged) {
                m_writeFailureLogged = true;
                eng::LogError(kChannel, eng::Str("Could not write ", m_folder / pending.fileName, ": ",
                                                 ErrorText(errno), "; retrying"));
            }
            // If 40 of 100 bytes went out before the error, the file now ends in a fragment. An
            // earlier torn mark stays until a whole line has been written.
            file->torn = file->torn || wroteSome;
            return false;
        }
        wroteSome = true;
        file->size += static_cast<std::uint64_t>(n);
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    file->torn = false;
    file->dirty = true;
    // Lets the next outage be logged again, after one message for this one.
    m_writeFailureLogged = false;
    return true;
}

// Opens the file at first use and again after a rotation. A failed open leaves fd at -1 in the
// map, so the next call tries again. The returned pointer stays valid while other files are added,
// as map entries do not move.
JsonLinesOutbox::OpenFile* JsonLinesOutbox::FileFor(const std::string& fileName)
{
    auto [it, inserted] = m_files.try_emplace(fileName);
    OpenFile& file = it->second;
    if (file.fd < 0) {
        const std::filesystem::path path = m_folder / fileName;
        file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file.fd < 0) {
            if (!m_writeFailureLogged) {
                m_writeFailureLogged = true;
                eng::LogError(kChannel,
                              eng::Str("Could not open ", path, ": ", ErrorText(errno), "; retrying"));
            }
            return nullptr;
        }
        // Picks up the size left by earlier runs, so that the rotation limit counts those bytes
        // too.
        const off_t end = ::lseek(file.fd, 0, SEEK_END);
        file.size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    return &file;
}

void JsonLinesOutbox::RotateIfNeeded(const std::string& fileName, OpenFile& file, std::size_t lineBytes)
{
    // The line that would cross the limit goes to the new file: at a limit of 1000, a size of 950
    // and a line of 60 give 1010 and rotate, a line of 50 does not. An empty file is not rotated,
    // so a line longer than the limit is still written.
    if (m_options.rotateBytes == 0 || file.size == 0 || file.size + lineBytes <= m_options.rotateBytes) {
        return;
    }
    ::fdatasync(file.fd);
    ::close(file.fd);
    file.fd = -1;
    file.dirty = false;
    const std::filesystem::path path = m_folder / fileName;
    const std::string stem = path.extension() == ".jsonl" ? path.stem().string() : fileName;
    // Takes the first free number, so "crash.jsonl" becomes "crash.1.jsonl", or "crash.2.jsonl" if
    // that exists.
    for (int n = 1;; ++n) {
        const std::filesystem::path rotated = m_folder / eng::Str(stem, ".", n, ".jsonl");
        std::error_code error;
        if (!std::filesystem::exists(rotated, error)) {
            std::filesystem::rename(path, rotated, error);
            if (error) {
                eng::LogError(kChannel, eng::Str("Could not rotate ", path, ": ", error.message()));
            }
            break;
        }
    }
    // Reopens into the same map entry, so the caller's reference now has the new descriptor. If
    // the rename failed, this is the old file again, which goes on growing. If the open fails, fd
    // stays -1, which WriteRecord checks.
    FileFor(fileName);
}

void JsonLinesOutbox::SyncDirtyFiles()
{
    // One fdatasync per file written since the last pass, however many records it received.
    for (auto& [name, file] : m_files) {
        if (file.dirty && file.fd >= 0) {
            if (::fdatasync(file.fd) != 0) {
                eng::LogError(kChannel, eng::Str("Could not sync ", m_folder / name, ": ", ErrorText(errno)));
            }
            file.dirty = false;
        }
    }
}

void JsonLinesOutbox::CloseFiles()
{
    for (auto& [name, file] : m_files) {
        if (file.fd >= 0) {
            ::close(file.fd);
            file.fd = -1;
        }
    }
}

std::vector<nlohmann::json> JsonLinesOutbox::ReadLines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> lines;
    const std::optional<std::string> contents = eng::ReadFile(file);
    if (!contents) {
        return lines;
    }
    std::size_t begin = 0;
    while (begin < contents->size()) {
        const std::size_t end = contents->find('\n', begin);
        // Text after the last break is left out even if it parses, since the writer may be in the
        // middle of that line.
        if (end == std::string::npos) {
            break;
        }
        nlohmann::json line =
            nlohmann::json::parse(contents->begin() + static_cast<std::ptrdiff_t>(begin),
                                  contents->begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (line.is_object()) {
            lines.push_back(std::move(line));
        }
        begin = end + 1;
    }
    return lines;
}

}  // namespace Platform
