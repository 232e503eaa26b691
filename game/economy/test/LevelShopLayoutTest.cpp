// The level shop in the gameplay scene's menu, driven through the pointer
// path as a player would: which deals an opening shows, what a press on a
// card takes and gives, the close control growing in, and the rewarded
// cards that give only for a watched advertisement.
#include "EconomyTestRig.h"

#include "game/economy/LevelShopData.h"
#include "game/economy/LevelShopLayout.h"

#include "game/core/IRewardedAdsGate.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/LocalizedText.h"
#include "game/core/RewardedAdsGate.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "eng/app/Engine.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Offers::CurrencyType;
using Game::Offers::HardCurrencyShopDailyDealConfig;
using Game::Offers::HardCurrencyShopDailyDealType;
using Game::Offers::LevelShopLayout;
using Game::Offers::LevelShopRules;
using Game::Offers::ShopItemType;

// Holds the whole path with the menu root, since the Click and TextOf of this fixture add nothing
// in front.
constexpr const char* kWindow = "MainMenu/LevelShopLayout/Window/";

// An advertisement network whose answer the test gives.
struct FakeAds : Core::Ads::IRewardedAdsGate {
    // A test clears the flag to play a network that has no advertisement to show.
    bool IsRewardedAdReady() const override { return ready; }
    // Notes the placement and keeps the callback. Nothing completes until the test calls Answer,
    // which leaves room to press again while an advertisement is running.
    void ShowRewardedAd(std::string_view placement, std::function<void(bool)> onComplete) override
    {
        placements.emplace_back(placement);
        pending = std::move(onComplete);
    }
    // An advertisement must be pending, because calling an empty std::function throws. The
    // callback is moved out before it runs, so one that asks for another advertisement can store a
    // new callback without losing it.
    void Answer(bool success)
    {
        auto done = std::move(pending);
        pending = nullptr;
        done(success);
    }
    bool ready = true;
    std::vector<std::string> placements;
    std::function<void(bool)> pending;
};

// The numbers are the enum values as the config stores them. As used here, type 1 is a coin pack,
// 2 gems, 3 a ball, 4 a pin and 6 an effect; currency 0 is an advertisement, 1 coins and 2 gems.
// Deal(3, 3, 1, 500) is therefore ball 3 for 500 coins.
nlohmann::json Deal(int type, int content, int currency, int price)
{
    return {{"type", type}, {"rewardContent", content}, {"currency", currency}, {"price", price}};
}

// Two scripted groups (a gem card for an advertisement, a coin pack for gems,
// ball 3 for coins; an effect, pin 2, coins for coins) and a pool of two kinds.
nlohmann::json ShopSection()
{
    // The script is one flat list cut into threes: records 1 to 3 make the first opening and 4 to
    // 6 the second.
    return {{"firstItems",
             {Deal(2, 5, 0, 0), Deal(1, 150, 2, 8), Deal(3, 3, 1, 500), Deal(6, 1, 0, 0), Deal(4, 2, 1, 400),
              Deal(1, 300, 1, 250)}},
            {"itemsPool", {Deal(1, 200, 0, 0), Deal(4, 7, 1, 600)}}};
}

