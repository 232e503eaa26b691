#pragma once

#include <optional>
#include <vector>

namespace Game::Config {

class LumenoConfig;

// The puzzle-picture collection's configuration (the section
// "puzzleCollection"). Without the section the collection is off.
struct PuzzleCollectionConfig {
    // The most pictures the book holds: ids past it are never read, whatever
    // the configuration says, so a huge count cannot make a level check
    // read a key per picture.
    static constexpr int kMaxPictures = 64;
    // The most pieces one picture may be cut into.
    static constexpr int kMaxPieces = 25;

    bool enabled = false;
    // The first player level (the 0-based level index) that can carry a piece.
    int fromLevel = 0;
    // A piece is due every levelInterval levels from fromLevel; 0: only at
    // fromLevel; -1: at every level from fromLevel on.
    int levelInterval = 0;
    // Pictures in the book, ids 0 .. puzzleCount - 1.
    int puzzleCount = 0;
    // Pieces per picture, by picture id; ids past the end take the last entry.
    std::vector<int> puzzleSizes{4, 4, 9};

    // Entry index of puzzleSizes, or its last entry for an index outside it;
    // 0 when the list is empty (such a section is refused by FromSection).
    int GetSize(int index) const;
    // The pictures actually in play: puzzleCount bounded by kMaxPictures.
    int PictureCount() const;

    // The section of the configuration record, parsed; none when the section
    // is absent or unusable (logged: not an object, an empty size list, a
    // size outside 1..kMaxPieces).
    static std::optional<PuzzleCollectionConfig> FromConfig(const LumenoConfig& config);
};

}  // namespace Game::Config
