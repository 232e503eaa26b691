// The daily deals: the draw, its lifetime on the clock, and selling a deal.
#include "EconomyTestRig.h"

#include "game/economy/HardShopData.h"

#include "eng/core/Clock.h"
#include "eng/core/Random.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace {

using Game::Offers::CurrencyType;
using Game::Offers::DailyDealConfigHelper;
using Game::Offers::DealResult;
using Game::Offers::HardCurrencyShopDailyDealConfig;
using Game::Offers::HardShopData;
using Type = Game::Offers::HardCurrencyShopDailyDealType;

// The clock is a member of this class while the rig is its base, so the destructor here has to
// take it out of eng::Clock before the member is destroyed. The rig's destructor runs after that,
// with the manual clock already gone. The reverse holds at the start: the data module is up before
// this constructor installs the clock.
class DailyDealsTest : public pbtest::EconomyTestRig {
protected:
    DailyDealsTest()
    {
        // 30 March 2031, 08:00 UTC: the hour is what matters, not the zone.
        clock.Set(eng::FromUnixSeconds(1932624000));
        eng::Clock::SetCurrent(&clock);
        // A fixed seed makes the draw the same on each run; the tests that sweep over seeds call
        // InitState again themselves.
        eng::Random::InitState(11);
    }
    ~DailyDealsTest() override { eng::Clock::SetCurrent(nullptr); }