// Fixture for tests of the level shop, with the advertisement network replaced by one that waits
// for the test's answer. Tests of the rules alone use only its config and player; the others call
// Open, which builds the menu on first use.
class LevelShopLayoutTest : public pbtest::EconomyTestRig {
protected:
    LevelShopLayoutTest()
    {
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        // A fixed seed makes the draws from the pool the same in every run.
        eng::Random::InitState(7);
        // Applied before any screen is built, since Open builds them later from this config.
        UseConfig({{"levelShop", ShopSection()}, {"levelShopFirstLevels", "1"}});
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        Core::Ads::RewardedAdsGate::SetGate(&ads);
        // Counts how often the level shop is told to close, whichever way that comes about. Events
        // for other layouts and for openings are ignored.
        m_layouts = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if (name == LevelShopLayout::kLayoutName && !active) {
                ++closed;
            }
        });
        player().SetUserLevel(3);
        // The real texts are loaded because the tests compare labels such as "No, thanks" as the
        // player reads them. A file that is missing or does not parse throws here and fails the
        // test.
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // Static because the localization is given a pointer to it, which must stay valid after
        // the constructor returns.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        // If the array does not read, value_or leaves the list as it was.
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    ~LevelShopLayoutTest() override
    {
        // The callback holds this fixture, so it is removed before anything else is torn down.
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        // Empty in the tests that check only the rules.
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Game::MainMenu::GameplayScreenMakers::Current() = {};
        Game::GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        // The gate is a member of this fixture, so the global pointer to it is cleared before the
        // member is destroyed.
        Core::Ads::RewardedAdsGate::SetGate(nullptr);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Core::I18n::Localization::Reset();
    }
    // Builds the menu on the first call and reuses it afterwards, so a second call is a second
    // opening of the same shop and takes the next scripted group. The result is null if the layout
    // is missing or has another type.
    LevelShopLayout* Open()
    {
        if (!module) {
            Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
            module = std::make_unique<Game::MainMenu::MainMenuModule>();
            module->ModuleInit();
        }
        LayoutEvents::SendSetLayoutActiveEvent(LevelShopLayout::kLayoutName, true);
        // After this second the shop is in place, but its close control is still too small to
        // press.
        Seconds(1.0);
        return dynamic_cast<LevelShopLayout*>(module->GetLayout(LevelShopLayout::kLayoutName));
    }
    // An ASSERT inside a helper leaves only the helper, so after a failure here the test itself
    // goes on.
    void CloseShop()
    {
        // Together with the second spent in Open this is 3.5 s, past the 2.5 s the close control
        // takes to appear.
        Seconds(2.5);
        ASSERT_TRUE(Click(std::string(kWindow) + "CloseControl"));
        Seconds(1.0);
    }
    // The cast drops any part of a frame: 2.5 s give 75 frames, while 0.05 s would give one and
    // not one and a half.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    // Takes the full path. False means that the element was not found or that the press was not
    // taken.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // Cards count from 0 and the result ends in a slash, so a child's name can be added directly.
    static std::string Card(int i) { return std::string(kWindow) + "Cards/Item" + std::to_string(i) + "/"; }
    // Fetches the record anew on each call and dereferences it unchecked, so the data module must
    // already hold it.
    Game::Skins::LevelShopData& ShopData()
    {
        return *Core::Modules::DataModule()->GetAs<Game::Skins::LevelShopData>(Record::LevelShopData);
    }

    FakeAds ads;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    // Built from the feed, which therefore has to be declared above it.
    eng::PointerSystem pointers{eng::World::Main(), feed};
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
    int closed = 0;

private:
    std::uint64_t m_layouts = 0;
};

