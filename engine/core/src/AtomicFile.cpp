/*
 * Reads files whole, replaces them by way of a temporary file and a rename, narrows their
 * permissions, and moves damaged ones aside under a dated name. Work on a file goes through a
 * descriptor opened once, so its type and mode are checked on the very file that is then read.
 * Helpers report failures as errno values, which are captured before any cleanup call can
 * overwrite them. The public functions then log them or hand back readable text. A missing file is
 * not treated as an error when reading or restricting.
 */
#include "eng/core/AtomicFile.h"

#include "eng/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace eng {
namespace {

std::string ErrorText(int error)
{
    return std::system_category().message(error);
}

void LogWriteFailure(const std::filesystem::path& file, std::string_view step, int error)
{
    LogError("io", Str("Could not write ", file, ": ", step, " failed (", ErrorText(error), ")"));
}

// Loops because write may accept only part of the bytes: if 4096 of 10000 are taken, the next
// round offers the remaining 5904. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

// The order is fixed: write, set the mode, sync and close the temporary file, rename it over the
// target, then sync the folder. A failure up to the rename leaves the old file untouched. False
// from the folder steps after it means the new contents are already in place but may not survive a
// power loss.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::filesystem::perms perms)
{
    const std::filesystem::path name = file.filename();
    // A path such as "saves/" has an empty file name, and "." and ".." name folders; none of them
    // can be replaced by a file.
    if (name.empty() || name == "." || name == "..") {
        LogWriteFailure(file, "naming the file", EISDIR);
        return false;
    }
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path, yet the folder has to be opened by name further down.
    if (folder.empty()) {
        folder = ".";
    }
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // For "saves/a.json" the template is "saves/.a.json.tmp-XXXXXX"; mkostemp overwrites the X
    // characters in place, so tempName then holds the real name.
    std::string tempName = (folder / ("." + name.string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        LogWriteFailure(file, "creating a temporary file", errno);
        return false;
    }

    // Everything up to the rename only touches the temporary file.
    const auto abandon = [&](std::string_view step, int error, bool closeFd) {
        if (closeFd) {
            ::close(fd);
        }
        ::unlink(tempName.c_str());
        LogWriteFailure(file, step, error);
        return false;
    };
    // mkostemp creates the file for its owner alone. fchmod sets exactly the requested bits,
    // unaffected by the umask, and does so before the file appears under its final name.
    if (::fchmod(fd, static_cast<mode_t>(perms & std::filesystem::perms::mask)) != 0) {
        return abandon("setting the mode", errno, true);
    }
    if (!WriteAll(fd, bytes)) {
        return abandon("writing", errno, true);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at an empty or partial file.
    if (::fsync(fd) != 0) {
        return abandon("syncing", errno, true);
    }
    // Some file systems report a write error only at close. The descriptor is not closed a second
    // time after a failure, since its number may already belong to another file.
    if (::close(fd) != 0) {
        return abandon("closing", errno, false);
    }
    if (::rename(tempName.c_str(), file.c_str()) != 0) {
        return abandon("replacing the old file", errno, false);
    }

    // The rename changes the folder, not the file, so the folder needs a sync of its own to make
    // the new name durable.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        LogWriteFailure(file, "opening the folder to sync it", errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); the rename is then as
    // durable as they make it.
    const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL;
    // Saved here because the close below may change errno.
    const int syncError = errno;
    ::close(folderFd);
    if (!synced) {
        LogWriteFailure(file, "syncing the folder", syncError);
        return false;
    }
    return true;
}

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Opens a regular file without following a link; -1 with errno otherwise
// (ELOOP for a link, EINVAL for anything but a regular file).
int OpenRegularNoFollow(const std::filesystem::path& file, int flags)
{
    // O_NONBLOCK: a FIFO planted at the path must not hang the open.
    const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        // Restored after close, so the caller sees the reason for the refusal.
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Words the two special codes of OpenRegularNoFollow; other codes get the system's text.
std::string OpenFailureText(int error)
{
    if (error == ELOOP) {
        return "it is a symbolic link, which the game does not follow";
    }
    if (error == EINVAL) {
        return "it is not a regular file";
    }
    return ErrorText(error);
}

// Restricts the open file to its owner when others may use it.
OwnFileMode RestrictOpenFile(int fd, int& error)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        return OwnFileMode::RestrictFailed;
    }
    // Mode 0600 has no group or other bits and is left alone; 0644 has read bits for both and is
    // cut down to 0600.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        return OwnFileMode::OwnerOnly;
    }
    if (::fchmod(fd, kOwnerOnly) != 0) {
        error = errno;
        return OwnFileMode::RestrictFailed;
    }
    return OwnFileMode::Restricted;
}

// Takes over fd and closes it on success and on failure, so callers must not use it afterwards.
std::optional<std::string> ReadOpenFile(const std::filesystem::path& file, int fd);

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gives an empty result without a log line; callers can treat it as a
        // normal case.
        if (errno != ENOENT) {
            LogError("io", Str("Could not read ", file, ": opening failed (", ErrorText(errno), ")"));
        }
        return std::nullopt;
    }
    return ReadOpenFile(file, fd);
}

