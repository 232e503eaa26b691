#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Replaces the file with the bytes so that, even across a crash or power loss,
// it holds either its old contents or the new ones, never a mix: the bytes go
// to a temporary file in the same folder, which is synced, renamed over the
// file, and the folder is synced. The file gets exactly the given mode bits
// (the umask does not apply). The folder must exist. A symbolic link at the
// path is replaced by the file, not followed.
// On failure: one error line on the "io" channel naming the file (never the
// bytes), the old file untouched, no temporary file left, returns false. The
// one exception is a failed sync of the folder after the rename: the new
// contents are then in place but may not survive a power loss, and it still
// returns false.
// Blocks for at least two disk syncs: call it at save points, not per frame.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);

// The whole contents of the file. A missing file gives nullopt silently (the
// usual first-run case); any other failure (no permission, a folder, a read
// error) gives nullopt and one error line on the "io" channel.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// How ReadOwnFile found the file's mode.
enum class OwnFileMode { OwnerOnly, Restricted, RestrictFailed };

// ReadFile for a file of the game's own data folder that must stay private:
// the path is opened once without following a symbolic link, must be a
// regular file, and that open file is restricted to its owner (0600) when
// the group or others had any access; `mode` says which happened. A link or
// anything but a regular file is refused with one error line on the "io"
// channel (nullopt). A missing file gives nullopt silently.
std::optional<std::string> ReadOwnFile(const std::filesystem::path& file, OwnFileMode& mode);

// Restricts an existing regular file to its owner (0600) through one open
// that does not follow links. True when the file is (now) owner-only or
// missing; false, with the reason, for a link, a non-regular file or a
// failed open or chmod.
bool RestrictToOwner(const std::filesystem::path& file, std::string& error);

// Moves a file that cannot be used out of the way, under the one naming the
// game uses for every such file: "<name>.corrupt-<UTC YYYYMMDD-HHMMSS>" (with
// "-2", "-3"... when that name is taken), at `now`. Each companion
// ("<name><suffix>", such as SQLite's "-wal") moves along as
// "<new name><suffix>"; a companion that cannot be moved is deleted, so that
// it is never mistaken for a fresh file's own. Returns the new path, or an
// empty path with the reason when the file itself could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& file, std::chrono::system_clock::time_point now,
                                std::initializer_list<std::string_view> companionSuffixes,
                                std::string& error);

}  // namespace eng