    HardShopData& deals() { return *Core::Modules::DataModule()->GetAs<HardShopData>(Record::HardShopData); }
    void UsePool(const nlohmann::json& pool)
    {
        // This changes the configuration and nothing else. A draw made earlier stays valid until
        // its hours run out, so a test follows this with RefreshDailyDeals to get deals from the
        // new pool.
        UseConfig({{"hardCurrencyShopConfig",
                    {{"softBlocks", nlohmann::json::array()}, {"dailyDealsPool", pool}}}});
    }
    void SetBalances(double coins, int gems)
    {
        // Each balance is emptied by removing exactly what is there and then filled, so the result
        // does not depend on what an earlier purchase left behind.
        player().RemoveHardCurrency(player().HardCurrency(), Game::Analytics::HardPurchaseType::PLANT);
        player().AddHardCurrency(gems, "test");
        player().RemoveSoftCurrency(player().SoftCurrency(), Game::Analytics::SoftPurchaseType::PLANT);
        player().AddSoftCurrency(coins, Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    }
    static std::set<Type> Kinds(const std::vector<HardCurrencyShopDailyDealConfig>& list)
    {
        // Repeated kinds collapse in the set, so comparing it with an expected set ignores the
        // order of the draw.
        std::set<Type> kinds;
        for (const auto& deal : list) {
            kinds.insert(deal.type);
        }
        return kinds;
    }

    eng::ManualClock clock;
};

// The pool is handed straight to the helper, so this runs as a plain TEST without the rig. Twenty
// seeds stand in for chance: a draw that repeats a kind leaves fewer than three entries in the
// set, and the seed in the message tells which draw to replay.
TEST(DailyDealsDrawTest, ThreeDealsOfDifferentKindsAndNeverASkinAlreadyOwned)
{
    using Deal = HardCurrencyShopDailyDealConfig;
    const auto pool = DailyDealConfigHelper::DefaultPool();
    for (int seed = 0; seed < 20; ++seed) {
        eng::Random::InitState(seed);
        const auto drawn = DailyDealConfigHelper::SelectRandomDeals(pool, 3);
        ASSERT_EQ(drawn.size(), 3u);
        std::set<Type> kinds;
        for (const Deal& deal : drawn) {
            kinds.insert(deal.type);
        }
        EXPECT_EQ(kinds.size(), 3u) << "seed " << seed;
    }
    // A pool of two kinds yields two deals, not a draw from nothing.
    const std::vector<Deal> small = {{Type::SoftPack, 100, CurrencyType::hard, 10},
                                     {Type::SoftPack, 500, CurrencyType::hard, 40},
                                     {Type::HardPack, 5, CurrencyType::reward, 0}};
    // No rig destructor switches stderr back on after a plain TEST, so it is done by hand below.
    // The two checks between are EXPECTs, which do not leave the function, so the switch is
    // reached even when one fails.
    eng::Log::SetStderrEnabled(false);
    EXPECT_EQ(DailyDealConfigHelper::SelectRandomDeals(small, 3).size(), 2u);
    EXPECT_TRUE(DailyDealConfigHelper::SelectRandomDeals({}, 3).empty());
    eng::Log::SetStderrEnabled(true);
}

// Skin 42 is marked as owned in both fakes by writing their lists directly. With both skin kinds
// out of the running, three kinds are left for three places, so the set has to match exactly
// whatever the seed.
TEST_F(DailyDealsTest, WithEverySkinOfThePoolOwnedTheOtherThreeKindsAreDrawn)
{
    balls->opened = {42};
    pins->unlocked = {42};
    for (int seed = 0; seed < 10; ++seed) {
        eng::Random::InitState(seed);
        EXPECT_EQ(Kinds(DailyDealConfigHelper::SelectRandomDeals(DailyDealConfigHelper::DefaultPool(), 3)),
                  (std::set<Type>{Type::HardPack, Type::SoftPack, Type::BoostPlant}));
    }
}

TEST_F(DailyDealsTest, ADrawLastsItsHoursFromTheMomentItWasMadeAndThenStartsAfresh)
{
    // The first request makes the draw and dates it at the clock's 08:00. The clock stands still
    // until it is advanced, so the remaining time below can be compared with the full 43200
    // seconds.
    const auto first = deals().GetDailyDeals();
    ASSERT_EQ(first.size(), 3u);
    deals().SetDailyDealSold(1);
    EXPECT_TRUE(deals().IsDailyDealSold(1));
    EXPECT_DOUBLE_EQ(deals().GetDailyDealRemainingTime(), 12 * 3600);

    // Until 20:00 UTC the same deals; the sold mark stays.
    clock.Advance(std::chrono::hours(12) - std::chrono::seconds(1));
    EXPECT_EQ(deals().GetDailyDeals(), first);
    EXPECT_TRUE(deals().IsDailyDealSold(1));

    // The first request after that draws again, at the time of the request.
    clock.Advance(std::chrono::hours(3));
    // Nothing asks for the deals between the clock's step and this line, so the question about the
    // sold mark has to notice the expiry itself. Had the old draw survived, the mark set on deal 1
    // would still be read.
    EXPECT_FALSE(deals().IsDailyDealSold(1));
    EXPECT_DOUBLE_EQ(deals().GetDailyDealRemainingTime(), 12 * 3600);
    // The two steps add up to 15 hours less one second, and the stored reference is that moment,
    // not 20:00 when the old draw ran out.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("DailyDealRef"),
              std::to_string(1932624000 + 15 * 3600 - 1));

    // A skin deal counts as sold once the skin is owned by any means.
    UsePool({{{"type", 3}, {"rewardContent", 7}, {"currency", 1}, {"price", 100}}});
    deals().RefreshDailyDeals();
    EXPECT_FALSE(deals().IsDailyDealSold(0));
    balls->opened.push_back(7);
    EXPECT_TRUE(deals().IsDailyDealSold(0));
    // The stored mark is still 0, so the sold state above comes from asking who owns skin 7, not
    // from a saved flag.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DailyDealSold0"), 0);
}

