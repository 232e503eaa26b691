/*
 * Keeps one stored piece count per picture and derives the rest from it: which pieces are held,
 * which pictures are finished and which picture gets the next piece. Pieces come in a fixed
 * shuffled order per picture, so the count alone identifies them. Pictures fill in id order, the
 * first unfinished one taking the next piece. The level rule is checked by
 * ShouldGivePuzzlePieceOnLevel, not by GiveNewPuzzlePiece, so a caller asks the first before
 * calling the second.
 */
#include "game/rooms/PuzzleCollectionData.h"

#include "game/analytics/PuzzlePictureFinishedEvent.h"
#include "game/analytics/PuzzlePieceGotEvent.h"
#include "game/core/CollectionHelper.h"
#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <numeric>

namespace Game::Data {

namespace {

std::string PiecesKeyOf(int pictureId)
{
    return std::string(PuzzleCollectionData::PiecesKey) + std::to_string(pictureId);
}

}  // namespace

PuzzleCollectionData::PuzzleCollectionData(Sources sources) : m_sources(std::move(sources)) {}

std::optional<Config::PuzzleCollectionConfig> PuzzleCollectionData::CurrentConfig() const
{
    return m_sources.config ? m_sources.config()
                            : Config::PuzzleCollectionConfig::FromConfig(Config::LumenoConfig::Current());
}

// Lets size lookups go on without a configuration by using a default record; callers that must
// tell "off" apart use CurrentConfig instead.
Config::PuzzleCollectionConfig PuzzleCollectionData::ConfigOrDefault() const
{
    std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    return config ? *config : Config::PuzzleCollectionConfig{};
}

int PuzzleCollectionData::UserLevel() const
{
    return m_sources.userLevel ? m_sources.userLevel() : 0;
}

int PuzzleCollectionData::GetSize(int pictureId) const
{
    return ConfigOrDefault().GetSize(pictureId);
}

int PuzzleCollectionData::PuzzleCount() const
{
    const std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    return config ? config->PictureCount() : 0;
}

int PuzzleCollectionData::StoredCount(int pictureId, int size) const
{
    // Picture 0 starts one piece short of complete.
    const int fallback = pictureId == 0 ? size - 1 : 0;
    // With 9 pieces and nothing stored, picture 0 reads 8, so the first piece given completes it.
    const int stored = eng::SettingsStore::Main().GetInt(PiecesKeyOf(pictureId), fallback);
    // The configured size may be smaller than when the count was saved: a stored 12 reads as 9
    // once the size is 9. The inner max keeps the upper bound from falling below 0, which
    // std::clamp requires.
    return std::clamp(stored, 0, std::max(size, 0));
}

int PuzzleCollectionData::GetPuzzlePiecesCount(int pictureId) const
{
    return StoredCount(pictureId, GetSize(pictureId));
}

bool PuzzleCollectionData::IsPictureFinished(int pictureId) const
{
    const int size = GetSize(pictureId);
    // Without the size check a picture of size 0 would pass as finished, since 0 >= 0.
    return size > 0 && StoredCount(pictureId, size) >= size;
}

int PuzzleCollectionData::FirstUnfinishedPicture(const Config::PuzzleCollectionConfig& config) const
{
    for (int id = 0; id < config.PictureCount(); ++id) {
        const int size = config.GetSize(id);
        if (StoredCount(id, size) < size) {
            return id;
        }
    }
    return -1;
}

int PuzzleCollectionData::GetFinishedPicturesCount() const
{
    const std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    int finished = 0;
    for (int id = 0; config && id < config->PictureCount(); ++id) {
        const int size = config->GetSize(id);
        finished += StoredCount(id, size) >= size ? 1 : 0;
    }
    return finished;
}

bool PuzzleCollectionData::IsPuzzleCollectionEnabled() const
{
    const std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    return config && config->enabled && UserLevel() >= config->fromLevel;
}

bool PuzzleCollectionData::IsPossibleToGivePuzzlePiece() const
{
    const std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    return config && config->enabled && UserLevel() >= config->fromLevel &&
           FirstUnfinishedPicture(*config) >= 0;
}

bool PuzzleCollectionData::ShouldGivePuzzlePieceOnLevel() const
{
    const int level = UserLevel();
    // At most one piece per level: GiveNewPuzzlePiece records the level it was called on, and a
    // repeat on that level is refused here.
    if (level == m_lastLevelPieceClaimed.GetValue() || !IsPossibleToGivePuzzlePiece()) {
        return false;
    }
    const Config::PuzzleCollectionConfig config = ConfigOrDefault();
    if (level < config.fromLevel) {
        return false;
    }
    const long long sinceFirst = static_cast<long long>(level) - config.fromLevel;
    // An interval of 0 gives a piece on the starting level only, and keeps the remainder below
    // from dividing by zero.
    if (config.levelInterval == 0) {
        return sinceFirst == 0;
    }
    // With fromLevel 5 and levelInterval 3, levels 5, 8 and 11 give a piece: at 11, 6 % 3 is 0.
    // The sign of the interval is ignored, and widening before taking the absolute value avoids
    // overflow for the lowest int.
    return sinceFirst % std::llabs(static_cast<long long>(config.levelInterval)) == 0;
}

int PuzzleCollectionData::GiveNewPuzzlePiece()
{
    // The level is marked first, so it counts as claimed even when no picture can take a piece and
    // -1 is returned.
    m_lastLevelPieceClaimed.SetValue(UserLevel());
    const std::optional<Config::PuzzleCollectionConfig> config = CurrentConfig();
    const int pictureId = config ? FirstUnfinishedPicture(*config) : -1;
    if (pictureId < 0) {
        return -1;
    }
    GiveNewPuzzlePiece(pictureId);
    return pictureId;
}

void PuzzleCollectionData::GiveNewPuzzlePiece(int pictureId)
{
    if (pictureId < 0 || pictureId >= Config::PuzzleCollectionConfig::kMaxPictures) {
        eng::LogError("puzzle", "No puzzle picture " + std::to_string(pictureId) + "; no piece given");
        return;
    }
    const int size = GetSize(pictureId);
    const int count = StoredCount(pictureId, size) + 1;
    if (count >= size) {
        SetNewFinishedPuzzle(pictureId);
    }
    eng::SettingsStore::Main().SetInt(PiecesKeyOf(pictureId), std::min(size, count));
    Rooms::Report(m_sources.analytics, Analytics::PuzzlePieceGotEvent(pictureId));
    // The finished total is read back from the store, so this must follow the write above for the
    // new picture to be counted.
    if (count >= size) {
        Rooms::Report(m_sources.analytics,
                      Analytics::PuzzlePictureFinishedEvent(pictureId, GetFinishedPicturesCount()));
    }
}

std::vector<int> PuzzleCollectionData::GetPieces(int pictureId) const
{
    std::vector<int> pieces(static_cast<std::size_t>(std::max(GetSize(pictureId), 0)));
    std::iota(pieces.begin(), pieces.end(), 0);
    // Seeding with the picture id repeats the same order on each call. A different seed or shuffle
    // would change which pieces existing saves show as held.
    eng::RandomGenerator random(pictureId);
    Core::CollectionHelper::Shuffle(pieces, random, 0);
    return pieces;
}

bool PuzzleCollectionData::HasPuzzlePiece(int pictureId, int pieceNumber) const
{
    const std::vector<int> pieces = GetPieces(pictureId);
    const auto it = std::find(pieces.begin(), pieces.end(), pieceNumber);
    // The held pieces are the first ones of the order: with order 4, 0, 2, 1, 3 and a count of 2,
    // pieces 4 and 0 are held. A number outside the picture is not found and gives false.
    return it != pieces.end() && (it - pieces.begin()) < GetPuzzlePiecesCount(pictureId);
}

int PuzzleCollectionData::GetLastPieceOpenned(int pictureId) const
{
    const int count = GetPuzzlePiecesCount(pictureId);
    const std::vector<int> pieces = GetPieces(pictureId);
    // With no piece held there is no last one, so -1 is returned rather than indexing at -1.
    if (count < 1 || count > static_cast<int>(pieces.size())) {
        return -1;
    }
    return pieces[static_cast<std::size_t>(count - 1)];
}

int PuzzleCollectionData::GetLastPictureOpenned() const
{
    // Searches from the highest id down, so the result is the furthest picture with a piece; 0
    // also stands for none.
    for (int id = PuzzleCount() - 1; id >= 0; --id) {
        if (GetPuzzlePiecesCount(id) > 0) {
            return id;
        }
    }
    return 0;
}

}  // namespace Game::Data
