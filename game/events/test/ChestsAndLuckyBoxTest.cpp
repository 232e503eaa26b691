/*
 * Tests chest keys, the chest room and the lucky box, from reading their configuration to paying
 * their gifts. Random parts run on fixed seeds, so a failure can be repeated. Where a result may
 * vary, the tests check that it belongs to an allowed set; otherwise they expect exact values.
 * Several tests load a second record after the first to show that changes reached the store
 * without a separate save call.
 */
#include "EventsTestSupport.h"

#include "game/events/BonusChestData.h"
#include "game/events/ChestKeysData.h"

#include "game/core/SaveModule.h"

#include <nlohmann/json.hpp>

#include <set>

namespace Game::Data::Testing {
namespace {

using Core::Save::SaveModule;

class ChestsTest : public EventsTest {};

// The count is held between 0 and 3 on load, on set and on add. A key earned at full count is not
// added, but its level is still remembered: the fourth AddKey leaves the count at 3 and moves the
// last level to 17.
TEST_F(ChestsTest, KeysStayWithinThreeAndTheirLevelIsKept)
{
    SaveModule::SaveInt("ChestKeysCount", 9, true);  // a tampered store
    ChestKeysData keys;
    keys.LoadData();
    EXPECT_EQ(keys.ChestKeysCount(), 3);
    keys.SetChestKeysCount(-4);
    EXPECT_EQ(keys.ChestKeysCount(), 0);
    EXPECT_EQ(keys.LastLevelChestKey(), -1);
    for (int level : {2, 5, 10, 17}) {
        keys.AddKey(level);
    }
    EXPECT_EQ(keys.ChestKeysCount(), 3);
    EXPECT_EQ(keys.LastLevelChestKey(), 17);
    ChestKeysData reloaded;
    reloaded.LoadData();
    EXPECT_EQ(reloaded.ChestKeysCount(), 3);
    EXPECT_EQ(reloaded.ChestsSeen(), 0);
}

// Nine chests of one visit: which chest holds the super prize and what each pays.
TEST_F(ChestsTest, ARoomVisitGivesOneSuperPrizeInItsPhase)
{
    // Which table applies depends on the chests seen before the visit: this one for 0, laterCommon
    // from 3 up, and the larger amounts further down for those between. 325 is listed twice, and
    // the set keeps it once.
    const std::set<double> firstVisit{125, 150, 325, 200, 225, 250, 275, 325, 375};
    const std::set<double> laterCommon{30, 37, 39, 45, 53, 60, 68, 75, 83};
    const std::set<double> superCoins{165, 188, 225};
    struct Case {
        int chestsSeen;
        int ball;
    };
    // A ball of -1 means there is none to give, so the super prize must then be one of the
    // superCoins amounts.
    for (const Case c : {Case{0, 12}, Case{3, 12}, Case{3, -1}, Case{1, -1}}) {
        for (int seed = 0; seed < 20; ++seed) {
            eng::RandomGenerator random(seed);
            ChestRoomVisit visit(ChestRoomRewardsConfig{}, c.chestsSeen, c.ball, random);
            ASSERT_TRUE(visit.SuperPrizePhase() == 2 || visit.SuperPrizePhase() == 3);
            int supers = 0;
            for (int chest = 0; chest < ChestRoomVisit::kChests; ++chest) {
                const auto gift = visit.OpenChest();
                ASSERT_TRUE(gift.has_value());
                if (gift->superPrize) {
                    ++supers;
                    // The super prize is the first chest of its phase, with three chests to a
                    // phase: index 3 for phase 2 and index 6 for phase 3.
                    EXPECT_EQ(chest, (visit.SuperPrizePhase() - 1) * 3);
                    if (c.ball >= 0) {
                        EXPECT_EQ(gift->giftType, ChestRoomVisit::GiftType::GIFT_BALL);
                        EXPECT_EQ(gift->ballType, c.ball);
                    } else {
                        EXPECT_EQ(superCoins.count(gift->gemsAmount), 1u) << gift->gemsAmount;
                    }
                    continue;
                }
                const auto& table = c.chestsSeen == 0 ? firstVisit
                                    : c.chestsSeen >= 3
                                        ? laterCommon
                                        : std::set<double>{525, 650, 1525, 900, 1025, 1150, 1275, 1525, 1775};
                EXPECT_EQ(table.count(gift->gemsAmount), 1u) << gift->gemsAmount;
            }
            EXPECT_EQ(supers, 1);
            // After the ninth chest there is nothing left to open, and since the super prize has
            // been given, no ball counts as skipped.
            EXPECT_FALSE(visit.OpenChest().has_value());
            EXPECT_FALSE(visit.ShouldSkipBallOnLeave());
        }
    }
    // Leaving before the super phase skips the shown ball; without a ball nothing is skipped.
    eng::RandomGenerator random(1);
    ChestRoomVisit early(ChestRoomRewardsConfig{}, 0, 12, random);
    // One opened chest is always too early for the super prize, which comes at index 3 at the
    // soonest.
    early.OpenChest();
    EXPECT_TRUE(early.ShouldSkipBallOnLeave());
    ChestRoomVisit noBall(ChestRoomRewardsConfig{}, 0, -1, random);
    EXPECT_FALSE(noBall.ShouldSkipBallOnLeave());
}

// Bad entries are dropped without failing the whole read. The table of 9 after the empty one is
// not kept, an empty commonPrizes list leaves the defaults, and the text among the super prizes is
// ignored.
TEST_F(ChestsTest, ChestRoomTablesFromConfiguration)
{
    const auto read = ChestRoomRewardsConfig::Read(nlohmann::json::parse(
        R"({"softCurrencyFirstPrizes":[{"values":[7]},{"values":[]},{"values":[9]}],
            "levelRewardBased":{"commonPrizes":[],"superPrizes":[2.0,"x"]}})"));
    ASSERT_EQ(read.softCurrencyFirstPrizes.size(), 1u);
    EXPECT_EQ(read.softCurrencyFirstPrizes[0], std::vector<int>{7});
    EXPECT_EQ(read.commonPrizes, ChestRoomRewardsConfig{}.commonPrizes);
    EXPECT_EQ(read.superPrizes, std::vector<float>{2.0f});
    eng::RandomGenerator random(3);
    ChestRoomVisit visit(read, 0, -1, random);
    // With a single table holding only 7, the common gift can't vary, so the exact amount is
    // checked.
    EXPECT_EQ(visit.GenerateGemsGift(false), 7.0);
    EXPECT_EQ(visit.GenerateGemsGift(true), 60.0);
}

// The lucky box after a completed level, with "4,7".
TEST_F(ChestsTest, LuckyBoxComesAtItsLevelsAndMakesUpAMissedOne)
{
    LuckyBoxConfig config;
    BonusChestData data;
    data.LoadData();
    struct Step {
        int userLevel;
        bool normal;
        bool shown;
    };
    // Level 4 is not a normal level: the next normal level makes it up.
    const Step steps[] = {{3, true, false},  {4, false, false}, {5, true, true},   {6, true, false},
                          {10, true, false}, {11, true, true},  {12, true, false}, {17, true, false},
                          {18, true, true},  {18, true, false}};
    for (const Step& step : steps) {
        const bool shown = data.NeedShowBonusChest(step.normal, step.userLevel, config);
        EXPECT_EQ(shown, step.shown) << step.userLevel;
        if (shown) {
            // The test records the showing itself, as NeedShowBonusChest is only asked whether the
            // box is due.
            data.SetLastSeen(step.userLevel);
        }
    }
    BonusChestData reloaded;
    reloaded.LoadData();
    EXPECT_EQ(reloaded.LastSeen(), 18);
}

TEST_F(ChestsTest, LuckyBoxGifts)
{
    LuckyBoxConfig config;
    config.firstGifts = LuckyBoxConfig::BuiltInFirstGifts();
    config.gifts = LuckyBoxConfig::BuiltInGifts();
    BonusChestData data;
    data.LoadData();
    eng::RandomGenerator random(5);
    ChestGiftSources none;
    // These stand for a player with no locked pin left, while ball 4 is still locked and any other
    // request gets ball 9.
    none.lockedPin = [](int) { return -1; };
    none.lockedBall = [](int wanted) { return wanted == 4 ? 4 : 9; };
    ChestGiftGenerator generator(config, none);
    // The first two gifts come in a fixed order from firstGifts, and each one advances the stored
    // gift index.
    EXPECT_EQ(generator.GenerateGift(data, random).incomeAmount, 1500.0);
    EXPECT_EQ(generator.GenerateGift(data, random).incomeAmount, 2500.0);
    EXPECT_EQ(data.GiftIndex(), 2);
    EXPECT_EQ(ChestGiftGenerator::PickWeighted(config.gifts, 0.70f), 1u);
    EXPECT_EQ(ChestGiftGenerator::PickWeighted(config.gifts, 0.0f), 0u);
    // A roll beyond the total weight falls back to the first gift.
    EXPECT_EQ(ChestGiftGenerator::PickWeighted(config.gifts, 1.5f), 0u);

    struct Case {
        ChestGift gift;
        ChestGiftType type;
        double amount;
        int id;
    };
    // Each row holds a configured gift and the type, amount and id expected from it. Amounts lose
    // their fraction, so 10.9 gives 10 and 45.7 gives 45. A ball with id -1 takes whatever
    // lockedBall offers, here 9.
    const Case cases[] = {
        {{ChestGiftType::GIFT_PIN, 1, 0, -1}, ChestGiftType::GIFT_INCOME, 120, -1},  // no pin left
        {{ChestGiftType::GIFT_BALL, 1, 0, 4}, ChestGiftType::GIFT_BALL, -1, 4},
        {{ChestGiftType::GIFT_BALL, 1, 0, -1}, ChestGiftType::GIFT_BALL, -1, 9},
        {{ChestGiftType::GIFT_HARD, 1, 10.9, 0}, ChestGiftType::GIFT_HARD, 10, -1},
        {{ChestGiftType::GIFT_BALLEFFECT, 1, 45.7, 2}, ChestGiftType::GIFT_BALLEFFECT, 45, 2},
        {{ChestGiftType::GIFT_PLANT, 1, -1, 0}, ChestGiftType::GIFT_PLANT, -1, -1},
    };
    for (const Case& c : cases) {
        const ChestGiftData gift = generator.FormGiftData(c.gift, random);
        EXPECT_EQ(gift.giftType, c.type) << static_cast<int>(c.gift.giftType);
        EXPECT_EQ(gift.incomeAmount, c.amount) << static_cast<int>(c.gift.giftType);
        EXPECT_EQ(gift.id, c.id) << static_cast<int>(c.gift.giftType);
    }
    // A plant gift after a watched advertisement pays a plant.
    PaidRewards paid;
    ChestGiftGenerator::Grant({ChestGiftType::GIFT_PLANT, -1, -1}, paid.Applier());
    ChestGiftGenerator::Grant({ChestGiftType::GIFT_HARD, 10, -1}, paid.Applier());
    ASSERT_EQ(paid.payments.size(), 2u);
    EXPECT_EQ(paid.payments[0].rewards[0].Key, Offers::OfferRewardType::GameplayPlants);
    // The amount must be written as plain "10", without decimals.
    EXPECT_EQ(paid.payments[1].rewards[0], (Offers::RewardData{Offers::OfferRewardType::Hard, "10"}));
    EXPECT_EQ(paid.payments[1].income, Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
}

// A list with no usable gift gives no value at all: it may be empty, have zero total weight, name
// an unknown type or not be an array. A list with at least one good entry is kept without its bad
// ones, so the gift with a negative gainPercent disappears and one remains.
TEST(LuckyBoxConfigTest, UnusableListsFallBackToTheBuiltInOnes)
{
    const char* lists[] = {R"({"chestGifts":[]})", R"({"chestGifts":[{"giftType":0,"gainPercent":0}]})",
                           R"({"chestGifts":[{"giftType":42,"gainPercent":1}]})", R"({"chestGifts":"x"})"};
    for (const char* list : lists) {
        EXPECT_FALSE(LuckyBoxConfig::ReadGifts(nlohmann::json::parse(list), "luckyBoxPrizes").has_value())
            << list;
    }
    const auto gifts = LuckyBoxConfig::ReadGifts(
        nlohmann::json::parse(
            R"({"chestGifts":[{"giftType":4,"gainPercent":2,"incomeAmount":5,"id":-1},{"giftType":0,"gainPercent":-1}]})"),
        "luckyBoxPrizes");
    ASSERT_TRUE(gifts.has_value());
    ASSERT_EQ(gifts->size(), 1u);
    EXPECT_EQ((*gifts)[0].giftType, ChestGiftType::GIFT_HARD);
}

}  // namespace
}  // namespace Game::Data::Testing