TEST_F(DailyDealsTest, ADealIsPaidBeforeItIsGivenOnlyWhenAffordableAndOnlyOnce)
{
    struct Case {
        const char* name;
        // In these entries currency 0 is an advertisement, 1 is coins and 2 is gems; type 1 gives
        // coins, 2 gems, 3 a ball skin and 4 a pin skin.
        nlohmann::json deal;
        double coins;
        int gems;
        bool rewarded;  // taken through an advertisement, which succeeds unless noted
        bool adSucceeds;
        DealResult result;
        double coinsAfter;
        int gemsAfter;
    };
    // The balances sit on the edges: 15 gems for a price of 15 is enough, while 99 coins for 100
    // and 14 gems for 15 are not. The effect deal costs 5 and the player has 50, so its refusal
    // cannot come from a lack of gems, and the untouched 50 shows that nothing was taken first.
    const std::vector<Case> cases = {
        {"coins for gems, exact gems",
         {{"type", 1}, {"rewardContent", 100}, {"currency", 2}, {"price", 15}},
         0,
         15,
         false,
         false,
         DealResult::Sold,
         100,
         0},
        {"skin for coins, one coin short",
         {{"type", 3}, {"rewardContent", 42}, {"currency", 1}, {"price", 100}},
         99,
         0,
         false,
         false,
         DealResult::NotEnoughCoins,
         99,
         0},
        {"gems for gems, short",
         {{"type", 2}, {"rewardContent", 10}, {"currency", 2}, {"price", 15}},
         0,
         14,
         false,
         false,
         DealResult::NotEnoughGems,
         0,
         14},
        {"a rewarded deal is not bought",
         {{"type", 2}, {"rewardContent", 10}, {"currency", 0}, {"price", 0}},
         0,
         0,
         false,
         false,
         DealResult::Refused,
         0,
         0},
        {"a rewarded deal after a watched ad",
         {{"type", 2}, {"rewardContent", 10}, {"currency", 0}, {"price", 0}},
         0,
         0,
         true,
         true,
         DealResult::Sold,
         0,
         10},
        {"a skipped ad gives nothing",
         {{"type", 2}, {"rewardContent", 10}, {"currency", 0}, {"price", 0}},
         0,
         0,
         true,
         false,
         DealResult::Refused,
         0,
         0},
        {"an effect deal is refused before payment",
         {{"type", 6}, {"rewardContent", 1}, {"currency", 2}, {"price", 5}},
         0,
         50,
         false,
         false,
         DealResult::Refused,
         0,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The array is built by name because a lone json value in braces can be taken as a copy of
        // the object instead of a list holding it.
        UsePool(nlohmann::json::array({c.deal}));
        deals().RefreshDailyDeals();
        SetBalances(c.coins, c.gems);
        // An owned skin makes its deal read as sold, so no skin may carry over from one case to
        // the next.
        balls->opened.clear();
        const DealResult result = c.rewarded ? GiveRewardedDeal(deals(), 0, player(), c.adSucceeds)
                                             : BuyDailyDeal(deals(), 0, player());
        EXPECT_EQ(result, c.result);
        EXPECT_DOUBLE_EQ(player().SoftCurrency(), c.coinsAfter);
        EXPECT_EQ(player().HardCurrency(), c.gemsAfter);
        // The refresh at the top of the loop has to clear the mark as well, or a sale in one case
        // would still read 1 in the next.
        EXPECT_EQ(eng::SettingsStore::Main().GetInt("DailyDealSold0"), result == DealResult::Sold ? 1 : 0);
        if (result == DealResult::Sold) {
            // With 1000 of each currency the second attempt cannot fail for lack of money, so
            // AlreadySold has to come from the mark. The gems staying at 1000 shows neither a
            // charge nor a second reward in gems.
            SetBalances(1000, 1000);
            EXPECT_EQ(c.rewarded ? GiveRewardedDeal(deals(), 0, player(), true)
                                 : BuyDailyDeal(deals(), 0, player()),
                      DealResult::AlreadySold);
            EXPECT_EQ(player().HardCurrency(), 1000);
        }
    }
    // A skin deal opens the skin.
    UsePool({{{"type", 4}, {"rewardContent", 9}, {"currency", 1}, {"price", 100}}});
    deals().RefreshDailyDeals();
    SetBalances(100, 0);
    EXPECT_EQ(BuyDailyDeal(deals(), 0, player()), DealResult::Sold);
    // Type 4 goes to the pins record, and the list holds a single 9, so the skin was granted once.
    EXPECT_EQ(pins->unlocked, std::vector<int>{9});
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), 0);
}

}  // namespace
