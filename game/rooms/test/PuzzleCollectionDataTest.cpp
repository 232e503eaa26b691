/*
 * Checks the rules by which puzzle pieces are given, stored and counted, without any user
 * interface. Records are made through Make, which feeds them the fixture's level, configuration
 * and analytics. What one record gives is kept in the in-memory settings store, so making another
 * record stands for a restart of the game. Changing a fixture field between two calls of Make
 * changes the conditions for the next record, and clearing the store gives a fresh player.
 */
#include "game/rooms/PuzzleCollectionData.h"

#include "RecordingAnalytics.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using Game::Config::PuzzleCollectionConfig;
using Game::Data::PuzzleCollectionData;

namespace {

class PuzzleCollectionDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
        config.enabled = true;
        config.puzzleCount = 3;
    }
    void TearDown() override
    {
        // Reopening the store drops the pieces this test saved, so they cannot reach the next one.
        eng::SettingsStore::Main().OpenInMemory();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    // A record as the data module makes it at start-up (again after a restart).
    std::unique_ptr<PuzzleCollectionData> Make()
    {
        PuzzleCollectionData::Sources sources;
        // The sources capture the fixture by reference, so a record made here must not outlive it.
        sources.userLevel = [this] { return userLevel; };
        sources.config = [this]() -> std::optional<PuzzleCollectionConfig> {
            // Clearing `present` stands for a configuration without this section, which differs
            // from one that is there but not enabled.
            return present ? std::optional(config) : std::nullopt;
        };
        sources.analytics = analytics.Source();
        return std::make_unique<PuzzleCollectionData>(std::move(sources));
    }

    PuzzleCollectionConfig config;
    bool present = true;
    int userLevel = 0;
    roomstest::RecordingAnalytics analytics;
};

}  // namespace

