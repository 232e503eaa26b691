// Applying prizes: what each kind changes, how random and malformed prizes
// are resolved or refused, the unlock rules and the rotation of timed offers.
#include "EconomyTestRig.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/SaveDataContainer.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/TemporaryOfferSaveData.h"

#include <optional>

namespace {

using Game::Analytics::SoftIncomeType;
using Game::Offers::OfferRewardType;
using Game::Offers::OfferUtility;
using Game::Offers::RewardData;
using Game::Offers::UnlockData;
using Game::Offers::UnlockKeyType;
using Kind = OfferRewardType;

// Feeds prizes, unlock rules and offer lists to the static methods of OfferUtility and checks what
// reached the player and the recording fakes for balls, pins, effects and plants. Applying a prize
// changes those records, while verifying only produces a resolved list. The unlock rules also
// decide which timed offer can come next. The player and the fakes keep their state from one table
// row to the next, so the loops clear the lists, compare balances by difference or start from
// fresh save data.
class OfferUtilityTest : public pbtest::EconomyTestRig {};

// What a prize changed, as the fakes and the profile saw it.
struct Outcome {
    // Each member has a default, so a table row names only what it changes. A bare {} means that
    // nothing was given and nothing was logged.
    double coins = 0;
    int gems = 0;
    std::vector<int> opened{};
    std::vector<int> unlocked{};
    std::vector<std::pair<int, int>> effects{};
    std::vector<int> gameplayPlants{};
    std::vector<int> boosterPlants{};
    bool error = false;
};

TEST_F(OfferUtilityTest, EachKindOfPrizeChangesItsOwnRecordOnce)
{
    struct Case {
        RewardData reward;
        Outcome expected;
    };
    // These are the answers of the fakes when a prize asks for a random item with a negative
    // number: ball "-1" opens 11, pin "-1" unlocks 6 and effect "-1,60" adds effect 2.
    balls->randomUnopened = 11;
    pins->randomUnopened = 6;
    effects->random = 2;
    // Text that does not read as a number counts as 0 and is not logged: "lots" gives no coins,
    // "2.5" gives no gems because gems are whole, and ball "x" opens ball 0. A negative amount of
    // currency or plants is refused with an error, while for skins and effects a negative number
    // means random. An effect is written as number and minutes: "3" takes the default 30, "3,abc"
    // gets 0 minutes, and negative minutes or the unknown effect 7 are errors.
    const std::vector<Case> cases = {
        {{Kind::Coins, "1000"}, {.coins = 1000}},
        {{Kind::Coins, " 12.5 "}, {.coins = 12.5}},
        {{Kind::Coins, "lots"}, {}},
        {{Kind::Coins, "-500"}, {.error = true}},
        {{Kind::Hard, "25"}, {.gems = 25}},
        {{Kind::Hard, "2.5"}, {}},
        {{Kind::Hard, "-3"}, {.error = true}},
        {{Kind::GameplayPlants, "2"}, {.gameplayPlants = {2}}},
        {{Kind::GameplayPlants, "two"}, {.gameplayPlants = {0}}},
        {{Kind::GameplayPlants, "-1"}, {.error = true}},
        {{Kind::BoosterPlants, "3"}, {.boosterPlants = {3}}},
        {{Kind::Ball, "4"}, {.opened = {4}}},
        {{Kind::Ball, "-1"}, {.opened = {11}}},
        {{Kind::Ball, "x"}, {.opened = {0}}},
        {{Kind::Pin, "9"}, {.unlocked = {9}}},
        {{Kind::Pin, "-1"}, {.unlocked = {6}}},
        {{Kind::BallEffect, "3"}, {.effects = {{3, 30}}}},
        {{Kind::BallEffect, "3,abc"}, {.effects = {{3, 0}}}},
        {{Kind::BallEffect, "-1,60"}, {.effects = {{2, 60}}}},
        {{Kind::BallEffect, "7,30"}, {.error = true}},
        {{Kind::BallEffect, "1,-5"}, {.error = true}},
        {{static_cast<Kind>(9), "1"}, {.error = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.reward.Key)) + " " + c.reward.Value);
        // The player is not reset between rows, so balances are compared as differences from here.
        const double coins = player().SoftCurrency();
        const int gems = player().HardCurrency();
        // The fakes append to their lists; without clearing, a row would also see the results of
        // the rows before it.
        balls->opened.clear();
        pins->unlocked.clear();
        effects->added.clear();
        plants->gameplay.clear();
        plants->boosters.clear();
        errors.clear();

        OfferUtility::ApplyReward(c.reward, "GemPack2", SoftIncomeType::INCOME_OFFER);

        EXPECT_DOUBLE_EQ(player().SoftCurrency() - coins, c.expected.coins);
        EXPECT_EQ(player().HardCurrency() - gems, c.expected.gems);
        EXPECT_EQ(balls->opened, c.expected.opened);
        EXPECT_EQ(pins->unlocked, c.expected.unlocked);
        EXPECT_EQ(effects->added, c.expected.effects);
        EXPECT_EQ(plants->gameplay, c.expected.gameplayPlants);
        EXPECT_EQ(plants->boosters, c.expected.boosterPlants);
        EXPECT_EQ(!errors.empty(), c.expected.error);
    }
    // Errors are cleared at the start of a row, so what remains here comes from the last row
    // alone, the one with the unknown key 9.
    EXPECT_EQ(errors, std::vector<std::string>{"Not known reward key: 9"});
}

