/*
 * Writes log entries to a file, one line each, and moves the file aside into numbered older copies
 * before it would outgrow its byte limit. Open checks the name, prepares the folder, opens the
 * file and subscribes to Log; from then on entries arrive at Write, which formats them, rotates if
 * needed and flushes. A null m_file means that the file is closed or could not be reopened, and
 * Write then drops the entry.
 */
#include "eng/app/LogFile.h"

#include "eng/app/AppPaths.h"
#include "eng/core/Clock.h"
#include "eng/core/HexEscape.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// Appends text with line breaks and control bytes escaped, keeping the entry on one line.
void AppendEscaped(std::string& line, std::string_view text)
{
    for (char c : text) {
        // Read as unsigned because a signed char makes UTF-8 bytes from 0x80 up negative, and they
        // would pass for control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            AppendHexEscape(line, c);
        } else {
            line += c;
        }
    }
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& folder, const std::string& fileName,
                                       std::uint64_t maxBytes, int keep)
{
    // A name with a folder part differs from its own filename(): "logs/a.log" gives "a.log" and is
    // refused.
    if (fileName.empty() || std::filesystem::path(fileName).filename() != fileName) {
        LogError("app", Str("log file name \"", fileName, "\" must be a plain file name"));
        return nullptr;
    }
    if (!AppPaths::EnsureFolder(folder)) {
        return nullptr;
    }
    std::unique_ptr<LogFile> log(new LogFile(folder / fileName, maxBytes, std::clamp(keep, 0, kMaximumKeep)));
    if (!log->OpenFile(false)) {
        LogError("app", Str("cannot open log file ", log->m_path.string(), ": ", std::strerror(errno)));
        return nullptr;
    }
    // The subscriber holds the bare address, which stays the same when the unique_ptr moves to the
    // caller. Subscribing comes last, so a failed Open leaves no subscription behind.
    LogFile* self = log.get();
    log->m_subscription =
        Log::Subscribe([self](LogKind kind, std::string_view channel, std::string_view message) {
            self->Write(kind, channel, message);
        });
    log->m_subscribed = true;
    return log;
}

LogFile::LogFile(std::filesystem::path path, std::uint64_t maxBytes, int keep)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_keep(keep)
{
    m_line.reserve(256);
}

LogFile::~LogFile()
{
    Close();
}

void LogFile::Close()
{
    // Unsubscribing comes first so that no entry is delivered to a closed file. Both steps clear
    // their marker, which makes a second call, such as the destructor's, do nothing.
    if (m_subscribed) {
        Log::Unsubscribe(m_subscription);
        m_subscribed = false;
    }
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

std::filesystem::path LogFile::RotatedPath(int n) const
{
    std::filesystem::path rotated = m_path;
    // The number goes before the extension: "app.log" with n = 2 becomes "app.2.log".
    rotated.replace_filename(Str(m_path.stem().string(), ".", n, m_path.extension().string()));
    return rotated;
}

bool LogFile::OpenFile(bool truncate)
{
    // Never through a link: the log must not append to (or restrict) a file elsewhere.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0);
    const int fd = ::open(m_path.c_str(), flags, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // A file left by an older build or another tool may be readable by others.
    ::fchmod(fd, 0600);
    // When appending, the bytes already in the file count toward the limit. If fstat fails,
    // counting starts at 0.
    m_size = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    m_file = ::fdopen(fd, "a");
    if (m_file == nullptr) {
        // close may change errno, and the callers print it as the reason for the failure.
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    return true;
}

void LogFile::Write(LogKind kind, std::string_view channel, std::string_view message)
{
    char timestamp[kUtcTimestampBufferSize];
    FormatUtcTimestamp(Clock::Current().UtcNow(), timestamp, sizeof timestamp);
    // The buffer is kept between entries, so a line that fits its capacity needs no new
    // allocation.
    m_line.clear();
    m_line += timestamp;
    m_line += " [";
    m_line += LogKindName(kind);
    m_line += "] ";
    AppendEscaped(m_line, channel);
    m_line += ": ";
    AppendEscaped(m_line, message);
    m_line += '\n';

    // A limit of 0 turns rotation off. An empty file is not rotated, so a single line above the
    // limit is still written whole. With a limit of 100 and 90 bytes used, a 10-byte line fits and
    // an 11-byte line rotates.
    if (m_maxBytes > 0 && m_size > 0 && m_size + m_line.size() > m_maxBytes) {
        Rotate();
    }
    if (m_file == nullptr) {
        return;
    }
    // Flushing after each entry hands it to the system at once, so it is not lost in the buffer if
    // the process crashes.
    if (std::fwrite(m_line.data(), 1, m_line.size(), m_file) != m_line.size() || std::fflush(m_file) != 0) {
        ReportFailure("cannot write");
        return;
    }
    m_size += m_line.size();
}

void LogFile::Rotate()
{
    std::fclose(m_file);
    // Cleared before reopening: if that fails, Write and Close must not touch the closed stream.
    m_file = nullptr;
    std::error_code ec;
    if (m_keep == 0) {
        std::filesystem::remove(m_path, ec);
    } else {
        // The copies move from the highest number down, so none overwrites one that has yet to
        // move. With m_keep = 3, copy 3 is removed, 2 becomes 3, 1 becomes 2 and the live file
        // becomes 1. Errors are ignored because the older copies may not exist yet.
        std::filesystem::remove(RotatedPath(m_keep), ec);
        for (int n = m_keep - 1; n >= 1; --n) {
            std::filesystem::rename(RotatedPath(n), RotatedPath(n + 1), ec);
        }
        std::filesystem::rename(m_path, RotatedPath(1), ec);
    }
    // Truncating: if the file could not be moved away it still must not grow without bound.
    if (!OpenFile(true)) {
        ReportFailure("cannot reopen");
    }
}

// Reads errno, so call it directly after the failing operation. Write and reopen failures share
// one flag, so whichever comes first is the one reported.
void LogFile::ReportFailure(const char* what)
{
    // The Log drops entries written from inside a subscriber, so say it on standard error, once.
    if (!m_failureReported) {
        m_failureReported = true;
        std::fprintf(stderr, "[error] app: %s log file %s: %s\n", what, m_path.c_str(), std::strerror(errno));
    }
}

}  // namespace eng
