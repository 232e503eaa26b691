// No-ads: the flag and its two grants, and the timed offer with two prizes.
#include "EconomyTestRig.h"

#include "game/economy/NoAdsData.h"

#include "eng/core/Clock.h"
#include "eng/core/Random.h"

#include <chrono>
#include <set>

namespace {

using Game::Data::NoAdsData;
using Game::Data::NoAdsWithRewardsData;
using Game::Offers::OfferRewardType;
using Game::Offers::RewardData;

// Drives the no-ads record and the two-prize offer with a manual clock, a seeded random generator
// and a small config, so each expected time and draw can be repeated. The fixture puts all three
// in place before a test body fetches the records from the data module. Grants go through the free
// functions in Game::Offers, and their effect is read back from the settings store, the player and
// the offer. The current clock is global, so the fixture installs its own and removes it at the
// end.
class NoAdsTest : public pbtest::EconomyTestRig {
protected:
    NoAdsTest()
    {
        clock.Set(eng::FromUnixSeconds(1932624000));
        eng::Clock::SetCurrent(&clock);
        eng::Random::InitState(5);
        // The three amounts differ because the draw test tells prizes apart by Value alone, and
        // two of them share a Key.
        UseConfig({{"noAdsOfferConfig",
                    {{"offerProductId", "NoAds"},
                     {"offerWithRewardsProductId", "NoAdsWithRewards"},
                     {"offerWithRewardsFromLevel", 1},
                     {"rewards",
                      {{{"Key", 0}, {"Value", "500"}},
                       {{"Key", 1}, {"Value", "30"}},
                       {{"Key", 0}, {"Value", "2000"}}}}}}});
    }
    // The global clock points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    ~NoAdsTest() override { eng::Clock::SetCurrent(nullptr); }

    NoAdsData& noAds() { return *Core::Modules::DataModule()->GetAs<NoAdsData>(Record::NoAdsData); }
    NoAdsWithRewardsData& offer()
    {
        return *Core::Modules::DataModule()->GetAs<NoAdsWithRewardsData>(Record::NoAdsWithRewardsData);
    }

    eng::ManualClock clock;
};

TEST_F(NoAdsTest, TheFlagIsGrantedOnceAndReadByTheAdsGate)
{
    EXPECT_FALSE(Game::Offers::NoAdsOwned());
    // The default of -1 tells a stored 0 from a missing key: reading 0 means the flag has been
    // written although nothing is owned yet.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NoAdsPurchased", -1), 0);
    int changes = 0;
    noAds().changed.Subscribe([&](bool) { ++changes; });
    EXPECT_TRUE(Game::Offers::GrantNoAds());
    // A repeated grant still reports success, but it must not raise changed again; the count of 1
    // below covers both calls.
    EXPECT_TRUE(Game::Offers::GrantNoAds());
    EXPECT_TRUE(Game::Offers::NoAdsOwned());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NoAdsPurchased"), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(offer().IsOfferActive()) << "owned: no offer";
}

TEST_F(NoAdsTest, TheOfferIsOpenForItsHoursThenPausesThenComesBackWithANewDraw)
{
    EXPECT_TRUE(offer().IsOfferActive());
    EXPECT_EQ(offer().GetOfferTimeLeft(), std::chrono::hours(24));
    // At 30 h the 24 h window is over. At 30 + 42 = 72 h the offer is open again, with a full 24 h
    // and not the rest of an older window.
    clock.Advance(std::chrono::hours(30));
    EXPECT_FALSE(offer().IsOfferActive());
    clock.Advance(std::chrono::hours(42));
    EXPECT_TRUE(offer().IsOfferActive());
    EXPECT_EQ(offer().GetOfferTimeLeft(), std::chrono::hours(24));

    // Two different prizes, every ordered pair possible.
    std::set<std::pair<std::string, std::string>> pairs;
    for (int seed = 0; seed < 60; ++seed) {
        eng::Random::InitState(seed);
        offer().Reoffer();
        const auto prizes = offer().GetRewardsForOffer();
        ASSERT_EQ(prizes.size(), 2u);
        EXPECT_NE(prizes[0], prizes[1]);
        pairs.insert({prizes[0].Value, prizes[1].Value});
    }
    // Three prizes give 3 x 2 = 6 ordered pairs. The 60 seeds are fixed, so the same pairs turn up
    // on each run.
    EXPECT_EQ(pairs.size(), 6u);
}

TEST_F(NoAdsTest, BuyingTheOfferGrantsNoAdsAndTheTwoShownPrizesOnlyOnce)
{
    ASSERT_TRUE(offer().IsOfferActive());
    const auto shown = offer().GetRewardsForOffer();
    double coins = 0;
    int gems = 0;
    // The sums are kept per currency because a draw may hold two coin prizes, for example 500 +
    // 2000 = 2500 coins and 0 gems. The else branch relies on the config having only coin and gem
    // prizes.
    for (const auto& prize : shown) {
        if (prize.Key == OfferRewardType::Coins) {
            coins += std::stod(prize.Value);
        } else {
            gems += std::stoi(prize.Value);
        }
    }
    const double coinsBefore = player().SoftCurrency();
    const int gemsBefore = player().HardCurrency();
    EXPECT_TRUE(Game::Offers::GrantNoAdsWithRewards());
    EXPECT_TRUE(Game::Offers::NoAdsOwned());
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coinsBefore + coins);
    EXPECT_EQ(player().HardCurrency(), gemsBefore + gems);
    for (const auto& [amount, source] : hardIncome) {
        EXPECT_EQ(source, "NoAdsWithRewards");
    }
    EXPECT_TRUE(Game::Offers::GrantNoAdsWithRewards());
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), coinsBefore + coins) << "owned: nothing more";
}

TEST_F(NoAdsTest, AStoredDrawThatNoLongerFitsThePoolClosesTheOfferInsteadOfReadingPastIt)
{
    // These are zero-based positions in the prize list: 2 and 1 both fit while the list has three
    // entries.
    eng::SettingsStore::Main().SetInt("NoadsRew1", 2);
    eng::SettingsStore::Main().SetInt("NoadsRew2", 1);
    ASSERT_TRUE(offer().IsOfferActive());
    offer().Reoffer();
    UseConfig({{"noAdsOfferConfig",
                {{"offerWithRewardsProductId", "NoAdsWithRewards"},
                 {"offerWithRewardsFromLevel", 1},
                 {"rewards", {{{"Key", 0}, {"Value", "500"}}, {{"Key", 1}, {"Value", "30"}}}}}}});
    // Written after Reoffer, which draws anew, and before the new record is created. The list now
    // has two prizes at 0 and 1, so position 2 is one past its end.
    eng::SettingsStore::Main().SetInt("NoadsRew1", 2);
    NoAdsWithRewardsData fresh;
    EXPECT_TRUE(fresh.GetRewardsForOffer().empty());
    EXPECT_FALSE(fresh.IsOfferActive());

    UseConfig({{"noAdsOfferConfig",
                {{"offerWithRewardsProductId", "NoAdsWithRewards"},
                 {"offerWithRewardsFromLevel", 1},
                 {"rewards", {{{"Key", 0}, {"Value", "500"}}}}}}});
    // 100 h is beyond both the open window and the pause seen in the timing test, so only the
    // short prize list can keep the offer closed.
    clock.Advance(std::chrono::hours(100));
    EXPECT_FALSE(fresh.IsOfferActive()) << "one prize cannot make two";
}

}  // namespace
