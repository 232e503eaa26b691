#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::LevelModule::Data {

// The chunk names of one composed level, from the top of the level down. Its
// name is "Chunks" followed by ':' and each chunk name:
// "Chunks:Chunk_Top_7:Chunk_Mid_30:Chunk_End_2".
class ChunkedLevelDefinition {
public:
    static constexpr std::string_view Prefix = "Chunks";
    static constexpr char Separator = ':';

    explicit ChunkedLevelDefinition(std::vector<std::string> chunkNames) : _chunkNames(std::move(chunkNames))
    {
    }

    // True when the name is not empty and begins with "Chunks".
    static bool IsChunkedLevel(std::string_view name);
    // Splits a chunked name into its chunks. Throws std::invalid_argument
    // ("Invalid chunked level format: <name>") for a name without the prefix.
    static ChunkedLevelDefinition CreateFromLevelName(std::string_view name);
    // The same, but nullopt for a name that is not exactly "Chunks:" followed
    // by 1 to LevelKeys::kMaxChunks valid chunk names joined by ':'.
    static std::optional<ChunkedLevelDefinition> TryCreateFromLevelName(std::string_view name);

    std::string ConstructLevelName() const;
    const std::vector<std::string>& GetChunkNames() const { return _chunkNames; }

private:
    std::vector<std::string> _chunkNames;
};

}  // namespace Game::LevelModule::Data
