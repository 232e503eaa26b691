#pragma once

#include "game/economy/CurrencyPacks.h"
#include "game/economy/HardShopData.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Merge {
class HardCurrencyCounterUI;
class SoftCurrencyCounterUI;
}  // namespace Game::Merge

namespace Game::Greenhouse::Menu {

// What the blocks of a shop screen ask of the screen around them: where
// bought coins and gems fly, and the short notice of a refused sale.
struct ShopFrame {
    std::function<eng::Image*()> softFlyTarget;
    std::function<eng::Image*()> hardFlyTarget;
    std::function<void(std::string_view key)> notice;
    // After a sale that changed what the screen shows (a deal sold).
    std::function<void()> changed;
};

// The strip along the top of a shop screen: the coin and gem counters
// (their icons are where bought coins and gems fly) and the close button.
struct ShopCounters {
    Merge::SoftCurrencyCounterUI* soft = nullptr;
    Merge::HardCurrencyCounterUI* hard = nullptr;
    eng::Image* softIcon = nullptr;
    eng::Image* hardIcon = nullptr;
    eng::Button* close = nullptr;
};

// The look of the shop blocks.
namespace ShopLook {
ShopCounters Counters(eng::SceneObject& parent);
// Tracks a shop screen's opening with what opened it.
void TrackOpened(std::string_view eventName, std::string_view source);
bool InGameplay();
extern const eng::Color kGem;
extern const eng::Color kBlockBack;
extern const eng::Color kBooster;
extern const eng::Color kSold;
// A gem: a round blue mark.
eng::Image& Gem(eng::SceneObject& parent, std::string name, float size);
// A card of the shop: a light rounded block whose children stand in a column.
eng::SceneObject& Card(eng::SceneObject& parent, std::string name, float width, float height);
// Short-number text of an amount ("950", "1.2K").
std::string Amount(double amount);
// Takes the player to the greenhouse after booster plants were given
// outside it (they wait there); nothing in the greenhouse.
void GoToGreenhouseUnlessThere();
bool InGreenhouse();
}  // namespace ShopLook

// One gem pack: the ribbon, the gem icon, the gems and the store's price.
// Buying goes through the store; the gems are granted by the pack's grant
// once the store approves, and then three gems fly to the frame's gem target.
class HardCurrencyIconController : public eng::Component {
public:
    ENG_COMPONENT(HardCurrencyIconController)
    static HardCurrencyIconController& Build(eng::SceneObject& parent,
                                             const Offers::RemoteHardCurrencyItem& pack,
                                             std::string defaultPrice, ShopFrame frame);
    void Buy();
    void ControllerDestroy();
    void OnDestroy() override { ControllerDestroy(); }
    void RemapReferences(const eng::ReferenceMap& map) override;

    std::string productName;
    int quantity = 0;
    eng::Handle<eng::Image> icon;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> priceText;
    ShopFrame frame;

private:
    std::uint64_t m_click = 0;
    bool m_buying = false;
};

// One coin pack sold for gems (equal gems are enough); three coins fly to the
// frame's coin target after the sale.
class HardShopSoftIconController : public eng::Component {
public:
    ENG_COMPONENT(HardShopSoftIconController)
    static HardShopSoftIconController& Build(eng::SceneObject& parent, std::string name, ShopFrame frame);
    void InitForHard(int softReward, int hardPrice);
    void BuyForHard();
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    int softAmount = 0;
    int hardPrice = 0;
    eng::Handle<eng::Image> SoftCurrencyFlyObject;
    eng::Handle<eng::Text> SoftAmountText;
    eng::Handle<eng::Button> BuyForHardButton;
    eng::Handle<eng::Text> HardPriceText;
    ShopFrame frame;

private:
    std::uint64_t m_click = 0;
};

// One booster pack: for more gems than its price, or for a rewarded
// advertisement when it has no price.
class HardShopBoosterIconController : public eng::Component {
public:
    ENG_COMPONENT(HardShopBoosterIconController)
    static constexpr const char* kPlacement = "ad_rewarded_get_booster_plant";
    static HardShopBoosterIconController& Build(eng::SceneObject& parent, std::string name, ShopFrame frame);
    void Init(int boosterPlantsCount, int price);
    void Buy();
    void BuyForAds();
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    int plantsCount = 0;
    int hardPrice = 0;
    eng::Handle<eng::Text> QuantityText;
    eng::Handle<eng::Button> BuyForHardButton;
    eng::Handle<MainMenu::RewardedVideoButton> BuyForAdsButton;
    eng::Handle<eng::Text> HardPriceText;
    ShopFrame frame;

private:
    std::uint64_t m_click = 0;
};

// One daily deal at its place: what it gives, its price in coins or gems or
// its rewarded button, and the sold look once taken.
class HardShopDailyDealBlock : public eng::Component {
public:
    ENG_COMPONENT(HardShopDailyDealBlock)
    static constexpr const char* kPlacement = "ad_rewarded_daily_deal";
    static HardShopDailyDealBlock& Build(eng::SceneObject& parent, std::string name, ShopFrame frame);
    void Init(const Offers::HardCurrencyShopDailyDealConfig& deal, int place);
    void Buy();
    void BuyForAds();
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    Offers::HardCurrencyShopDailyDealConfig deal;
    int place = 0;
    eng::Handle<eng::Image> kindIcon;
    eng::Handle<eng::Text> quantityText;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> priceText;
    eng::Handle<MainMenu::RewardedVideoButton> rewardedButton;
    eng::Handle<eng::SceneObject> soldMark;
    eng::Handle<eng::SceneObject> coinSign;
    eng::Handle<eng::SceneObject> gemSign;
    ShopFrame frame;

private:
    void Finish(Offers::DealResult result);
    std::uint64_t m_click = 0;
};

// The free-coins item of the shops: the coins of a claim while the cooldown
// is over, else the time left; its rewarded button claims (only once the
// cooldown is over and the ad was watched).
class ShopFreeCoinsController : public eng::Component {
public:
    ENG_COMPONENT(ShopFreeCoinsController)
    static ShopFreeCoinsController& Build(eng::SceneObject& parent);
    void ControllerInit();
    void CountTimer();
    void UpdateCoinsAmount();
    void Update() override { CountTimer(); }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> coinText;
    eng::Handle<eng::Text> timerText;
    eng::Handle<MainMenu::RewardedVideoButton> collectButton;

private:
    int m_shownLeft = -1000000;
};

}  // namespace Game::Greenhouse::Menu