// Calls the rules directly without any screen. The number passed in is the opening's count,
// starting at 1.
TEST_F(LevelShopLayoutTest, EachOpeningTakesTheNextScriptedGroupThenDrawsFromThePool)
{
    const auto section = ShopSection();
    using T = HardCurrencyShopDailyDealType;
    // Keeps only the kinds, so the first checks compare which cards come up and in what order, not
    // their prices.
    const auto types = [&section](int showQueue) {
        std::vector<T> out;
        for (const auto& deal : LevelShopRules::GetItemsForShop(section, showQueue)) {
            out.push_back(deal.type);
        }
        return out;
    };
    EXPECT_EQ(types(1), (std::vector<T>{T::HardPack, T::SoftPack, T::BallSkin}));
    EXPECT_EQ(types(2), (std::vector<T>{T::BallEffect, T::PinSkin, T::SoftPack}));
    // Past the script: a draw from the pool, one card per kind.
    auto third = types(3);
    // The order of a draw is random, so it is sorted by enum value before the comparison, which
    // puts the coin pack ahead of the pin.
    std::sort(third.begin(), third.end());
    // The pool holds two kinds and a kind is drawn once, so there are two cards here and not
    // three.
    EXPECT_EQ(third, (std::vector<T>{T::SoftPack, T::PinSkin}));

    // An owned ball drops out of its group; the pool fills in a kind not on a card.
    balls->opened.push_back(3);
    const auto withOwned = LevelShopRules::GetItemsForShop(section, 1);
    ASSERT_EQ(withOwned.size(), 3u);
    EXPECT_EQ(withOwned[0].type, T::HardPack);
    EXPECT_EQ(withOwned[1].type, T::SoftPack);
    // With ball 3 gone, the group keeps gems and coins. The pool's coin pack repeats a kind
    // already on a card, which leaves pin 7 for 600 coins to fill the third place.
    EXPECT_EQ(withOwned[2], (HardCurrencyShopDailyDealConfig{T::PinSkin, 7, CurrencyType::soft, 600}));

    // Without a script every opening is a pool draw; a record that does not read is left out.
    const nlohmann::json poolOnly = {{"itemsPool", {Deal(2, 5, 0, 0), Deal(9, 1, 0, 0), "x"}}};
    const auto drawn = LevelShopRules::GetItemsForShop(poolOnly, 1);
    // Of three records one remains: type 9 is not a known kind and the string is not a record at
    // all.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].type, T::HardPack);
}

TEST_F(LevelShopLayoutTest, CardsShowWhatTheDealGivesAndThePlacementOfItsKind)
{
    using T = HardCurrencyShopDailyDealType;
    struct Case {
        HardCurrencyShopDailyDealConfig deal;
        ShopItemType item;
        const char* claimPlacement;
    };
    // One case for each kind, with all three currencies among them. The ball and the flower are
    // different items that share one placement.
    const Case cases[] = {
        {{T::SoftPack, 150, CurrencyType::reward, 0}, ShopItemType::soft, "ad_rewarded_on_lvl_coins"},
        {{T::HardPack, 5, CurrencyType::reward, 0}, ShopItemType::hard, "ad_rewarded_on_lvl_hard"},
        {{T::BallSkin, 3, CurrencyType::soft, 500}, ShopItemType::ballSkin, "ad_rewarded_on_lvl_flower"},
        {{T::PinSkin, 2, CurrencyType::soft, 400}, ShopItemType::pin, "ad_rewarded_on_lvl_pin"},
        {{T::BallEffect, 1, CurrencyType::hard, 5}, ShopItemType::ballEffect, "ad_rewarded_on_ball_effect"},
        {{T::NextGameplayPlant, 0, CurrencyType::reward, 0},
         ShopItemType::flower,
         "ad_rewarded_on_lvl_flower"},
        {{T::BoostPlant, 1, CurrencyType::hard, 10},
         ShopItemType::boosterFlower,
         "ad_rewarded_on_booster_flower"},
    };
    for (const Case& c : cases) {
        const auto card = LevelShopRules::CardFor(c.deal);
        // CardFor returns an optional, so this has to hold before the card is read below.
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->ItemType, c.item);
        EXPECT_EQ(LevelShopRules::ClaimPlacement(card->ItemType), c.claimPlacement);
        EXPECT_EQ(card->currency, c.deal.currency);
        // A rewarded card costs nothing.
        EXPECT_EQ(card->CurrencyCount, c.deal.currency == CurrencyType::reward ? 0 : c.deal.price);
    }
    // The popular badge: the first rewarded deal.
    EXPECT_EQ(LevelShopRules::PopularIndex({cases[2].deal, cases[0].deal, cases[1].deal}), 1);
}

