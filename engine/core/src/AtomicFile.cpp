#include "eng/core/AtomicFile.h"

#include "eng/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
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

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::filesystem::perms perms)
{
    const std::filesystem::path name = file.filename();
    if (name.empty() || name == "." || name == "..") {
        LogWriteFailure(file, "naming the file", EISDIR);
        return false;
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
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
    if (::fchmod(fd, static_cast<mode_t>(perms & std::filesystem::perms::mask)) != 0) {
        return abandon("setting the mode", errno, true);
    }
    if (!WriteAll(fd, bytes)) {
        return abandon("writing", errno, true);
    }
    if (::fsync(fd) != 0) {
        return abandon("syncing", errno, true);
    }
    if (::close(fd) != 0) {
        return abandon("closing", errno, false);
    }
    if (::rename(tempName.c_str(), file.c_str()) != 0) {
        return abandon("replacing the old file", errno, false);
    }

    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        LogWriteFailure(file, "opening the folder to sync it", errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); the rename is then as
    // durable as they make it.
    const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(folderFd);
    if (!synced) {
        LogWriteFailure(file, "syncing the folder", syncError);
        return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            LogError("io", Str("Could not read ", file, ": opening failed (", ErrorText(errno), ")"));
        }
        return std::nullopt;
    }
    std::string contents;
    struct stat info {};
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

}  // namespace eng
