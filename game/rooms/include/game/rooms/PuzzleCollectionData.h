#pragma once

#include "game/rooms/PuzzleCollectionConfig.h"
#include "game/rooms/RoomsAnalytics.h"

#include "game/core/FeatureRecords.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {

// The puzzle-picture collection: how many pieces of each picture the player
// owns, when a level carries a piece and which picture it goes to. Pieces of
// a picture are numbered by their place in its grid and owned in an order
// fixed per picture. The new player owns all but one piece of picture 0.
// Stored: "PuzColPiece<id>" (pieces owned), "PuzColLastLvl" (the level whose
// piece was last collected), "PuzColLastFinished" (a finished picture whose
// completion has not been shown, -1 none). Main thread only.
class PuzzleCollectionData : public SavedRecord, public IPuzzleCollectionRecord {
public:
    static constexpr std::string_view PiecesKey = "PuzColPiece";

    struct Sources {
        // The player's level (0-based); 0 when unset.
        std::function<int()> userLevel;
        // The configuration section; the current configuration's when unset.
        std::function<std::optional<Config::PuzzleCollectionConfig>()> config;
        Rooms::AnalyticsSource analytics;
    };

    explicit PuzzleCollectionData(Sources sources);

    // The section exists, is enabled and the player has reached fromLevel.
    bool IsPuzzleCollectionEnabled() const;
    // Enabled, and some picture is not finished yet.
    bool IsPossibleToGivePuzzlePiece() const;
    // Whether the normal level being built carries a piece.
    bool ShouldGivePuzzlePieceOnLevel() const override;

    // The level's piece: remembers this level as collected and adds a piece
    // to the lowest unfinished picture; that picture's id, or -1 when every
    // picture is finished.
    int GiveNewPuzzlePiece();
    // One more piece of the picture (at most its size); reports the piece
    // and, when it finishes the picture, the finished picture.
    void GiveNewPuzzlePiece(int pictureId);

    int GetPuzzlePiecesCount(int pictureId) const;
    bool IsPictureFinished(int pictureId) const;
    int GetFinishedPicturesCount() const;
    // The picture's pieces in the order they are owned.
    std::vector<int> GetPieces(int pictureId) const;
    bool HasPuzzlePiece(int pictureId, int pieceNumber) const;
    // The piece owned last, or -1 when none is owned.
    int GetLastPieceOpenned(int pictureId) const;
    // The highest picture with an owned piece; 0 when none.
    int GetLastPictureOpenned() const;

    // Pieces of the picture (the configured size, or the built-in sizes
    // without a section).
    int GetSize(int pictureId) const;
    // Pictures in the book; 0 without a section.
    int PuzzleCount() const;

    int NewFinishedPuzzle() const { return m_lastFinishedPuzzle.GetValue(); }
    void SetNewFinishedPuzzle(int pictureId) { m_lastFinishedPuzzle.SetValue(pictureId); }

    // The picture that got a piece in the current level, from the level to
    // the puzzle book; -1 when none (the book then opens for browsing).
    int puzzlePictureIdReceived = -1;

private:
    Config::PuzzleCollectionConfig ConfigOrDefault() const;
    std::optional<Config::PuzzleCollectionConfig> CurrentConfig() const;
    int UserLevel() const;
    int FirstUnfinishedPicture(const Config::PuzzleCollectionConfig& config) const;
    int StoredCount(int pictureId, int size) const;

    Sources m_sources;
    Core::Save::PlayerPrefsIntValue m_lastLevelPieceClaimed{"PuzColLastLvl", -1};
    Core::Save::PlayerPrefsIntValue m_lastFinishedPuzzle{"PuzColLastFinished", -1};
};

}  // namespace Game::Data
