#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Game::LevelModule {

// The rule every level, chunk and bonus name must pass before it is used as
// an asset key. Names come from the remote configuration and the debug panel,
// so they are only ever looked up in the catalogue index, and only when they
// are made of letters, digits, '_', '-' and '.' (no "..") and are at most
// kMaxNameBytes long. A chunked name ("Chunks:" + chunk names joined by ':')
// passes when each chunk name does and it holds 1 to kMaxChunks chunks.
class LevelKeys {
public:
    static constexpr std::size_t kMaxNameBytes = 96;
    static constexpr std::size_t kMaxChunks = 8;

    // A single level or chunk asset key.
    static bool IsValidAssetName(std::string_view name);
    // A single asset key, or a chunked name whose chunks all pass.
    static bool IsValidLevelName(std::string_view name);
    // The name with control bytes replaced by '?' and cut to 120 bytes, for log lines.
    static std::string ForLog(std::string_view name);
};

}  // namespace Game::LevelModule
