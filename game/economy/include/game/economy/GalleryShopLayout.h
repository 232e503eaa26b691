#pragma once

#include "game/economy/HardShopData.h"
#include "game/economy/TemporaryOfferConfig.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Offers {

class RotatingOfferRewardBlock;
class GalleryShopNoAdsBlock;

// One daily deal of the gallery shop: what it gives, its price (coins,
// gems or an advertisement) and the sold look. A rewarded deal gives only
// for a watched advertisement and starts one at a time.
class GalleryShopDealBlock : public eng::Component {
public:
    ENG_COMPONENT(GalleryShopDealBlock)
    static GalleryShopDealBlock& Build(eng::SceneObject& parent, std::string name);
    void Init(const HardCurrencyShopDailyDealConfig& deal, int place);
    void OnDestroy() override;
    void Buy();
    // Told when a price cannot be paid (the shop shows its notice).
    std::function<void(DealResult)> refused;

    eng::Handle<eng::Image> icon;
    eng::Handle<eng::Text> quantity;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> priceText;
    eng::Handle<eng::SceneObject> soldMark;

private:
    void ShowSold(bool sold);
    HardCurrencyShopDailyDealConfig m_deal;
    int m_place = 0;
    bool m_adPending = false;
    std::uint64_t m_click = 0;
};

// The gallery shop's timed pack, sold in place: its discount, coins, gems and
// one shelf of items (its width follows their number), the time left (the
// block hides when it runs out) and buy through the store.
class GalleryShopRotatingOfferBlock : public eng::Component {
public:
    ENG_COMPONENT(GalleryShopRotatingOfferBlock)
    static constexpr int kShelfBlocks = 4;
    static GalleryShopRotatingOfferBlock& Build(eng::SceneObject& parent);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Buy();
    // The shelf's width for a number of items (unchanged below three).
    static std::optional<float> ShelfWidth(int items);

    eng::Handle<eng::SceneObject> shelf;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> timerText;
    eng::Handle<eng::Text> discountText;
    eng::Handle<eng::Text> hardText;
    eng::Handle<eng::Text> softText;
    eng::Handle<eng::Text> priceText;
    std::vector<eng::Handle<RotatingOfferRewardBlock>> shelfRewards;
    std::optional<TemporaryOfferSettings> offerSettings;

private:
    eng::Routine TimerRoutine();
    std::uint64_t m_click = 0;
    bool m_buying = false;
};

// The greenhouse's shop page ("GalleryShopLayout") when newHardShopEnabled
// is set: the coin and gem counters, free coins for an advertisement, the
// three daily deals with their refresh countdown, up to three booster packs
// for gems, the no-ads block and the timed pack. Main thread only.
//
// The greenhouse's menu module makes it with Create on its screen canvas
// (the container its screens hang under) and opens it by name through the
// layout events, like every other screen.
class GalleryShopLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(GalleryShopLayout)
    static constexpr std::string_view kLayoutName = "GalleryShopLayout";
    static constexpr int kBoosterPacks = 3;

    GalleryShopLayout() : BaseLayout("Game.Greenhouse.Menu.GalleryShopLayout") {}
    static GalleryShopLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void Update() override;
    void SetUpDailyDeals();
    void SetUpBoostPlantsBlocks();
    void UpdateCounters();
    void ClaimFreeCoins();
    void BuyBoosterPack(int index);
    void Close();

    // Plays the coins' fly-in after a free-coins claim; unset: none.
    std::function<void()> flyCoins;

    eng::Handle<eng::Text> softCounter;
    eng::Handle<eng::Text> hardCounter;
    eng::Handle<eng::SceneObject> freeCoinsItem;
    eng::Handle<eng::Text> freeCoinsText;
    eng::Handle<eng::Text> freeCoinsTimer;
    eng::Handle<eng::Button> freeCoinsButton;
    std::vector<eng::Handle<GalleryShopDealBlock>> dailyDealBlocks;
    eng::Handle<eng::SceneObject> dailyDealsWindow;
    eng::Handle<eng::Text> refreshesInText;
    eng::Handle<eng::SceneObject> boostPlantsBlock;
    eng::Handle<eng::SceneObject> boostPlantsIconsContainer;
    eng::Handle<eng::Text> notice;
    eng::Handle<GalleryShopNoAdsBlock> noAdsBlock;
    eng::Handle<GalleryShopRotatingOfferBlock> rotatingOfferBlock;
    eng::Handle<eng::Button> closeButton;

private:
    void ShowNotice(std::string_view key);
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
    eng::Subscription m_softUpdated;
    eng::Subscription m_hardUpdated;
    float m_noticeLeft = 0.0f;
    bool m_adPending = false;
};

}  // namespace Game::Offers