TEST_F(OfferUtilityTest, CurrenciesAreTrackedWithTheCallersSourceAndIncomeType)
{
    const std::vector<RewardData> rewards = {
        {Kind::Coins, "300"}, {Kind::Hard, "40"}, {Kind::Hard, "none"}, {Kind::Coins, "5"}};
    // Prizes are applied one by one in list order, and a prize that does not read does not stop
    // those after it: the 5 coins still arrive.
    OfferUtility::ApplyRewards(rewards, "NoAdsWithRewards", SoftIncomeType::NO_ADS);
    using Soft = std::pair<double, SoftIncomeType>;
    EXPECT_EQ(softIncome,
              (std::vector<Soft>{{300.0, SoftIncomeType::NO_ADS}, {5.0, SoftIncomeType::NO_ADS}}));
    using Hard = std::pair<int, std::string>;
    // A gem prize that does not read still tracks its 0 gems.
    EXPECT_EQ(hardIncome, (std::vector<Hard>{{40, "NoAdsWithRewards"}, {0, "NoAdsWithRewards"}}));

    // An empty list tracks nothing, so the two coin entries from before remain the only ones.
    OfferUtility::ApplyRewards({}, "x", SoftIncomeType::NO_ADS);
    EXPECT_EQ(softIncome.size(), 2u);
}

TEST_F(OfferUtilityTest, EffectMinutesDefaultToTheConfiguredDuration)
{
    // Replaces the 30 minutes that the other tests see as the default.
    UseConfig({{"ballEffectConfig", {{"durationMinutes", 45}}}});
    OfferUtility::ApplyReward({Kind::BallEffect, "1"}, "", SoftIncomeType::INCOME_OFFER);
    EXPECT_EQ(effects->added, (std::vector<std::pair<int, int>>{{1, 45}}));
    // Verifying writes the default minutes into the value, "0" becoming "0,45". Applying the
    // verified prize later no longer depends on the configured duration.
    const auto verified = OfferUtility::VerifyRewards(std::vector<RewardData>{{Kind::BallEffect, "0"}});
    EXPECT_EQ(verified, (std::vector<RewardData>{{Kind::BallEffect, "0,45"}}));
}