// Refuses links and anything but regular files, and narrows the mode before reading. The mode
// result is also set to OwnerOnly when nothing could be opened, so it says something about the
// file only when contents come back.
std::optional<std::string> ReadOwnFile(const std::filesystem::path& file, OwnFileMode& mode)
{
    mode = OwnFileMode::OwnerOnly;
    const int fd = OpenRegularNoFollow(file, O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT) {
            LogError("io", Str("Refusing to read ", file, ": ", OpenFailureText(errno)));
        }
        return std::nullopt;
    }
    int error = 0;
    // A failed restriction does not stop the read; the caller learns of it through mode.
    mode = RestrictOpenFile(fd, error);
    return ReadOpenFile(file, fd);
}

// Returns true for a missing file, as there is nothing to restrict. The error text is written only
// when the result is false.
bool RestrictToOwner(const std::filesystem::path& file, std::string& error)
{
    const int fd = OpenRegularNoFollow(file, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = OpenFailureText(errno);
        return false;
    }
    int code = 0;
    const bool ok = RestrictOpenFile(fd, code) != OwnFileMode::RestrictFailed;
    ::close(fd);
    if (!ok) {
        error = Str("restricting its mode failed (", ErrorText(code), ")");
    }
    return ok;
}

// Renames the file and its companions to a shared free name and returns the new path. If the main
// file cannot be moved, the result is an empty path, error holds the reason and the companions
// stay where they are. Trouble with a companion is not reported.
std::filesystem::path KeepAside(const std::filesystem::path& file, std::chrono::system_clock::time_point now,
                                std::initializer_list<std::string_view> companionSuffixes, std::string& error)
{
    namespace fs = std::filesystem;
    const auto withSuffix = [](const fs::path& path, std::string_view suffix) {
        fs::path result = path;
        result += std::string(suffix);
        return result;
    };
    const auto exists = [](const fs::path& path) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an occupied name.
        return fs::exists(fs::symlink_status(path, ec));
    };
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);

    // The stamp is in UTC: "a.db" set aside on 5 March 2024 at 07:08:09 becomes
    // "a.db.corrupt-20240305-070809".
    const fs::path base = withSuffix(file, Str(".corrupt-", stamp));
    fs::path aside = base;
    const auto taken = [&](const fs::path& candidate) {
        if (exists(candidate)) {
            return true;
        }
        // A name is also taken if one of its companion names exists, since renaming a companion
        // onto it would overwrite an earlier copy.
        for (std::string_view suffix : companionSuffixes) {
            if (exists(withSuffix(candidate, suffix))) {
                return true;
            }
        }
        return false;
    };
    // The second file within the same second gets "-2", the third "-3"; the number is added to
    // base, so suffixes do not pile up.
    for (int n = 2; taken(aside); ++n) {
        aside = withSuffix(base, Str("-", n));
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (std::string_view suffix : companionSuffixes) {
        const fs::path companion = withSuffix(file, suffix);
        if (exists(companion)) {
            fs::rename(companion, withSuffix(aside, suffix), ec);
            // A companion that cannot be moved is removed instead, so that it is not left to be
            // paired with a new file of the old name.
            if (ec) {
                fs::remove(companion, ec);
            }
        }
    }
    return aside;
}

namespace {

std::optional<std::string> ReadOpenFile(const std::filesystem::path& file, int fd)
{
    std::string contents;
    struct stat info {};
    // The size is only a hint for reserving memory. The loop reads until read returns 0, so a file
    // that grows, or reports size 0, is still read to its end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            LogError("io", Str("Could not read ", file, ": reading failed (", ErrorText(errno), ")"));
            ::close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

}  // namespace

}  // namespace eng
