#pragma once

#include "game/economy/HardShopData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/render/Color.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Skins {
class LevelShopData;
}

namespace Game::Offers {

// What a level-shop card sells.
enum class ShopItemType : int {
    ballSkin = 0,
    flower = 1,
    soft = 2,
    hard = 3,
    pin = 4,
    ballEffect = 5,
    boosterFlower = 6
};

std::string_view ShopItemTypeName(ShopItemType type);

// One card's content and price.
struct LevelShopItemInfo {
    ShopItemType ItemType = ShopItemType::soft;
    double softValue = 0.0;
    int hardValue = 0;
    int plantType = 0;
    int plantLevel = 0;
    int ballType = 0;
    int pinType = 0;
    int ballEffectType = 0;
    CurrencyType currency = CurrencyType::reward;
    double CurrencyCount = 0.0;
};

// The rules of the level shop, apart from its screen.
struct LevelShopRules {
    static constexpr int kCards = 3;
    // The plant type the booster card shows.
    static constexpr int kBoosterPlantType = 200;

    // The deal records of a "levelShop" list; records that do not read are
    // left out with an error line.
    static std::vector<HardCurrencyShopDailyDealConfig> DealsFromJson(const nlohmann::json* list);
    // The deals of the opening numbered showQueue (1 for the first): the
    // scripted group of "firstItems" without skins already owned, filled up
    // from "itemsPool"; only the pool without "firstItems". Fewer than three
    // when the pool runs out of kinds.
    static std::vector<HardCurrencyShopDailyDealConfig> GetItemsForShop(const nlohmann::json& section,
                                                                        int showQueue);
    // The card of a deal; nothing for a kind the shop does not sell. A
    // booster deal is a booster card (it shows and gives one booster plant).
    static std::optional<LevelShopItemInfo> CardFor(const HardCurrencyShopDailyDealConfig& deal);
    // The first rewarded deal; else a random card.
    static int PopularIndex(const std::vector<HardCurrencyShopDailyDealConfig>& deals);
    // The advertisement placement a rewarded card waits for, and the one its claim shows.
    static std::string_view ReadinessPlacement(ShopItemType type);
    static std::string_view ClaimPlacement(ShopItemType type);
};

class LevelShopLayout;

// The popup that presents a won ball, pin or effect ("NewItemPopup") or a
// won plant ("NewFlowerPopup"): it fades in with its picture growing and
// its rays turning; its close button comes in after 0.5 s.
class LevelShopNewItemView : public eng::Component {
public:
    ENG_COMPONENT(LevelShopNewItemView)
    static LevelShopNewItemView& Build(eng::SceneObject& parent, std::string name, bool plant);
    // The header key and the picture's colour; stageText shows under plants.
    void Show(std::string_view headerKey, const eng::Color& color, std::string stageText = {});
    void Hide();
    void OnDisable() override;

    bool plant = false;
    eng::Handle<eng::CanvasGroup> group;
    eng::Handle<eng::Text> header;
    eng::Handle<eng::Image> icon;
    eng::Handle<eng::Text> stage;
    eng::Handle<eng::SceneObject> rays;
    eng::Handle<eng::Button> closeButton;

private:
    std::uint64_t m_click = 0;
};

// One card of the level shop: the item's picture and amount, a popular
// badge, its price (an advertisement, coins or gems), the claim button and
// the bought mark. A rewarded card shows a spinner until an advertisement
// is ready (checked every 0.5 s) and claims only when the advertisement
// reports a completed view; while one plays, further presses are ignored.
class LevelShopItem : public eng::Component {
public:
    ENG_COMPONENT(LevelShopItem)
    static LevelShopItem& Build(eng::SceneObject& parent, std::string name);

    void InitItem(const LevelShopItemInfo& config, bool isPopular);
    void ResetVisualState();
    void CheckClaim();
    void ClaimItem();
    void StartShowAnimation();
    void Update() override;
    void OnDestroy() override;

    const LevelShopItemInfo& Config() const { return m_config; }
    bool Bought() const { return m_bought; }
    bool AdPending() const { return m_adPending; }

