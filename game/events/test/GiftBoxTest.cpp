/*
 * These tests check the gift box on three levels: a controller that places or restores the box on
 * a board, the weighted prize draw, and the reading of the configuration. The fixture tests write
 * a save, set the clock, and then build a board, whose plant list loads from the store. The cell
 * the controller returns is compared with the board's occupant and with the "GiftBox" and
 * "TimeGiftSpawned" entries. The save has to be written before Board() is called, because a new
 * board and the store are all that carries a box from one visit to the next.
 */
#include "EventsTestSupport.h"

#include "game/events/EventsConfig.h"
#include "game/events/GiftBox.h"

#include "game/merge/MergeBoard.h"

#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Data::Testing {
namespace {

using Merge::CellOccupant;
using Merge::MergeBoard;
using Merge::PlantsData;

// A board of eight cells (two rows of four) over a fresh plant list; the
// board's random draw takes the last candidate.
class GiftBoxTest : public EventsTest {
protected:
    // Replaces both the plant list and the board, so a controller made on an earlier board must
    // not be used after this call. The cells in takenCells are filled with plant boxes, which
    // leaves the others free for the gift box.
    MergeBoard& Board(const std::vector<int>& takenCells)
    {
        plants = std::make_unique<PlantsData>();
        plants->LoadData();
        board = std::make_unique<MergeBoard>(*plants, 8, [](int n) { return n - 1; });
        for (int cell : takenCells) {
            board->OccupyCell(cell, CellOccupant::PlantBox);
        }
        return *board;
    }
    static GiftBoxConfigData Config(int minLevel)
    {
        // One prize is enough here, since the fixture's tests look at when and where a box appears
        // and not at what it holds.
        GiftBoxConfigData config;
        config.minLevel = minLevel;
        config.rewards = {{Coins(100), 1}};
        return config;
    }
    // What the save holds.
    static int StoredBoxCell() { return eng::SettingsStore::Main().GetInt("GiftBox", -1); }
    // The date is kept as text: the Unix seconds of midnight of the UTC day, not of the moment of
    // the spawn. A box that comes at 00:01 on 10 March is stored as 10 March 00:00.
    static std::string StoredSpawnDate() { return eng::SettingsStore::Main().GetString("TimeGiftSpawned"); }

    std::unique_ptr<PlantsData> plants;
    std::unique_ptr<MergeBoard> board;
};

// Unix seconds of a UTC time.
std::string Unix(int year, unsigned month, unsigned day, int hour = 0, int minute = 0)
{
    using namespace std::chrono;
    // sys_days counts days from the Unix epoch without any zone, so the sum below is plain UTC
    // seconds; 2 January 1970 at 00:00 gives "86400".
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return std::to_string(
        duration_cast<seconds>((date + hours{hour} + minutes{minute}).time_since_epoch()).count());
}

TEST_F(GiftBoxTest, ABoxComesOncePerUtcDayFromItsLevelOnABoardWithRoom)
{
    // taken lists the cells filled beforehand, and waitingCell is the saved box cell, -1 for none.
    struct Case {
        const char* what;
        int userLevel;
        std::vector<int> taken;
        int waitingCell;
        std::optional<std::string> storedSpawn;  // none: never spawned
        bool spawns;
    };
    // Now is 2026-03-10 00:01 UTC; the displayed level is userLevel + 1 and minLevel is 12.
    const std::vector<Case> cases = {
        {"one level short", 10, {}, -1, std::nullopt, false},
        {"at the first level", 11, {}, -1, std::nullopt, true},
        {"two free cells", 11, {0, 1, 2, 3, 4, 5}, -1, std::nullopt, true},
        {"one free cell", 11, {0, 1, 2, 3, 4, 5, 6}, -1, std::nullopt, false},
        {"a box still waits", 11, {3}, 3, std::nullopt, false},
        {"spawned at 23:59 the day before", 11, {}, -1, Unix(2026, 3, 9), true},
        {"spawned earlier today", 11, {}, -1, Unix(2026, 3, 10), false},
        {"a stored date ahead of the clock", 11, {}, -1, Unix(2026, 4, 2), false},
        {"a stored text that is no date", 11, {}, -1, std::string("soon"), true},
    };
    // Reopening the store gives each case an empty save. Otherwise the date stored by "at the
    // first level" would hold back the box in "two free cells", which writes no date of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SettingsStore::Main().OpenInMemory();
        SetUtc(2026, 3, 10, 0, 1);
        if (c.storedSpawn) {
            eng::SettingsStore::Main().SetString("TimeGiftSpawned", *c.storedSpawn);
        }
        eng::SettingsStore::Main().SetInt("GiftBox", c.waitingCell);
        GiftBoxController controller(Board(c.taken));
        // User level 10 is displayed as 11 and falls short of 12, while 11 is displayed as 12 and
        // is enough. A box needs two free cells: with 6 and 7 free it comes, with 7 alone it does
        // not. A stored date later than today blocks the box just as today's does, and a text that
        // is no number counts as never spawned.
        const int cell = controller.GenerateBoxIfNeeded(c.userLevel, Config(12));
        EXPECT_EQ(cell >= 0, c.spawns);
        if (c.spawns) {
            EXPECT_EQ(board->OccupantAt(cell), CellOccupant::GiftBox);
            EXPECT_EQ(StoredBoxCell(), cell);
            EXPECT_EQ(StoredSpawnDate(), Unix(2026, 3, 10));
        } else {
            // A refused box leaves the saved cell as it was, both for -1 and for the box still
            // waiting on cell 3.
            EXPECT_EQ(StoredBoxCell(), c.waitingCell);
        }
    }
}

