/*
 * Converts between a level name and the list of chunk names packed into it. CreateFromLevelName
 * splits leniently and throws on a wrong prefix, while TryCreateFromLevelName adds the strict
 * checks and answers nullopt instead.
 */
#include "game/level/ChunkedLevelDefinition.h"

#include "game/level/LevelKeys.h"

#include <stdexcept>

namespace Game::LevelModule::Data {

bool ChunkedLevelDefinition::IsChunkedLevel(std::string_view name)
{
    return !name.empty() && name.starts_with(Prefix);
}

ChunkedLevelDefinition ChunkedLevelDefinition::CreateFromLevelName(std::string_view name)
{
    if (!IsChunkedLevel(name)) {
        throw std::invalid_argument("Invalid chunked level format: " + std::string(name));
    }
    std::vector<std::string> chunks;
    // Skips the prefix and one more character without checking what that character is. A name with
    // nothing beyond them gives an empty chunk list.
    std::string_view rest =
        name.size() > Prefix.size() + 1 ? name.substr(Prefix.size() + 1) : std::string_view{};
    while (!rest.empty()) {
        const std::size_t at = rest.find(Separator);
        chunks.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + 1);
        // A trailing separator stands for a last, empty chunk. With "|" as separator, "a|b|"
        // splits into "a", "b" and "", which the strict parser can then refuse.
        if (rest.empty()) {
            chunks.emplace_back();
        }
    }
    return ChunkedLevelDefinition(std::move(chunks));
}

std::optional<ChunkedLevelDefinition> ChunkedLevelDefinition::TryCreateFromLevelName(std::string_view name)
{
    if (!IsChunkedLevel(name) || name.size() <= Prefix.size() + 1 || name[Prefix.size()] != Separator) {
        return std::nullopt;
    }
    ChunkedLevelDefinition definition = CreateFromLevelName(name);
    const auto& chunks = definition.GetChunkNames();
    if (chunks.empty() || chunks.size() > LevelKeys::kMaxChunks) {
        return std::nullopt;
    }
    for (const std::string& chunk : chunks) {
        // A chunk may not carry the chunked prefix itself, so definitions do not nest.
        if (!LevelKeys::IsValidAssetName(chunk) || IsChunkedLevel(chunk)) {
            return std::nullopt;
        }
    }
    return definition;
}

std::string ChunkedLevelDefinition::ConstructLevelName() const
{
    std::string name(Prefix);
    for (const std::string& chunk : _chunkNames) {
        name += Separator;
        name += chunk;
    }
    return name;
}

}  // namespace Game::LevelModule::Data
