#pragma once

#include "game/level/LevelType.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Prefab;
}

namespace Game::LevelModule::Data {

// One loaded level: its kind, how it was replaced, its parsed assets (the
// level, or its chunks from the top) and the catalogue keys to release when
// it is dropped.
struct LoadedLevelInfo {
    LevelType Type = LevelType::Normal;
    FallbackLevelType FallbackType = FallbackLevelType::None;
    std::vector<std::shared_ptr<const eng::Prefab>> LevelChunks;
    // The asset key; "Chunks" for a chunked level; the asset's own name for a hard fallback.
    std::string LevelName;
    std::string ReplacedLevelName;
    // The chunk keys of a chunked level, in order.
    std::vector<std::string> ChunkNames;
    std::vector<std::string> UsedHandles;

    bool IsChunked() const { return LevelName.starts_with("Chunks"); }
};

}  // namespace Game::LevelModule::Data
