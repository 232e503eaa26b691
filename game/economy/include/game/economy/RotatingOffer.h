#pragma once

#include "game/economy/TemporaryOfferConfig.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <optional>
#include <span>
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

class StorePurchases;
class TemporaryOfferSaveData;

// The grant of a timed pack: its rewards (with the product id as their
// source), then the purchase recorded, which moves the rotation on. A
// product that is not configured (any more) grants nothing and is reported;
// the store then keeps the purchase for a later start.
bool GrantTemporaryOffer(std::string_view productId);
// Binds the grant of every configured timed pack.
void BindTemporaryOfferGrants(StorePurchases& purchases);

// What a pack shows beside its coins and gems: one item per plant, ball or
// pin prize and one per booster plant, in prize order.
struct RotatingOfferItem {
    OfferRewardType kind = OfferRewardType::GameplayPlants;
    eng::Color color;
    std::string text;
};
struct RotatingOfferContent {
    std::optional<int> hard;
    std::optional<double> coins;
    std::vector<RotatingOfferItem> items;
    // Hard and coins count one item each for the width of a shelf.
    int ItemCount() const { return (hard ? 1 : 0) + (coins ? 1 : 0) + static_cast<int>(items.size()); }
    static RotatingOfferContent Of(std::span<const RewardData> rewards);
};

// One slot of a shelf: a plant picture with its stage, a ball or pin swatch, or a booster.
class RotatingOfferRewardBlock : public eng::Component {
public:
    ENG_COMPONENT(RotatingOfferRewardBlock)
    static RotatingOfferRewardBlock& Build(eng::SceneObject& parent, std::string name);
    void SetBlock(const RotatingOfferItem& item);
    void ResetBlock();
    bool IsSet() const { return isSet; }

    eng::Handle<eng::Image> plantIcon;
    eng::Handle<eng::Image> pinBallIcon;
    eng::Handle<eng::Image> boosterPlantIcon;
    eng::Handle<eng::Text> text;
    bool isSet = false;
};

// Fills shelves with a pack's content: coins and gems in their texts (their
// parents shown only when the pack has them), items on the first free
// blocks (of the first shelf only when the pack has neither coins nor gems,
// else of the second); an item without a free block is not shown.
void FillShelves(const RotatingOfferContent& content,
                 std::span<const eng::Handle<RotatingOfferRewardBlock>> first,
                 std::span<const eng::Handle<RotatingOfferRewardBlock>> second, eng::Text* hardText,
                 eng::Text* softText);

// The timer text of a pack: its time left as weeks and days down to seconds.
std::string RotatingOfferTimeLeft(const TemporaryOfferSaveData& save);

// The rotation's button on the greenhouse main screen: shown while a pack is
// on offer, with its countdown; each frame it moves the rotation on once the
// pack's time is over (or looks again a minute later when none qualifies).
class TemporaryOfferRotationController : public eng::Component {
public:
    ENG_COMPONENT(TemporaryOfferRotationController)
    static TemporaryOfferRotationController& Build(eng::SceneObject& parent);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void TrySetNewOffer();
    const std::optional<TemporaryOfferSettings>& ActiveOffer() const { return activeOffer; }

    eng::Handle<eng::Text> timerText;
    eng::Handle<eng::Button> openButton;
    std::optional<TemporaryOfferSettings> activeOffer;

private:
    void RefreshTimer();
    std::uint64_t m_click = 0;
    bool m_started = false;
};

// The window of the pack on offer ("RotatingOfferLayout", greenhouse): its
// discount, coins and gems, two shelves of items, the time left (the window
// closes when it runs out) and buy, which goes through the store.
class RotatingOffersLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RotatingOffersLayout)
    static constexpr std::string_view kLayoutName = "RotatingOfferLayout";
    static constexpr int kShelfBlocks = 3;

    RotatingOffersLayout() : BaseLayout("Game.Offers.RotatingOffersLayout") {}
    static RotatingOffersLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Buy();
    void Close();

    eng::Handle<eng::SceneObject> firstShelf;
    eng::Handle<eng::SceneObject> secondShelf;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> timerText;
    eng::Handle<eng::Text> discountText;
    eng::Handle<eng::Text> hardText;
    eng::Handle<eng::Text> softText;
    eng::Handle<eng::Text> priceText;
    std::vector<eng::Handle<RotatingOfferRewardBlock>> firstShelfRewards;
    std::vector<eng::Handle<RotatingOfferRewardBlock>> secondShelfRewards;
    std::optional<TemporaryOfferSettings> offerSettings;

private:
    eng::Routine TimerRoutine();
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
    bool m_buying = false;
};

// Analytics of the rotation ("circle_offer_*") with the level and whether the player ever bought.
void TrackCircleOffer(std::string_view eventName, std::string_view productId);

}  // namespace Game::Offers