// The days are UTC days whatever the zone; an unopened box holds the next one back.
TEST_F(GiftBoxTest, TheNextDaysBoxWaitsForTheFirstToBeOpened)
{
    // The zone is 5:30 ahead, so 23:59 UTC is 05:29 on the 25th for the player, and 00:01 UTC two
    // minutes later is 05:31 on the same local day. Counting local days would refuse the second
    // box; counting UTC days allows it.
    SetUtc(2026, 10, 24, 23, 59, 330);
    {
        GiftBoxController controller(Board({}));
        ASSERT_GE(controller.GenerateBoxIfNeeded(20, Config(1)), 0);
    }
    SetUtc(2026, 10, 25, 0, 1, 330);
    {
        GiftBoxController controller(Board({}));
        // This board is new and empty, so the box can come back only through the save.
        EXPECT_GE(controller.RestoreBox(), 0);
        EXPECT_LT(controller.GenerateBoxIfNeeded(20, Config(1)), 0) << "the first box is still shut";
        // An index of -1 in the plant list is how the controller learns that no box waits any
        // more. The date stored is still the 24th, so the next call may place a box.
        plants->SetUserGiftBoxIndex(-1);  // opened
        EXPECT_GE(controller.GenerateBoxIfNeeded(20, Config(1)), 0);
        plants->SetUserGiftBoxIndex(-1);
        EXPECT_LT(controller.GenerateBoxIfNeeded(20, Config(1)), 0) << "one box a day";
    }
    // The clock set back a day: nothing until that day comes again.
    SetUtc(2026, 10, 24, 12, 0, 330);
    // No box waits now, so the refusal comes from the stored date of the 25th, which is ahead of
    // the clock.
    GiftBoxController controller(Board({}));
    EXPECT_LT(controller.GenerateBoxIfNeeded(20, Config(1)), 0);
    // Off without a usable configuration.
    SetUtc(2026, 11, 2, 12, 0);
    // By 2 November both the date and the empty index would allow a box, which leaves the missing
    // configuration as the reason for the refusal.
    EXPECT_LT(controller.GenerateBoxIfNeeded(20, std::nullopt), 0);
}

