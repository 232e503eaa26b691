#pragma once

#include "eng/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

// Copies every engine log entry into a file in the player's data folder, one
// line per entry:
//   2026-12-26T08:00:00.123Z [warning] store: message
// (UTC time from Clock::Current(); line breaks and control bytes inside the
// channel or message are escaped, so an entry never spans lines). Each line is
// flushed to the operating system as it is written (no fsync). Before a line
// would take the file past maxBytes, the file is rotated: pinbloom.log becomes
// pinbloom.1.log, pinbloom.1.log becomes pinbloom.2.log, and so on, keeping
// `keep` old files and deleting the oldest. Entries arrive from any thread;
// the Log serialises them.
class LogFile {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKeep = 3;
    static constexpr int kMaximumKeep = 100;

    // Creates the folder if needed (mode 0700), opens folder/fileName for
    // appending (created with mode 0600) and subscribes to the Log. Null, with
    // a logged error, when the file cannot be opened. maxBytes 0 never
    // rotates; keep is clamped to [0, kMaximumKeep] (0: the full file is
    // deleted instead of kept).
    static std::unique_ptr<LogFile> Open(const std::filesystem::path& folder,
                                         const std::string& fileName = "pinbloom.log",
                                         std::uint64_t maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);

    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Unsubscribes and closes the file; once it returns no entry is being
    // written. Calling it again does nothing. Not from inside a Log subscriber.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    const std::filesystem::path& Path() const { return m_path; }
    // The n-th old file (1 = newest): "pinbloom.1.log".
    std::filesystem::path RotatedPath(int n) const;

private:
    LogFile(std::filesystem::path path, std::uint64_t maxBytes, int keep);
    bool OpenFile(bool truncate);
    void Write(LogKind kind, std::string_view channel, std::string_view message);
    void Rotate();
    void ReportFailure(const char* what);

    std::filesystem::path m_path;
    std::uint64_t m_maxBytes;
    int m_keep;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_subscription = 0;
    bool m_subscribed = false;
    bool m_failureReported = false;
    // Reused for every line, so steady-state logging does not allocate here.
    std::string m_line;
};

}  // namespace eng