TEST_F(OfferUtilityTest, RandomSkinsWithNothingLeftToOpenGiveNothing)
{
    // -1 is how these fakes say that nothing is left to open.
    balls->randomUnopened = -1;
    pins->randomUnopened = -1;
    // The pin uses "-2" to show that any negative number asks for a random skin, not just -1.
    OfferUtility::ApplyRewards(std::vector<RewardData>{{Kind::Ball, "-1"}, {Kind::Pin, "-2"}}, "",
                               SoftIncomeType::INCOME_OFFER);
    EXPECT_TRUE(balls->opened.empty());
    EXPECT_TRUE(pins->unlocked.empty());
    // Owning everything is a normal state for a player, so it is not logged as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(OfferUtilityTest, VerifiedPrizesAreConcreteAndDropWhatCannotBeGiven)
{
    struct Case {
        const char* name;
        int nextBallByReward;
        int randomPin;
        std::vector<RewardData> input;
        std::vector<RewardData> expected;
    };
    // Effect "-1,60" becomes "1,60" through this value.
    effects->random = 1;
    const std::vector<Case> cases = {
        {"random ball is the designated next one", 14, -1, {{Kind::Ball, "-1"}}, {{Kind::Ball, "14"}}},
        {"no designated ball drops it", 0, -1, {{Kind::Ball, "-1"}}, {}},
        {"random pin", 0, 8, {{Kind::Pin, "-1"}}, {{Kind::Pin, "8"}}},
        {"no pin left drops it", 0, -1, {{Kind::Pin, "-1"}, {Kind::Coins, "10"}}, {{Kind::Coins, "10"}}},
        {"concrete skins stay",
         0,
         -1,
         {{Kind::Ball, "3"}, {Kind::Pin, "0"}},
         {{Kind::Ball, "3"}, {Kind::Pin, "0"}}},
        {"effects carry their minutes",
         0,
         -1,
         {{Kind::BallEffect, "3"}, {Kind::BallEffect, "-1,60"}, {Kind::BallEffect, "2,x"}},
         {{Kind::BallEffect, "3,30"}, {Kind::BallEffect, "1,60"}, {Kind::BallEffect, "2,0"}}},
        {"an unknown effect is dropped",
         0,
         -1,
         {{Kind::BallEffect, "7,30"}, {Kind::Hard, "5"}},
         {{Kind::Hard, "5"}}},
        {"other kinds unchanged, in order",
         0,
         -1,
         {{Kind::GameplayPlants, "2"}, {Kind::Coins, "abc"}, {static_cast<Kind>(12), "1"}},
         {{Kind::GameplayPlants, "2"}, {Kind::Coins, "abc"}, {static_cast<Kind>(12), "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Verifying takes a random ball from the designated next one, where 0 means there is none;
        // applying takes it from randomUnopened, where -1 means there is none. Pins use
        // randomUnopened in both cases. Mixing up the two markers would turn "nothing left" into a
        // real skin number.
        balls->nextByReward = c.nextBallByReward;
        pins->randomUnopened = c.randomPin;
        // Compared again after the call: the resolved prizes come back as a new list and the
        // caller's list stays as it was.
        const auto input = c.input;
        EXPECT_EQ(OfferUtility::VerifyRewards(c.input), c.expected);
        EXPECT_EQ(c.input, input);
    }
}

class OfferUtilityWithoutSkinsTest : public pbtest::EconomyTestRig {
protected:
    // With false the rig leaves ball, pin, effect and plant prizes without a record that can take
    // them.
    OfferUtilityWithoutSkinsTest() : EconomyTestRig(false) {}
};

TEST_F(OfferUtilityWithoutSkinsTest, PrizesForRecordsThatCannotTakeThemAreLoggedAndSkipped)
{
    const double coins = player().SoftCurrency();
    OfferUtility::ApplyRewards(std::vector<RewardData>{{Kind::Ball, "2"},
                                                       {Kind::Pin, "-1"},
                                                       {Kind::BallEffect, "1"},
                                                       {Kind::GameplayPlants, "1"},
                                                       {Kind::BoosterPlants, "1"},
                                                       {Kind::Coins, "50"}},
                               "", SoftIncomeType::INCOME_OFFER);
    // One error for each of the five prizes before the coins. The coins come last in the list, so
    // their arrival shows that a refused prize does not end the run.
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_DOUBLE_EQ(player().SoftCurrency() - coins, 50.0);
    // With no record to pick from, neither random prize can be made concrete, so both are dropped.
    EXPECT_EQ(
        OfferUtility::VerifyRewards(std::vector<RewardData>{{Kind::Ball, "-1"}, {Kind::BallEffect, "-1"}}),
        std::vector<RewardData>{});
}

TEST_F(OfferUtilityTest, UnlockRules)
{
    // history is a reference into this container, so the container has to live as long as the
    // checks below.
    Core::Save::SaveDataContainer container;
    auto& history = container.GetData<Game::Data::InnappHistoryData>();
    struct Case {
        UnlockData rule;
        bool beforePurchase;
        bool afterPurchase;
    };
    // A level rule passes from its own level on: at level 20, "20" passes and "21" does not. A
    // level that does not read as a number passes. The payer rule asks for a purchase only when
    // its text is exactly "true"; "True" passes for everyone. A product rule needs that very
    // product, so buying GemPack1 does not open GemPack2. The merge level and unknown keys do not
    // block.
    const std::vector<Case> cases = {
        {{UnlockKeyType::Level, "20"}, true, true},
        {{UnlockKeyType::Level, "21"}, false, false},
        {{UnlockKeyType::Level, "x"}, true, true},
        {{UnlockKeyType::Payer, "true"}, false, true},
        {{UnlockKeyType::Payer, "True"}, true, true},
        {{UnlockKeyType::InappID, "GemPack1"}, false, true},
        {{UnlockKeyType::InappID, "GemPack2"}, false, false},
        {{UnlockKeyType::InappID, ""}, true, true},
        {{UnlockKeyType::MergeLevel, "99"}, true, true},
        {{static_cast<UnlockKeyType>(8), "99"}, true, true},
    };
    player().SetUserLevel(20);
    // The order matters: a saved purchase stays in the history, so the state before buying has to
    // be checked first.
    for (bool purchased : {false, true}) {
        if (purchased) {
            history.SavePurchase("GemPack1");
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.rule.Key)) + " " + c.rule.Value);
            EXPECT_EQ(OfferUtility::UnlockRuleCheck(c.rule, history),
                      purchased ? c.afterPurchase : c.beforePurchase);
        }
    }
    player().SetUserLevel(19);
    EXPECT_FALSE(OfferUtility::UnlockRuleCheck({UnlockKeyType::Level, "20"}, history));
    // Every rule must pass; none passes.
    EXPECT_TRUE(OfferUtility::UnlockOfferCheck({}, history));
    // At level 19 the first rule passes, but GemPack2 was never bought, and that one failure
    // blocks the offer.
    const std::vector<UnlockData> mixed = {{UnlockKeyType::Level, "5"}, {UnlockKeyType::InappID, "GemPack2"}};
    EXPECT_FALSE(OfferUtility::UnlockOfferCheck(mixed, history));
}

TEST_F(OfferUtilityTest, TheRotationMovesOnInPriorityOrderPastBoughtAndLockedOffers)
{
    // By falling priority the order is B (9), D (7), then A and C, which share 5 and keep their
    // order in the config.
    UseConfig({{"temporaryOffers",
                {{"IsEnabled", true},
                 {"offerConfigs",
                  {{{"ProductId", "A"}, {"Priority", 5}, {"Duration", 24}},
                   {{"ProductId", "B"}, {"Priority", 9}, {"Duration", 12.5}},
                   {{"ProductId", "C"}, {"Priority", 5}},
                   {{"ProductId", "D"},
                    {"Priority", 7},
                    {"UnlockRules", {{{"Key", 0}, {"Value", "50"}}}},
                    {"Rewards", {{{"Key", 1}, {"Value", "100"}}}}}}}}}});
    Core::Save::SaveDataContainer container;
    auto& save = container.GetData<Game::Offers::TemporaryOfferSaveData>();
    const auto& history = container.GetData<Game::Data::InnappHistoryData>();
    const auto config = Game::Offers::TemporaryOfferConfig::FromCurrentConfig();
    ASSERT_TRUE(config.has_value());
    struct Case {
        const char* active;
        std::vector<const char*> bought;
        std::optional<std::string> next;
    };
    // D (priority 7) is locked below level 50.
    const std::vector<Case> cases = {
        {"", {}, "B"},
        {"B", {}, "A"},
        {"A", {}, "C"},
        {"C", {}, "B"},
        {"B", {"A"}, "C"},
        {"B", {"A", "C"}, "B"},
        {"B", {"A", "B", "C"}, std::nullopt},
        {"gone", {"B"}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("active ") + c.active + ", bought " + std::to_string(c.bought.size()));
        // Saved offers would be loaded into a new container, so the stored copy is deleted first;
        // otherwise purchases from an earlier row would count in this one.
        eng::SettingsStore::Main().DeleteKey("TemporaryOfferSaveDataSavedData");
        Core::Save::SaveDataContainer fresh;
        auto& state = fresh.GetData<Game::Offers::TemporaryOfferSaveData>();
        state.SetActiveOffer(c.active);
        for (const char* id : c.bought) {
            state.AddPurchase(id);
        }
        // The search starts after the active offer and wraps round. From B it skips the locked D
        // and gives A; from C it returns to B. With A and C bought, B follows itself, and with all
        // three bought there is nothing to give. An active offer missing from the config starts
        // the search at the top, so "gone" with B bought gives A.
        const auto next = OfferUtility::GetNextAvailableOffer(*config, state, history);
        EXPECT_EQ(next ? std::optional<std::string>(next->ProductId) : std::nullopt, c.next);
    }
    // D needs level 50 and now takes its place by priority: after B (9) comes D (7), ahead of A
    // (5).
    player().SetUserLevel(50);
    save.SetActiveOffer("B");
    EXPECT_EQ(OfferUtility::GetNextAvailableOffer(*config, save, history)->ProductId, "D");

    // Settings are looked up by product id in the current config. The match is case-sensitive, so
    // "b" below finds nothing.
    const auto d = OfferUtility::GetOfferSettings("D");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->Rewards, (std::vector<RewardData>{{Kind::Hard, "100"}}));
    EXPECT_FLOAT_EQ(OfferUtility::GetOfferSettings("B")->Duration, 12.5f);
    EXPECT_FALSE(OfferUtility::GetOfferSettings("b").has_value());
}

