/*
 * Reads the puzzle collection's settings from the game configuration and answers how many pieces a
 * picture has and how many pictures are in use. An absent, null or malformed section, an empty
 * size list or a size out of range gives no record at all, which callers take as the collection
 * being off. Too large a picture count is only warned about.
 */
#include "game/rooms/PuzzleCollectionConfig.h"

#include "SectionReader.h"

#include "game/core/LumenoConfig.h"

#include <algorithm>

namespace Game::Config {

// Pictures past the end of the list reuse its last size: with sizes 4, 6, 9, index 1 gives 6 and
// index 7 gives 9. A negative index also gets the last size; an empty list gives 0.
int PuzzleCollectionConfig::GetSize(int index) const
{
    if (puzzleSizes.empty()) {
        return 0;
    }
    if (index >= 0 && index < static_cast<int>(puzzleSizes.size())) {
        return puzzleSizes[static_cast<std::size_t>(index)];
    }
    return puzzleSizes.back();
}

// The record keeps the configured number as read, so loops over pictures must use this clamped
// count; a negative number counts as no pictures.
int PuzzleCollectionConfig::PictureCount() const
{
    return std::clamp(puzzleCount, 0, kMaxPictures);
}

std::optional<PuzzleCollectionConfig> PuzzleCollectionConfig::FromConfig(const LumenoConfig& config)
{
    const auto& section = config.puzzleCollection;
    if (!section.HasValue() || section.value->is_null()) {
        return std::nullopt;
    }
    if (!section.value->is_object()) {
        eng::LogError("config", "puzzleCollection is not an object; the puzzle collection is off");
        return std::nullopt;
    }
    PuzzleCollectionConfig record;
    Game::Rooms::Detail::SectionReader read(*section.value, "puzzleCollection");
    read.Bool("enabled", record.enabled);
    read.Int("fromLevel", record.fromLevel);
    read.Int("levelInterval", record.levelInterval);
    read.Int("puzzleCount", record.puzzleCount);
    read.IntArray("puzzleSizes", record.puzzleSizes);
    if (record.puzzleSizes.empty()) {
        eng::LogError("config", "puzzleCollection.puzzleSizes is empty; the puzzle collection is off");
        return std::nullopt;
    }
    // One bad size rejects the whole section, not just that picture.
    for (const int size : record.puzzleSizes) {
        if (size < 1 || size > kMaxPieces) {
            eng::LogError("config", "puzzleCollection.puzzleSizes holds " + std::to_string(size) +
                                        ", outside 1.." + std::to_string(kMaxPieces) +
                                        "; the puzzle collection is off");
            return std::nullopt;
        }
    }
    if (record.puzzleCount > kMaxPictures) {
        eng::LogWarning("config", "puzzleCollection.puzzleCount " + std::to_string(record.puzzleCount) +
                                      " is more than the book holds; " + std::to_string(kMaxPictures) +
                                      " pictures are used");
    }
    return record;
}

}  // namespace Game::Config