TEST_F(PuzzleCollectionDataTest, PiecesFillTheLowestUnfinishedPictureAndAFreshPlayerFinishesPictureZeroFirst)
{
    auto record = Make();
    // Nothing is stored yet; a fresh player simply starts with 3 of the 4 pieces.
    EXPECT_EQ(record->GetPuzzlePiecesCount(0), 3);
    EXPECT_EQ(record->GiveNewPuzzlePiece(), 0);
    EXPECT_EQ(record->NewFinishedPuzzle(), 0);
    EXPECT_EQ(analytics.lines,
              (std::vector<std::string>{"puzzle_coll_piece_got 0", "puzzle_coll_picture_finished 0 1"}));

    // Picture 1 has 4 pieces, picture 2 has 9 (the last size holds for later ids).
    std::vector<int> receivers;
    // The 13 turns are the 4 pieces of picture 1 plus the 9 of picture 2. Each turn uses a new
    // record, so the counts can only carry on through the store.
    for (int i = 0; i < 13; ++i) {
        ++userLevel;
        receivers.push_back(Make()->GiveNewPuzzlePiece());
    }
    EXPECT_EQ(receivers, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    record = Make();
    EXPECT_EQ(record->GetFinishedPicturesCount(), 3);
    EXPECT_EQ(record->NewFinishedPuzzle(), 2);
    EXPECT_FALSE(record->IsPossibleToGivePuzzlePiece());
    EXPECT_FALSE(record->ShouldGivePuzzlePieceOnLevel());
    // -1 tells the caller that every picture is full and nothing was given.
    EXPECT_EQ(record->GiveNewPuzzlePiece(), -1);
    // The picture form never stores more than the picture's size.
    record->GiveNewPuzzlePiece(1);
    EXPECT_EQ(record->GetPuzzlePiecesCount(1), 4);
    // The default of -7 cannot be mistaken for a count, so this proves that the value 4 was really
    // stored.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PuzColPiece1", -7), 4);
}

TEST_F(PuzzleCollectionDataTest, ALevelCarriesAPieceByTheIntervalRuleOnlyUntilItsPieceIsCollected)
{
    struct Case {
        int fromLevel;
        int interval;
        int level;
        bool expected;
    };
    // A positive interval counts from the first level: from 5 every 3 gives 5, 8 and 11 but not 6.
    // An interval of 0 means the first level alone, and a negative one means every level from the
    // first one on.
    const Case cases[] = {
        {5, 3, 4, false}, {5, 3, 5, true},   {5, 3, 6, false}, {5, 3, 8, true},
        {5, 3, 11, true}, {5, 0, 5, true},   {5, 0, 6, false}, {5, 0, 10, false},
        {5, -1, 6, true}, {5, -1, 4, false}, {0, 2, 0, true},  {0, 2, 3, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so nothing saved by an earlier one can affect it.
        eng::SettingsStore::Main().OpenInMemory();
        config.fromLevel = c.fromLevel;
        config.levelInterval = c.interval;
        userLevel = c.level;
        EXPECT_EQ(Make()->ShouldGivePuzzlePieceOnLevel(), c.expected)
            << "from " << c.fromLevel << " every " << c.interval << " at " << c.level;
    }

    // Replaying the level after its piece was collected offers none; a level
    // left without collecting offers it again (nothing was stored).
    config.fromLevel = 0;
    config.levelInterval = -1;
    userLevel = 7;
    eng::SettingsStore::Main().OpenInMemory();
    EXPECT_TRUE(Make()->ShouldGivePuzzlePieceOnLevel());
    // Asked twice on purpose: the question itself must not use up the level's piece.
    EXPECT_TRUE(Make()->ShouldGivePuzzlePieceOnLevel());
    Make()->GiveNewPuzzlePiece();
    // A new record knows that level 7 has given its piece, so this is remembered in the store and
    // not in the object.
    EXPECT_FALSE(Make()->ShouldGivePuzzlePieceOnLevel());
    ++userLevel;
    EXPECT_TRUE(Make()->ShouldGivePuzzlePieceOnLevel());

    config.enabled = false;
    EXPECT_FALSE(Make()->ShouldGivePuzzlePieceOnLevel());
    present = false;
    // Without the section the answers are plain false, so callers need no check of their own.
    EXPECT_FALSE(Make()->ShouldGivePuzzlePieceOnLevel());
    EXPECT_FALSE(Make()->IsPuzzleCollectionEnabled());
}

TEST_F(PuzzleCollectionDataTest, EachPictureOwnsItsPiecesInAFixedOrderOfItsOwn)
{
    auto record = Make();
    std::set<std::vector<int>> orders;
    for (int id = 0; id < 6; ++id) {
        const std::vector<int> order = record->GetPieces(id);
        // Sorting the order must give 0, 1, 2 and so on, which proves that each piece occurs
        // exactly once.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(order.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = static_cast<int>(i);
        }
        EXPECT_EQ(sorted, all) << "picture " << id;
        // The order has to be the same after a restart, or the pieces a player owns would change
        // places.
        EXPECT_EQ(Make()->GetPieces(id), order) << "picture " << id << " after a restart";
        // Only orders of equal length are worth comparing. Ids 2 to 5 have 9 pieces, so up to four
        // different orders are gathered here.
        if (order.size() == 9) {
            orders.insert(order);
        }
    }
    EXPECT_GT(orders.size(), 1u) << "pictures of one size share one order";

    // Owned pieces are the first ones of the order; the last owned is the newest.
    const std::vector<int> order = record->GetPieces(2);
    EXPECT_EQ(record->GetLastPieceOpenned(2), -1);
    // Picture 0 counts as opened from the start because of its first 3 pieces.
    EXPECT_EQ(record->GetLastPictureOpenned(), 0);
    for (int owned = 1; owned <= 9; ++owned) {
        record->GiveNewPuzzlePiece(2);
        EXPECT_EQ(record->GetLastPieceOpenned(2), order[static_cast<std::size_t>(owned - 1)]);
        for (int k = 0; k < 9; ++k) {
            // The position of piece k in the order decides whether it is owned. If the order began
            // with 4, 7 and two pieces were owned, only pieces 4 and 7 would be.
            const auto at = std::find(order.begin(), order.end(), k) - order.begin();
            EXPECT_EQ(record->HasPuzzlePiece(2, k), at < owned) << owned << " owned, piece " << k;
        }
    }
    EXPECT_EQ(record->GetLastPictureOpenned(), 2);
}

TEST_F(PuzzleCollectionDataTest, SizesAndStoredCountsStayInRange)
{
    // With the built-in sizes {4, 4, 9}, ids past the list and negative ids take the last size.
    const PuzzleCollectionConfig defaults;
    const std::pair<int, int> sizes[] = {{0, 4}, {1, 4}, {2, 9}, {3, 9}, {4, 9}, {-1, 9}};
    for (const auto& [id, size] : sizes) {
        EXPECT_EQ(defaults.GetSize(id), size) << id;
    }

    // A count edited beyond the picture's size reads as finished, a negative one as empty.
    eng::SettingsStore::Main().SetInt("PuzColPiece1", 99);
    // The bad counts are written before the record is made, as if they came from an edited save:
    // 99 is cut to 4 and -5 is raised to 0.
    eng::SettingsStore::Main().SetInt("PuzColPiece2", -5);
    auto record = Make();
    EXPECT_EQ(record->GetPuzzlePiecesCount(1), 4);
    EXPECT_TRUE(record->IsPictureFinished(1));
    EXPECT_EQ(record->GetPuzzlePiecesCount(2), 0);
    EXPECT_EQ(record->GetLastPieceOpenned(2), -1);

    // A huge picture count reads no more pictures than the book holds.
    config.puzzleCount = 1 << 30;
    // The limit keeps work that goes through all the pictures short, whatever number the
    // configuration holds.
    EXPECT_EQ(Make()->PuzzleCount(), PuzzleCollectionConfig::kMaxPictures);
}

TEST_F(PuzzleCollectionDataTest,
       TheConfigurationSectionIsReadWithItsDefaultsAndRefusedWhenItsSizesAreUnusable)
{
    struct Case {
        const char* section;
        bool on;
        std::vector<int> sizes;
    };
    // A custom list replaces the built-in one whole. An empty list, a size of 0 or 1000, or a
    // section that is not an object refuses everything; one bad size is enough. The sizes of
    // refused cases are left empty because they are never compared.
    const Case cases[] = {
        {R"({"enabled":true,"fromLevel":3,"levelInterval":2,"puzzleCount":5})", true, {4, 4, 9}},
        {R"({"enabled":true,"puzzleSizes":[9,4]})", true, {9, 4}},
        {R"({"enabled":true,"puzzleSizes":[]})", false, {}},
        {R"({"enabled":true,"puzzleSizes":[4,0]})", false, {}},
        {R"({"enabled":true,"puzzleSizes":[4,1000]})", false, {}},
        {R"([1,2])", false, {}},
    };
    for (const Case& c : cases) {
        Game::Config::LumenoConfig lumeno;
        lumeno.puzzleCollection.value = nlohmann::json::parse(c.section);
        const auto read = PuzzleCollectionConfig::FromConfig(lumeno);
        ASSERT_EQ(read.has_value(), c.on) << c.section;
        if (read) {
            EXPECT_TRUE(read->enabled);
            EXPECT_EQ(read->puzzleSizes, c.sizes) << c.section;
        }
    }
    Game::Config::LumenoConfig lumeno;
    lumeno.puzzleCollection.value =
        nlohmann::json::parse(R"({"enabled":true,"fromLevel":3,"levelInterval":"x"})");
    const auto read = PuzzleCollectionConfig::FromConfig(lumeno);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->fromLevel, 3);
    EXPECT_EQ(read->levelInterval, 0);
    // A configuration in which the section was never set gives no value at all.
    EXPECT_FALSE(PuzzleCollectionConfig::FromConfig(Game::Config::LumenoConfig()).has_value());
}