TEST_F(OfferUtilityTest, AMissingOrMalformedOfferSectionTurnsTheRotationOffEntryByEntry)
{
    // No offer section has been configured yet, so each way into the rotation answers with an
    // empty result.
    EXPECT_FALSE(Game::Offers::TemporaryOfferConfig::FromCurrentConfig().has_value());
    EXPECT_FALSE(OfferUtility::GetOfferSettings("A").has_value());
    EXPECT_FALSE(OfferUtility::GetNextAvailableOffer().has_value());

    UseConfig({{"temporaryOffers",
                {{"IsEnabled", true},
                 {"offerConfigs",
                  {{{"Priority", 5}},
                   {{"ProductId", 12}},
                   {{"ProductId", "Late"}, {"Duration", "long"}},
                   {{"ProductId", "Ok"},
                    {"Rewards", {{{"Key", 0}, {"Value", 250}}, {{"Key", "Coins"}, {"Value", "1"}}, 5}},
                    {"UnlockRules", {{{"Key", 2}}}}}}}}}});
    const auto config = Game::Offers::TemporaryOfferConfig::FromCurrentConfig();
    ASSERT_TRUE(config.has_value());
    // A missing ProductId, a numeric one and a Duration given as text each cost the whole offer,
    // which leaves one of four.
    ASSERT_EQ(config->offerConfigs.size(), 1u);
    EXPECT_EQ(config->offerConfigs[0].ProductId, "Ok");
    // Faulty entries inside an offer are dropped singly and the offer stays. A numeric Value is
    // accepted and kept as text, 250 becoming "250".
    EXPECT_EQ(config->offerConfigs[0].Rewards, (std::vector<RewardData>{{Kind::Coins, "250"}}));
    EXPECT_TRUE(config->offerConfigs[0].UnlockRules.empty());
    // Three dropped offers, two dropped rewards (the key given as text and the bare 5) and one
    // rule without a Value make six.
    EXPECT_EQ(errors.size(), 6u);

    // A section that is a list and not an object gives no config at all.
    UseConfig({{"temporaryOffers", {1, 2}}});
    EXPECT_FALSE(Game::Offers::TemporaryOfferConfig::FromCurrentConfig().has_value());
}

}  // namespace