// Does by hand what Open does in one call, because it has to ask whether the shop is due before
// the opening is counted.
TEST_F(LevelShopLayoutTest, OpeningCountsAndTheCloseControlGrowsInAfterTwoAndAHalfSeconds)
{
    Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
    EXPECT_TRUE(Game::Offers::LevelShopDue());
    module = std::make_unique<Game::MainMenu::MainMenuModule>();
    module->ModuleInit();
    LayoutEvents::SendSetLayoutActiveEvent(LevelShopLayout::kLayoutName, true);
    Seconds(1.0);
    // The opening itself moves the count to 1 and stores the player's level, 3, as last seen.
    EXPECT_EQ(ShopData().ShowQueue(), 1);
    EXPECT_EQ(ShopData().LastSeen(), 3);
    // Seen at this level: not again until the next one.
    EXPECT_FALSE(Game::Offers::LevelShopDue());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(eng::UiInspector::Find(Card(i) + "Claim"), nullptr) << i;
    }
    EXPECT_EQ(TextOf(Card(0) + "Item/Value"), "5");
    EXPECT_EQ(TextOf(Card(1) + "Item/Value"), "150");
    EXPECT_EQ(TextOf(Card(2) + "Claim/Soft/Price"), "500");
    // The first card is the one deal of this group given for an advertisement, so it carries the
    // badge.
    EXPECT_NE(eng::UiInspector::Find(Card(0) + "Popular"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(Card(1) + "Popular"), nullptr);

    // Still small at 1 s: a tap on it does not close the shop.
    EXPECT_FALSE(Click(std::string(kWindow) + "CloseControl"));
    // A few frames more, so that a close wrongly started by the tap would be counted by now.
    Seconds(0.2);
    EXPECT_EQ(closed, 0);
    // 1.0, 0.2 and 2.0 s make 3.2 s since the opening, past the 2.5 s after which the control can
    // be pressed.
    Seconds(2.0);
    EXPECT_EQ(TextOf(std::string(kWindow) + "CloseControl/Label"), "No, thanks");
    ASSERT_TRUE(Click(std::string(kWindow) + "CloseControl"));
    Seconds(1.0);
    EXPECT_EQ(closed, 1);
}

TEST_F(LevelShopLayoutTest, ACoinCardTakesThePriceShownEvenTheLastCoinAndIsBoughtOnce)
{
    // Adds the difference to the current balance, so the player holds exactly the 500 coins the
    // card costs.
    player().AddSoftCurrency(500 - player().SoftCurrency(), Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    ASSERT_NE(Open(), nullptr);
    Seconds(0.5);
    ASSERT_TRUE(Click(Card(2) + "Claim"));
    // The price is taken and the ball given at the press, before another frame runs.
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), 0.0);
    EXPECT_EQ(balls->opened, std::vector<int>{3});
    Seconds(1.0);
    EXPECT_NE(eng::UiInspector::Find(std::string("MainMenu/LevelShopLayout/NewItemPopup/Window")), nullptr);
    // The label changes from "No, thanks" once something has been taken from the shop.
    EXPECT_EQ(TextOf(std::string(kWindow) + "CloseControl/Label"), "Continue");
    // The popup is closed before the card is pressed again, so the refusal below comes from the
    // bought card and not from a window over it.
    ASSERT_TRUE(Click("MainMenu/LevelShopLayout/NewItemPopup/Window/CloseButton"));
    Seconds(0.5);
    // The bought card takes no second press; the others stay buyable.
    EXPECT_FALSE(Click(Card(2) + "Claim"));
    EXPECT_EQ(balls->opened.size(), 1u);
    EXPECT_NE(eng::UiInspector::Find(Card(2) + "Done"), nullptr);
    EXPECT_NE(eng::UiInspector::Find(Card(0) + "Claim"), nullptr);
}

