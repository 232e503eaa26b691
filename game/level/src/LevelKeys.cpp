/*
 * Judges level and asset names before they are used and makes a name fit to print. A chunked level
 * name is judged by whether it parses, other level names by the asset name rules.
 */
#include "game/level/LevelKeys.h"

#include "game/level/ChunkedLevelDefinition.h"

namespace Game::LevelModule {

bool LevelKeys::IsValidAssetName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        // Slashes and colons fail here, so a valid name cannot hold a path.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool LevelKeys::IsValidLevelName(std::string_view name)
{
    if (!Data::ChunkedLevelDefinition::IsChunkedLevel(name)) {
        return IsValidAssetName(name);
    }
    const auto definition = Data::ChunkedLevelDefinition::TryCreateFromLevelName(name);
    return definition.has_value();
}

std::string LevelKeys::ForLog(std::string_view name)
{
    constexpr std::size_t kMaxLogBytes = 120;
    std::string out;
    out.reserve(std::min(name.size(), kMaxLogBytes));
    for (const char c : name.substr(0, kMaxLogBytes)) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes become '?', so a name with a newline stays on one log line.
        out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
    }
    return out;
}

}  // namespace Game::LevelModule