    eng::Handle<LevelShopLayout> shopLayout;
    eng::Handle<eng::SceneObject> itemTransform;
    eng::Handle<eng::Image> itemIcon;
    eng::Handle<eng::Text> itemValue;
    eng::Handle<eng::SceneObject> popular;
    eng::Handle<eng::SceneObject> rewardState;
    eng::Handle<eng::SceneObject> softState;
    eng::Handle<eng::SceneObject> hardState;
    eng::Handle<eng::Text> softCurrency;
    eng::Handle<eng::Text> hardCurrency;
    eng::Handle<eng::SceneObject> spinnerReward;
    eng::Handle<eng::SceneObject> iconReward;
    eng::Handle<eng::Button> buttonClaim;
    eng::Handle<eng::SceneObject> doneState;
    bool isMainObject = false;

private:
    void RefreshReadiness(bool first);
    void Bind();
    void Unbind();

    LevelShopItemInfo m_config;
    bool m_bought = false;
    bool m_adPending = false;
    bool m_rewarded = false;
    bool m_ready = false;
    float m_poll = 0.0f;
    std::uint64_t m_click = 0;
};

// The level shop ("LevelShopLayout"), opened by the level-end queue: three
// cards drawn from the configuration's "levelShop" deals, the player's coin
// and gem counters, and a close control that grows in 2.5 s after opening
// and reads "skip" until the first purchase, "close" after it. Each card is
// bought at most once per opening; a price is taken before its goods are
// given and both reach the stored settings together. Opening counts towards
// the scripted groups and marks the level as seen; player input in the
// level waits while the shop is open. Main thread only.
class LevelShopLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LevelShopLayout)
    static constexpr std::string_view kLayoutName = "LevelShopLayout";
    static constexpr float kCloseDelay = 2.5f;

    LevelShopLayout() : BaseLayout("Game.Offers.LevelShopLayout") {}
    static LevelShopLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void OnDestroy() override;

    // Fills the cards from this opening's deals.
    void GenerateDataNew();
    // A card was bought: the close control reads "close".
    void ShopItemBought();
    void UpdateCounters();
    // Ten coins or gems fly from the card to their counter, which first shows fromValue.
    void FlyCoins(CurrencyType currency, const eng::SceneObject& from, double fromValue);
    void Close();
    // The won item's popups.
    LevelShopNewItemView* NewItemPopup() const { return newItemPopup.Get(); }
    LevelShopNewItemView* NewFlowerPopup() const { return newFlowerPopup.Get(); }

    // Where a price the player cannot pay leads: the gems-for-coins exchange
    // for the missing coins, or the shop that sells gems. Unset: the screen
    // of that name opens through the layout events when the scene holds it.
    std::function<void(double missingCoins, std::string_view source)> openExchange;
    std::function<void(std::string_view source)> openGemShop;

    int BoughtThisOpening() const { return m_bought; }
    const std::vector<HardCurrencyShopDailyDealConfig>& Deals() const { return m_deals; }

    eng::Handle<eng::SceneObject> closeControl;
    eng::Handle<eng::CanvasGroup> closeGroup;
    eng::Handle<eng::Text> closeLabel;
    eng::Handle<eng::Button> closeButton;
    std::array<eng::Handle<LevelShopItem>, LevelShopRules::kCards> items;
    eng::Handle<eng::Text> softLabel;
    eng::Handle<eng::Text> hardLabel;
    eng::Handle<eng::SceneObject> flyTargetSoft;
    eng::Handle<eng::SceneObject> flyTargetHard;
    eng::Handle<eng::SceneObject> coinsContainer;
    eng::Handle<LevelShopNewItemView> newItemPopup;
    eng::Handle<LevelShopNewItemView> newFlowerPopup;

private:
    eng::Routine RevealCards();
    void ClearFlyingCoins();

    std::vector<HardCurrencyShopDailyDealConfig> m_deals;
    std::vector<eng::Handle<eng::SceneObject>> m_coinsFly;
    int m_bought = 0;
    bool m_inputPaused = false;
    std::uint64_t m_closeClick = 0;
    eng::Subscription m_softUpdated;
    eng::Subscription m_hardUpdated;
};

// Whether the level shop is due after the running level (for the level-end queue).
bool LevelShopDue();

}  // namespace Game::Offers