TEST_F(GiftBoxTest, TheBoxPrefersTheRightHalfAndComesBackOnItsCell)
{
    // Cells are numbered row by row, so the column is the cell modulo 4 and the right half is 2,
    // 3, 6 and 7. The left half is used once those are taken.
    SetUtc(2026, 1, 5);
    // Columns 0 and 1 are the left half of the four-wide board.
    for (const auto& [taken, allowed] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
             {{}, {2, 3, 6, 7}}, {{2, 3, 6, 7}, {0, 1, 4, 5}}, {{2, 3, 6, 7, 5}, {0, 1, 4}}}) {
        eng::SettingsStore::Main().OpenInMemory();
        GiftBoxController controller(Board(taken));
        const int cell = controller.GenerateBoxIfNeeded(20, Config(1));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), cell), allowed.end()) << cell;
    }

    struct Restore {
        int stored;
        std::vector<int> taken;
        int expected;
    };
    // A box returns to its stored cell 5 if that is free. If 5 is taken, or 42 lies off the board,
    // it goes to the first free cell counted from 0, without the right-half preference, and the
    // new cell is saved. A full board and an empty save both give -1.
    for (const Restore& r : std::vector<Restore>{{5, {}, 5},
                                                 {5, {5}, 0},
                                                 {5, {0, 5}, 1},
                                                 {42, {}, 0},
                                                 {5, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
                                                 {-1, {}, -1}}) {
        eng::SettingsStore::Main().OpenInMemory();
        eng::SettingsStore::Main().SetInt("GiftBox", r.stored);
        GiftBoxController controller(Board(r.taken));
        EXPECT_EQ(controller.RestoreBox(), r.expected) << r.stored;
        // With no cell free the box stays stored for the next visit.
        EXPECT_EQ(StoredBoxCell(), r.expected >= 0 ? r.expected : r.stored);
        if (r.expected >= 0) {
            EXPECT_EQ(board->OccupantAt(r.expected), CellOccupant::GiftBox);
        }
    }
}

TEST(GiftBoxRulesTest, ThePrizeIsDrawnByWeight)
{
    // The running sums are 70, 90 and 100, and an entry is drawn when r is at most its sum. So
    // 70.0 still falls on index 0, 70.5 on index 1 and 100.0 on index 2. A value past the total,
    // such as 100.5, falls back to index 0.
    const std::vector<GiftBoxEntry> weights = {{Coins(1), 70}, {Coins(2), 20}, {Coins(3), 10}};
    EXPECT_DOUBLE_EQ(GiftBoxRules::TotalWeight(weights), 100.0);
    for (const auto& [r, index] : std::vector<std::pair<double, std::size_t>>{
             {75.0, 1}, {0.0, 0}, {70.0, 0}, {70.5, 1}, {90.0, 1}, {100.0, 2}, {100.5, 0}}) {
        EXPECT_EQ(GiftBoxRules::Draw(weights, r), index) << r;
    }
    // A weightless entry is never drawn past r = 0.
    EXPECT_EQ(GiftBoxRules::Draw({{Coins(1), 0}, {Coins(2), 5}}, 3.0), 1u);
}

TEST(GiftBoxConfigTest, UnusablePrizesAreDroppedAndAnEmptyListTurnsTheBoxOff)
{
    // Two of the six entries survive, in their order. Dropped are the unknown key 99, the negative
    // chance, the entry without a chance and the bare string. A chance of 0 is accepted, and the
    // value "-1" does not disqualify the last prize.
    const auto read = GiftBoxConfigData::Read(nlohmann::json::parse(R"({
        "minLevel": 12,
        "rewards": [
            {"reward": {"Key": 0, "Value": "150"}, "dropChance": 40},
            {"reward": {"Key": 99, "Value": "1"}, "dropChance": 10},
            {"reward": {"Key": 1, "Value": "5"}, "dropChance": -3},
            {"reward": {"Key": 2, "Value": "1"}},
            "junk",
            {"reward": {"Key": 3, "Value": "-1"}, "dropChance": 0}
        ]})"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->minLevel, 12);
    ASSERT_EQ(read->rewards.size(), 2u);
    EXPECT_EQ(read->rewards[0].reward.Key, Offers::OfferRewardType::Coins);
    EXPECT_EQ(read->rewards[0].reward.Value, "150");
    EXPECT_EQ(read->rewards[0].dropChance, 40);
    EXPECT_EQ(read->rewards[1].reward.Key, Offers::OfferRewardType::Ball);
    // A missing list, an empty one, an object in place of the list and a root that is no object
    // all give no configuration, which the controller takes as switched off.
    for (const char* text : {R"({"minLevel": 3})", R"({"rewards": []})", R"({"rewards": {"a": 1}})", "[]"}) {
        EXPECT_FALSE(GiftBoxConfigData::Read(nlohmann::json::parse(text)).has_value()) << text;
    }
}

}  // namespace
}  // namespace Game::Data::Testing