TEST_F(LevelShopLayoutTest, APriceThePlayerCannotPayGivesNothingAndOffersTheExchange)
{
    player().AddSoftCurrency(120 - player().SoftCurrency(), Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    LevelShopLayout* shop = Open();
    ASSERT_NE(shop, nullptr);
    std::vector<double> exchanges;
    std::vector<std::string> gemShops;
    // Replaces the way to the exchange with a recorder, so no other screen opens over the shop and
    // the missing amount can be compared.
    shop->openExchange = [&exchanges](double missing, std::string_view) { exchanges.push_back(missing); };
    shop->openGemShop = [&gemShops](std::string_view source) { gemShops.emplace_back(source); };
    Seconds(0.5);
    ASSERT_TRUE(Click(Card(2) + "Claim"));  // ball 3 for 500 coins
    ASSERT_TRUE(Click(Card(1) + "Claim"));  // 150 coins: a rewarded card, no advertisement answered yet
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), 120.0);
    EXPECT_TRUE(balls->opened.empty());
    // The card costs 500 and the player holds 120, so 380 coins are missing. The offer is for the
    // difference, not for the whole price.
    EXPECT_EQ(exchanges, std::vector<double>{380.0});

    // The shop has to be closed first, so that the next Open is a new opening and brings the
    // second group.
    CloseShop();
    // The second opening: pin 2 for 400 coins; coins 300 for 250. Gems: none.
    player().SetUserLevel(4);
    shop = Open();
    ASSERT_NE(shop, nullptr);
    shop->openExchange = [&exchanges](double missing, std::string_view) { exchanges.push_back(missing); };
    Seconds(0.5);
    EXPECT_EQ(ShopData().ShowQueue(), 2);
    ASSERT_TRUE(Click(Card(1) + "Claim"));
    EXPECT_TRUE(pins->unlocked.empty());
    // Pin 2 costs 400 and the balance is still 120, which leaves 280 missing.
    EXPECT_EQ(exchanges.back(), 280.0);
}

TEST_F(LevelShopLayoutTest, ARewardedCardGivesOnlyForAWatchedAdvertisementAndStartsOneAtATime)
{
    const int gemsBefore = player().HardCurrency();
    ASSERT_NE(Open(), nullptr);
    Seconds(0.5);
    ASSERT_TRUE(Click(Card(0) + "Claim"));
    // The press is taken by the button, but with the first advertisement unanswered it must not
    // ask for a second.
    ASSERT_TRUE(Click(Card(0) + "Claim"));
    ASSERT_EQ(ads.placements, std::vector<std::string>{"ad_rewarded_on_lvl_hard"});
    // An advertisement that was not watched to the end gives nothing, yet frees the card for
    // another try.
    ads.Answer(false);
    EXPECT_EQ(player().HardCurrency(), gemsBefore);
    EXPECT_EQ(TextOf(std::string(kWindow) + "CloseControl/Label"), "No, thanks");

    ASSERT_TRUE(Click(Card(0) + "Claim"));
    ASSERT_EQ(ads.placements.size(), 2u);
    ads.Answer(true);
    // The balance rises as soon as the answer arrives, although the counter on the screen follows
    // later.
    EXPECT_EQ(player().HardCurrency(), gemsBefore + 5);
    ASSERT_FALSE(hardIncome.empty());
    EXPECT_EQ(hardIncome.back(), (std::pair<int, std::string>{5, "LEVEL_SHOP"}));
    // Ten gems fly from the card; the counter shows the old balance until they land.
    Seconds(0.2);
    // 0.2 s into the flight the label still has the old number, while the player already owns the
    // five gems.
    EXPECT_EQ(TextOf(std::string(kWindow) + "Counters/HardLabel"), std::to_string(gemsBefore));
    int flying = 0;
    for (int i = 0; i < 10; ++i) {
        // Each comparison adds 1 when that object is found, so the sum counts the gems in the air.
        // Ten fly whatever the amount, here for a reward of five.
        flying += eng::UiInspector::Find("MainMenu/LevelShopLayout/CoinsContainer/Fly" + std::to_string(i)) !=
                  nullptr;
    }
    EXPECT_EQ(flying, 10);
    // Long enough for the last gem to land, after which the label catches up with the balance.
    Seconds(2.5);
    EXPECT_EQ(TextOf(std::string(kWindow) + "Counters/HardLabel"), std::to_string(gemsBefore + 5));
    EXPECT_EQ(TextOf(std::string(kWindow) + "CloseControl/Label"), "Continue");
    // Not ready: a press shows nothing.
    ads.ready = false;
    ASSERT_TRUE(Click(Card(1) + "Claim"));
    EXPECT_EQ(ads.placements.size(), 2u);
}

}  // namespace
