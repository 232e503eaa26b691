#pragma once

#include <filesystem>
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

}  // namespace eng
