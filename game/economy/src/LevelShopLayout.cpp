/*
 * Builds and runs the level shop screen, from configured deals to delivered goods. LevelShopRules
 * turns JSON deals into card data, LevelShopLayout fills and reveals its cards, and a card takes
 * the price or an ad view, gives the goods and reports back to the layout. On opening, the layout
 * raises the stored show count before it picks deals, because that count selects the window of
 * fixed offers. A card has to be reset before it is initialised again. Callbacks hold handles
 * instead of raw pointers, so they do nothing once their object is gone.
 */
#include "game/economy/LevelShopLayout.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/LevelShopBoughtEvent.h"
#include "game/analytics/LevelShopOpenedEvent.h"
#include "game/core/DataModule.h"
#include "game/core/IRewardedAdsGate.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/SoundModule.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/LevelShopData.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/RewardsDisplay.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace Game::Offers {

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;
using Record = Data::DataModule::Record;

constexpr std::string_view kChannel = "LevelShop";
constexpr float kCardWidth = 270.0f;
constexpr float kIcon = 150.0f;
// The number of flying icons is fixed: a reward of 5 and one of 5000 both send ten.
constexpr int kFlyingCopies = 10;

Data::DataModule* Records()
{
    return Core::Modules::DataModule();
}

// The caller names both the record and the interface it wants to use it through. A missing data
// module also comes back as null, so one test at the call site is enough.
template <class T>
T* RecordAs(Record record)
{
    Data::DataModule* data = Records();
    return data != nullptr ? data->GetAs<T>(record) : nullptr;
}

void SetShown(const eng::Handle<eng::SceneObject>& object, bool shown)
{
    if (eng::SceneObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

// Depth stays at 1 while x and y are kept equal, which lets ScaleTo read x alone as the current
// size.
void SetScale(eng::SceneObject* object, float k)
{
    if (object != nullptr) {
        object->transform().SetLocalScale({k, k, 1.0f});
    }
}

// Scales the object from its current size to `to`, bound to its life.
eng::Tween ScaleTo(const eng::Handle<eng::SceneObject>& target, float to, float seconds, float delay = 0.0f,
                   eng::Ease ease = eng::Ease::Linear)
{
    // The getter and setter look the target up on each call, so a destroyed object reads as 0 and
    // is not written to. The link is the object's own id, the same one KillTweens uses, so a scale
    // started here can be stopped there.
    return eng::TweenManager::Main()
        .To([target] { return target.Get() != nullptr ? target.Get()->transform().localScale().x : 0.0f; },
            [target](float k) { SetScale(target.Get(), k); }, to, seconds)
        .SetDelay(delay)
        .SetEase(ease)
        .SetLink(target.Get() != nullptr ? target.Get()->Id() : eng::HandleId{});
}

// Stops whatever is linked to the object, not just one scale change: for a claim button that
// includes the repeating pulse. It belongs before a scale set by hand, since a tween still running
// would overwrite that value on its next step.
void KillTweens(const eng::Handle<eng::SceneObject>& target)
{
    if (eng::SceneObject* o = target.Get()) {
        eng::TweenManager::Main().KillByLink(o->Id());
    }
}

eng::Handle<eng::SceneObject> ObjectOf(const eng::Component* component)
{
    return component != nullptr ? eng::Handle<eng::SceneObject>(&component->gameObject())
                                : eng::Handle<eng::SceneObject>();
}

std::string Short(double amount)
{
    return Core::NumberParsing::GetNumberWithSuffix(amount, 1, false, -1.0f,
                                                    Core::NumberParsing::RoundingType::Default);
}

void PlayClick()
{
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

template <class Event>
void Track(const Event& event)
{
    // Events are sent once the purchase or the opening has taken effect, so an exception here is
    // logged and dropped instead of breaking off the caller.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(event);
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, std::string("A level shop event was not reported: ") + failure.what());
    }
}

std::optional<HardCurrencyShopDailyDealConfig> DealFromJson(const nlohmann::json& item)
{
    if (!item.is_object()) {
        return std::nullopt;
    }
    int values[4] = {0, 0, 0, 0};
    const char* keys[4] = {"type", "rewardContent", "currency", "price"};
    for (int i = 0; i < 4; ++i) {
        const auto it = item.find(keys[i]);
        if (it == item.end() || !it->is_number_integer()) {
            return std::nullopt;
        }
        const auto value = it->get<std::int64_t>();
        // The upper bound keeps the later cast to int from overflowing, as 1,000,000,000 is below
        // the 32-bit limit of 2,147,483,647. An unsigned number too large for int64 comes out
        // negative here and is refused by the lower bound.
        if (value < 0 || value > 1'000'000'000) {
            return std::nullopt;
        }
        values[i] = static_cast<int>(value);
    }
    // Types run from 0 to 6 and currencies from 0 to 2. Both are checked before the numbers are
    // cast to enums; negative values were already refused in the loop.
    if (values[0] > 6 || values[2] > 2) {
        return std::nullopt;
    }
    return HardCurrencyShopDailyDealConfig{static_cast<HardCurrencyShopDailyDealType>(values[0]), values[1],
                                           static_cast<CurrencyType>(values[2]), values[3]};
}

// Whether the records that take the card's goods are there (checked before any price is taken).
bool CanGive(const LevelShopItemInfo& info)
{
    // Each kind is tested against the record that ClaimItem later writes to, so a kind added to
    // one switch needs its case in the other. Ball effects also need an index from 0 to 3. A value
    // outside the enum ends at false and is not sold.
    switch (info.ItemType) {
        case ShopItemType::soft:
        case ShopItemType::hard:
            return Records() != nullptr;
        case ShopItemType::ballSkin:
            return RecordAs<IBallSkinRewards>(Record::BallsData) != nullptr;
        case ShopItemType::pin:
            return RecordAs<IPinSkinRewards>(Record::PinsData) != nullptr;
        case ShopItemType::ballEffect:
            return RecordAs<IBallEffectRewards>(Record::BallEffectsData) != nullptr &&
                   info.ballEffectType >= 0 && info.ballEffectType < 4;
        case ShopItemType::flower:
        case ShopItemType::boosterFlower:
            return RecordAs<IPlantRewards>(Record::PlantsFromGameplayData) != nullptr;
    }
    return false;
}

// For skins, pins and effects the colour depends on the index within the kind; the other kinds
// have one colour each. InitItem replaces the gold of a soft pack with white when it uses the coin
// sprite.
eng::Color IconColor(const LevelShopItemInfo& info)
{
    switch (info.ItemType) {
        case ShopItemType::ballSkin:
            return RewardLook::BallColor(info.ballType);
        case ShopItemType::pin:
            return RewardLook::PinColor(info.pinType);
        case ShopItemType::ballEffect:
            return RewardLook::EffectColor(info.ballEffectType);
        case ShopItemType::flower:
            return RewardLook::kPlant;
        case ShopItemType::boosterFlower:
            return RewardLook::kBooster;
        case ShopItemType::hard:
            return RewardLook::kGem;
        case ShopItemType::soft:
            return Look::kGold;
    }
    return RewardLook::kRandom;
}

// Used both for the text on the card and for the duration that ClaimItem hands over, so the player
// gets the minutes shown as long as the configuration stays the same in between.
int EffectMinutes()
{
    return Skins::BallEffectsConfig::From(Config::LumenoConfig::Current()).durationMinutes;
}

}  // namespace

// These names go into the bought event as well as the log, so renaming one changes what analytics
// receives. The switch has no default, which lets compilers that check enum switches point out a
// new type left without a name.
std::string_view ShopItemTypeName(ShopItemType type)
{
    switch (type) {
        case ShopItemType::ballSkin:
            return "ballSkin";
        case ShopItemType::flower:
            return "flower";
        case ShopItemType::soft:
            return "soft";
        case ShopItemType::hard:
            return "hard";
        case ShopItemType::pin:
            return "pin";
        case ShopItemType::ballEffect:
            return "ballEffect";
        case ShopItemType::boosterFlower:
            return "boosterFlower";
    }
    return "unknown";
}

// ------------------------------------------------------------------ rules

std::vector<HardCurrencyShopDailyDealConfig> LevelShopRules::DealsFromJson(const nlohmann::json* list)
{
    std::vector<HardCurrencyShopDailyDealConfig> deals;
    // An absent list is a normal case and stays silent, while a value of the wrong kind is logged.
    // Both give an empty result.
    if (list == nullptr) {
        return deals;
    }
    if (!list->is_array()) {
        eng::LogError(kChannel, "levelShop: a deal list is not a list; it is left out");
        return deals;
    }
    for (const auto& item : *list) {
        // An unreadable deal costs only itself. Those after it move up one place, so the positions
        // counted in GetItemsForShop are positions among the readable deals.
        if (auto deal = DealFromJson(item)) {
            deals.push_back(*deal);
        } else {
            eng::LogError(kChannel, "levelShop: a deal that does not read is left out: " + item.dump());
        }
    }
    return deals;
}

// Fixed offers come first and the random pool fills what they leave open. Without a firstItems
// list all cards are drawn from the pool. The result may hold fewer than kCards deals, so callers
// go by its size.
std::vector<HardCurrencyShopDailyDealConfig> LevelShopRules::GetItemsForShop(const nlohmann::json& section,
                                                                             int showQueue)
{
    const auto find = [&section](const char* name) -> const nlohmann::json* {
        if (!section.is_object()) {
            return nullptr;
        }
        const auto it = section.find(name);
        return it != section.end() ? &*it : nullptr;
    };
    const auto pool = DealsFromJson(find("itemsPool"));
    const nlohmann::json* firstList = find("firstItems");
    if (firstList == nullptr) {
        return DailyDealConfigHelper::SelectRandomDeals(pool, kCards);
    }
    const auto first = DealsFromJson(firstList);
    std::vector<HardCurrencyShopDailyDealConfig> deals;
    // The window start moves three places per show: queue 1 starts at 0, queue 2 at 3, queue 5 at
    // 12. With nine fixed deals, queue 5 lies past the end, so the loop adds nothing and the pool
    // has to supply the cards. The long long factor keeps the product from overflowing int. A
    // queue of 0 gives -3, and the std::max below keeps that from indexing before the list.
    const long long from = 3LL * showQueue - 3;
    for (long long i = std::max(0LL, from); i < from + kCards && i < static_cast<long long>(first.size());
         ++i) {
        const auto& deal = first[static_cast<std::size_t>(i)];
        // An unavailable fixed deal is not replaced by the one after the window, which belongs to
        // the next show. Its slot is left for the pool.
        if (DailyDealConfigHelper::IsDealAvailable(deal)) {
            deals.push_back(deal);
        }
    }
    if (deals.size() < static_cast<std::size_t>(kCards)) {
        // Kinds already on a card are not drawn twice.
        std::vector<HardCurrencyShopDailyDealConfig> rest;
        for (const auto& deal : pool) {
            // Deals are compared by type alone, so a fixed soft pack of 100 also rules out a soft
            // pack of 500 from the pool.
            if (std::none_of(deals.begin(), deals.end(),
                             [&deal](const auto& d) { return d.type == deal.type; })) {
                rest.push_back(deal);
            }
        }
        // Only the open slots are asked for: if two fixed deals were kept, the request is for
        // kCards - 2. Drawn deals go behind the fixed ones, which therefore keep the leading
        // cards.
        for (const auto& deal :
             DailyDealConfigHelper::SelectRandomDeals(rest, kCards - static_cast<int>(deals.size()))) {
            deals.push_back(deal);
        }
    }
    return deals;
}

// Maps a deal to what the card shows and gives. The meaning of rewardContent changes with the
// type: an amount for the two packs, an index for skins, pins and effects, and nothing for the two
// plant kinds. A type without a case gives nullopt, which GenerateDataNew takes as the end of the
// row.
std::optional<LevelShopItemInfo> LevelShopRules::CardFor(const HardCurrencyShopDailyDealConfig& deal)
{
    using T = HardCurrencyShopDailyDealType;
    LevelShopItemInfo info;
    switch (deal.type) {
        case T::SoftPack:
            info.ItemType = ShopItemType::soft;
            info.softValue = deal.rewardContent;
            break;
        case T::HardPack:
            info.ItemType = ShopItemType::hard;
            info.hardValue = deal.rewardContent;
            break;
        case T::BallSkin:
            info.ItemType = ShopItemType::ballSkin;
            info.ballType = deal.rewardContent;
            break;
        case T::PinSkin:
            info.ItemType = ShopItemType::pin;
            info.pinType = deal.rewardContent;
            break;
        case T::BallEffect:
            info.ItemType = ShopItemType::ballEffect;
            info.ballEffectType = deal.rewardContent;
            break;
        case T::NextGameplayPlant: {
            info.ItemType = ShopItemType::flower;
            // The plant comes from NextPlant, not from the deal. If there is none, the card keeps
            // the default type and level of LevelShopItemInfo.
            if (const auto next = RewardLook::NextPlant()) {
                info.plantType = next->plantType;
                info.plantLevel = next->stage;
            }
            break;
        }
        case T::BoostPlant:
            info.ItemType = ShopItemType::boosterFlower;
            info.plantType = kBoosterPlantType;
            info.plantLevel = 0;
            break;
        default:
            return std::nullopt;
    }
    info.currency = deal.currency;
    // The price comes from the helper instead of the deal's raw field. This one figure then serves
    // the label, the check against the balance and the charge, so the three agree.
    info.CurrencyCount = DailyDealConfigHelper::GetActualPriceForDeal(deal);
    return info;
}

// The first deal paid by an ad view takes the badge: currencies hard, reward, reward give index 1.
// Without such a deal the slot is random. That draw spans kCards and not the number of deals, so
// with a short list it may land on a slot that has no card.
int LevelShopRules::PopularIndex(const std::vector<HardCurrencyShopDailyDealConfig>& deals)
{
    for (std::size_t i = 0; i < deals.size(); ++i) {
        if (deals[i].currency == CurrencyType::reward) {
            return static_cast<int>(i);
        }
    }
    return eng::Random::Range(0, kCards);
}

// Coarser than ClaimPlacement: pins, ball effects and booster plants share the flower placement
// here but have their own when the ad is shown. This name serves the readiness test alone.
std::string_view LevelShopRules::ReadinessPlacement(ShopItemType type)
{
    switch (type) {
        case ShopItemType::soft:
            return "ad_rewarded_on_lvl_coins";
        case ShopItemType::hard:
            return "ad_rewarded_on_lvl_hard";
        default:
            return "ad_rewarded_on_lvl_flower";
    }
}

// Gives the placement handed to the gate when an ad is shown. Ball skins and plants share one, so
// the placement alone does not tell those two apart.
std::string_view LevelShopRules::ClaimPlacement(ShopItemType type)
{
    switch (type) {
        case ShopItemType::ballSkin:
        case ShopItemType::flower:
            return "ad_rewarded_on_lvl_flower";
        case ShopItemType::soft:
            return "ad_rewarded_on_lvl_coins";
        case ShopItemType::hard:
            return "ad_rewarded_on_lvl_hard";
        case ShopItemType::pin:
            return "ad_rewarded_on_lvl_pin";
        case ShopItemType::ballEffect:
            return "ad_rewarded_on_ball_effect";
        case ShopItemType::boosterFlower:
            return "ad_rewarded_on_booster_flower";
    }
    return "ad_rewarded_on_lvl_flower";
}

// The order of the tests matters: a non-null shop record implies a non-null data module, so the
// later arguments can read the player's level through it. The screen must also be built, or the
// shop would count as due with nothing to open.
bool LevelShopDue()
{
    const Data::DataModule* data = Records();
    const auto* shop = data != nullptr ? data->GetAs<Skins::LevelShopData>(Record::LevelShopData) : nullptr;
    return shop != nullptr && MainMenu::IsScreenBuilt(LevelShopLayout::kLayoutName) &&
           Skins::LevelShopShowController::NeedShowLevelShop(
               MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Normal,
               data->PlayerData().UserLevel(), *shop, Config::LumenoConfig::Current());
}

// ------------------------------------------------------------------ popups

LevelShopNewItemView& LevelShopNewItemView::Build(eng::SceneObject& parent, std::string name, bool plant)
{
    eng::SceneObject& root = ScreenBuilder::Screen(parent, std::move(name));
    auto& view = root.AddComponent<LevelShopNewItemView>();
    // The flag keeps the two popups apart: it picks the starting header here, and later makes Hide
    // fade the plant popup out instead of closing it at once.
    view.plant = plant;
    view.group = root.GetComponent<eng::CanvasGroup>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 700.0f);
    view.header = &ScreenBuilder::Label(panel, "Header",
                                        plant ? "levelshop_label_new_flower" : "levelshop_label_new_ball",
                                        Look::kTitleSize, true);
    eng::SceneObject& stageArea = ScreenBuilder::Column(panel, "Picture", 8.0f);
    eng::Image& rays =
        ScreenBuilder::Block(stageArea, "Rays", {260.0f, 260.0f}, eng::Color(1.0f, 0.86f, 0.4f, 0.55f));
    view.rays = &rays.gameObject();
    // The icon is a child of the rays and turns with them. As a circle it looks the same at each
    // angle.
    eng::Image& icon = ScreenBuilder::Block(rays.gameObject(), "Icon", {180.0f, 180.0f}, RewardLook::kRandom);
    icon.sprite = ScreenBuilder::CircleSprite();
    icon.type = eng::Image::Type::Simple;
    view.icon = &icon;
    view.stage = &ScreenBuilder::Text(panel, "Stage", "", Look::kBodySize, true);
    view.closeButton =
        &ScreenBuilder::Button(panel, "CloseButton", "levelshop_button_close", ButtonStyle::Main, 420.0f);
    return view;
}

// Opens the popup with its parts in sequence: the group fades in and the icon grows from half size
// over the first 0.5 s, the rays start turning, and the close button comes last. Each part is
// looked up through its handle, so a missing one is skipped and the rest still appear.
void LevelShopNewItemView::Show(std::string_view headerKey, const eng::Color& color, std::string stageText)
{
    eng::SceneObject& root = gameObject();
    root.SetActive(true);
    if (eng::Text* h = header.Get()) {
        if (auto* localized = h->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(headerKey));
        }
    }
    if (eng::Image* i = icon.Get()) {
        i->color = color;
        SetScale(&i->gameObject(), 0.5f);
        ScaleTo(ObjectOf(i), 1.0f, 0.5f, 0.0f, eng::Ease::OutBack);
    }
    if (eng::Text* s = stage.Get()) {
        // The test for empty text has to come before the move on the next line, after which the
        // content of stageText can no longer be relied on.
        s->gameObject().SetActive(!stageText.empty());
        s->text = std::move(stageText);
    }
    if (eng::CanvasGroup* g = group.Get()) {
        g->alpha = 0.0f;
        const eng::Handle<eng::CanvasGroup> fade = group;
        eng::TweenManager::Main()
            .To([fade] { return fade.Get() != nullptr ? fade.Get()->alpha : 0.0f; },
                [fade](float a) {
                    if (eng::CanvasGroup* c = fade.Get()) {
                        c->alpha = a;
                    }
                },
                1.0f, 0.5f)
            .SetLink(root.Id());
    }
    if (eng::SceneObject* r = rays.Get()) {
        const eng::Handle<eng::SceneObject> turning = rays;
        // A turn of 360 degrees takes 5 s. Restarting at 0 causes no jump, because 0 and 360
        // degrees are the same angle. The loop has no end of its own, so the link ties it to the
        // life of the rays object.
        eng::TweenManager::Main()
            .To([] { return 0.0f; },
                [turning](float degrees) {
                    if (eng::SceneObject* t = turning.Get()) {
                        t->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
                    }
                },
                360.0f, 5.0f)
            .SetLoops(-1, eng::LoopType::Restart)
            .SetLink(r->Id());
    }
    const eng::Handle<eng::SceneObject> close = ObjectOf(closeButton.Get());
    // The button waits 0.5 s and then grows for 0.5 s, so it reaches full size 1 s after Show,
    // when the fade and the icon have finished.
    SetScale(close.Get(), 0.0f);
    ScaleTo(close, 1.0f, 0.5f, 0.5f, eng::Ease::OutBack);
    if (eng::Button* b = closeButton.Get()) {
        // Dropping the earlier subscription first leaves a single handler on the button when Show
        // runs again without a Hide in between.
        b->onClick().Unsubscribe(m_click);
        const eng::Handle<LevelShopNewItemView> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (LevelShopNewItemView* v = self.Get()) {
                v->Hide();
            }
        });
    }
}

// The click handler goes first, so taps during the fade cannot start another one. The item popup
// is switched off within this call, while the plant popup stays active for its 0.5 s fade and is
// switched off when that completes.
void LevelShopNewItemView::Hide()
{
    if (eng::Button* b = closeButton.Get()) {
        b->onClick().Unsubscribe(m_click);
        m_click = 0;
    }
    if (!plant) {
        gameObject().SetActive(false);
        return;
    }
    const eng::Handle<eng::CanvasGroup> fade = group;
    const eng::Handle<eng::SceneObject> self(&gameObject());
    eng::TweenManager::Main()
        .To([fade] { return fade.Get() != nullptr ? fade.Get()->alpha : 0.0f; },
            [fade](float a) {
                if (eng::CanvasGroup* c = fade.Get()) {
                    c->alpha = a;
                }
            },
            0.0f, 0.5f)
        .OnComplete([self] {
            if (eng::SceneObject* o = self.Get()) {
                o->SetActive(false);
            }
        })
        .SetLink(gameObject().Id());
}

// Covers a popup that is switched off without Hide, as OnTransitionIn does when the shop opens
// again. The id goes back to 0 to mark that no subscription is held.
void LevelShopNewItemView::OnDisable()
{
    if (eng::Button* b = closeButton.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

// ------------------------------------------------------------------ card

LevelShopItem& LevelShopItem::Build(eng::SceneObject& parent, std::string name)
{
    // The card is built once with all three price rows and the done mark, and nothing here depends
    // on a deal. ResetVisualState and InitItem choose later what is visible, so the same objects
    // serve each opening.
    eng::SceneObject& card = ScreenBuilder::Column(parent, std::move(name), 14.0f);
    ScreenBuilder::SetPreferredSize(card, {kCardWidth, 460.0f});
    auto& item = card.AddComponent<LevelShopItem>();
    eng::Image& back = card.AddComponent<eng::Image>();
    back.sprite = ScreenBuilder::RoundedSprite();
    back.type = eng::Image::Type::Sliced;
    back.color = eng::Color::FromHex(0xEEF3EF);

    eng::SceneObject& badge = ScreenBuilder::Row(card, "Popular", 8.0f, 48.0f);
    ScreenBuilder::Label(badge, "Label", "levelshop_label_popular", 30, true).color = Look::kGreen;
    item.popular = &badge;

    eng::SceneObject& picture = ScreenBuilder::Column(card, "Item", 6.0f);
    item.itemTransform = &picture;
    eng::Image& icon = ScreenBuilder::Block(picture, "Icon", {kIcon, kIcon}, RewardLook::kRandom);
    icon.sprite = ScreenBuilder::CircleSprite();
    icon.type = eng::Image::Type::Simple;
    item.itemIcon = &icon;
    item.itemValue = &ScreenBuilder::Text(picture, "Value", "", Look::kBodySize, true);

    eng::Button& claim =
        ScreenBuilder::Button(card, "Claim", "", ButtonStyle::Main, kCardWidth - 30.0f, 120.0f);
    item.buttonClaim = &claim;
    // The three price rows are children of the claim button, so they shrink and pulse with it.
    // InitItem leaves active the one that matches the deal's currency.
    eng::SceneObject& prices = claim.gameObject();
    eng::SceneObject& reward = ScreenBuilder::Row(prices, "Reward", 10.0f);
    item.rewardState = &reward;
    eng::Image& spinner = ScreenBuilder::Block(reward, "Spinner", {56.0f, 56.0f}, eng::Color(1, 1, 1, 0.6f));
    spinner.sprite = ScreenBuilder::CircleSprite();
    item.spinnerReward = &spinner.gameObject();
    item.iconReward =
        &ScreenBuilder::Text(reward, "AdIcon", "\xE2\x96\xB6", Look::kButtonTextSize, true).gameObject();
    eng::SceneObject& soft = ScreenBuilder::Row(prices, "Soft", 8.0f);
    ScreenBuilder::Coin(soft, "Coin", 56.0f);
    item.softCurrency = &ScreenBuilder::Text(soft, "Price", "", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(item.softCurrency.Get()->gameObject(), {140.0f, 60.0f});
    item.softState = &soft;
    eng::SceneObject& hard = ScreenBuilder::Row(prices, "Hard", 8.0f);
    eng::Image& gem = ScreenBuilder::Block(hard, "Gem", {44.0f, 44.0f}, RewardLook::kGem);
    gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    item.hardCurrency = &ScreenBuilder::Text(hard, "Price", "", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(item.hardCurrency.Get()->gameObject(), {140.0f, 60.0f});
    item.hardState = &hard;
    // The button gets no text key, and its own caption is switched off because the price rows take
    // its place.
    if (eng::Transform* caption = claim.gameObject().transform().Find("Label")) {
        caption->gameObject().SetActive(false);
    }
    // The price rows fill the button (it places no children itself).
    for (eng::SceneObject* row : {&reward, &soft, &hard}) {
        auto& rect = eng::RectTransform::Ensure(*row);
        rect.sizeDelta = {kCardWidth - 40.0f, 100.0f};
    }
    for (const eng::Handle<eng::Text>& price : {item.softCurrency, item.hardCurrency}) {
        if (eng::Text* t = price.Get()) {
            t->color = eng::Color::White();
        }
    }
    if (auto* mark =
            item.iconReward.Get() != nullptr ? item.iconReward.Get()->GetComponent<eng::Text>() : nullptr) {
        mark->color = eng::Color::White();
    }

    eng::SceneObject& done = ScreenBuilder::Row(card, "Done", 8.0f, 120.0f);
    ScreenBuilder::Text(done, "Tick", "\xE2\x9C\x94", Look::kTitleSize, true).color = Look::kGreen;
    item.doneState = &done;
    done.SetActive(false);
    return item;
}

// Brings the card back to a hidden, unbound state, whatever the last opening left behind. It has
// to run before InitItem, which does not clear m_bought or the done mark: a card sold last time
// would otherwise still refuse claims.
void LevelShopItem::ResetVisualState()
{
    if (eng::SceneObject* icon = itemIcon.Get() != nullptr ? &itemIcon.Get()->gameObject() : nullptr) {
        eng::TweenManager::Main().KillByLink(icon->Id());
    }
    for (const auto* part : {&rewardState, &softState, &hardState, &popular}) {
        SetShown(*part, false);
    }
    const eng::Handle<eng::SceneObject> button = ObjectOf(buttonClaim.Get());
    // Ends the repeating pulse of the main card and any growing or shrinking still under way, so
    // that the zero scales set below hold.
    KillTweens(button);
    KillTweens(ObjectOf(this));
    SetScale(button.Get(), 0.0f);
    SetShown(button, true);
    SetScale(doneState.Get(), 0.0f);
    SetShown(doneState, false);
    SetScale(&gameObject(), 0.0f);
    SetScale(spinnerReward.Get(), 0.0f);
    SetScale(iconReward.Get(), 0.0f);
    Unbind();
    m_bought = false;
    m_adPending = false;
    // With this off, Update stops asking about ads until InitItem meets a deal paid by an ad view.
    m_rewarded = false;
    m_ready = false;
    m_poll = 0.0f;
}

// Fills a freshly reset card for one deal: icon, value text, then the price row for its currency.
// The configuration is stored first because RefreshReadiness reads it, and the click handler is
// bound last, when the card is complete.
void LevelShopItem::InitItem(const LevelShopItemInfo& config, bool isPopular)
{
    m_config = config;
    SetShown(popular, isPopular);
    if (eng::Image* icon = itemIcon.Get()) {
        icon->color = IconColor(config);
        icon->sprite = config.ItemType == ShopItemType::soft ? ScreenBuilder::CoinSprite()
                       : config.ItemType == ShopItemType::flower ||
                               config.ItemType == ShopItemType::boosterFlower ||
                               config.ItemType == ShopItemType::hard
                           ? ScreenBuilder::RoundedSprite()
                           : ScreenBuilder::CircleSprite();
        if (config.ItemType == ShopItemType::soft) {
            icon->color = eng::Color::White();
        }
        icon->type = config.ItemType == ShopItemType::flower ||
                             config.ItemType == ShopItemType::boosterFlower ||
                             config.ItemType == ShopItemType::hard
                         ? eng::Image::Type::Sliced
                         : eng::Image::Type::Simple;
        // A gem is a magenta square cut as a diamond.
        icon->gameObject().transform().SetLocalEulerAngles(
            {0.0f, 0.0f, config.ItemType == ShopItemType::hard ? 45.0f : 0.0f});
        // A square turned by 45 degrees is about 1.41 times as wide, so 0.75 brings the gem to
        // roughly 1.06 times the width of an upright icon.
        SetScale(&icon->gameObject(), config.ItemType == ShopItemType::hard ? 0.75f : 1.0f);
    }
    std::string value;
    switch (config.ItemType) {
        case ShopItemType::soft:
            value = Short(config.softValue);
            break;
        case ShopItemType::hard:
            value = Short(config.hardValue);
            break;
        case ShopItemType::ballEffect:
            value = std::to_string(EffectMinutes()) + "'";
            break;
        case ShopItemType::flower:
            value = config.plantLevel > 0 ? std::to_string(config.plantLevel) : "";
            break;
        case ShopItemType::boosterFlower:
            value = "+1";
            break;
        // Ball skins and pins are told apart by their icon alone. The empty string still gets
        // written, which removes the text of an earlier deal.
        default:
            break;
    }
    if (eng::Text* t = itemValue.Get()) {
        t->text = std::move(value);
    }
    m_rewarded = config.currency == CurrencyType::reward;
    SetShown(rewardState, m_rewarded);
    SetShown(softState, config.currency == CurrencyType::soft);
    SetShown(hardState, config.currency == CurrencyType::hard);
    if (eng::Text* t = softCurrency.Get()) {
        t->text = Short(config.CurrencyCount);
    }
    if (eng::Text* t = hardCurrency.Get()) {
        t->text = Short(config.CurrencyCount);
    }
    if (m_rewarded) {
        RefreshReadiness(true);
    }
    Bind();
}

// Unbinding first keeps a single subscription however often the card is initialised; with two, one
// tap would run CheckClaim twice.
void LevelShopItem::Bind()
{
    Unbind();
    if (eng::Button* b = buttonClaim.Get()) {
        const eng::Handle<LevelShopItem> self(this);
        m_click = b->onClick().Subscribe([self] {
            if (LevelShopItem* item = self.Get()) {
                item->CheckClaim();
            }
        });
    }
}

void LevelShopItem::Unbind()
{
    if (eng::Button* b = buttonClaim.Get()) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

void LevelShopItem::OnDestroy()
{
    Unbind();
}

// Swaps the spinner and the ad mark, animating only when the state differs from m_ready, the
// result of the last call. The first call sets the scales directly, without a tween. Disabled ads
// count as ready, in line with CheckClaim, which then gives the goods without an ad.
void LevelShopItem::RefreshReadiness(bool first)
{
    const bool ready =
        !LevelShopRules::ReadinessPlacement(m_config.ItemType).empty() &&
        (Core::Ads::RewardedAdsGate::IsDisableAds() || Core::Ads::RewardedAdsGate::IsRewardedAdReady());
    const eng::Handle<eng::SceneObject> spinner = spinnerReward;
    const eng::Handle<eng::SceneObject> icon = iconReward;
    if (first) {
        SetScale(spinner.Get(), ready ? 0.0f : 1.0f);
        SetScale(icon.Get(), ready ? 1.0f : 0.0f);
    } else if (ready && !m_ready) {
        ScaleTo(spinner, 0.0f, 0.3f);
        ScaleTo(icon, 1.0f, 0.5f, 0.0f, eng::Ease::OutBack);
    } else if (!ready && m_ready) {
        // Losing readiness snaps back without animation. The mark may still be growing from a
        // change half a second earlier, so its tweens must end before the scales are set.
        KillTweens(spinner);
        KillTweens(icon);
        SetScale(spinner.Get(), 1.0f);
        SetScale(icon.Get(), 0.0f);
    }
    m_ready = ready;
}

void LevelShopItem::Update()
{
    if (!m_rewarded || m_bought) {
        return;
    }
    m_poll += eng::Time::deltaTime;
    // Readiness is asked for about twice a second instead of on each frame. The surplus is
    // dropped: at 0.51 s the count restarts from 0, so half a second is the shortest gap and not
    // an exact beat. Sold cards and cards with a price no longer get this far.
    if (m_poll >= 0.5f) {
        m_poll = 0.0f;
        RefreshReadiness(false);
    }
}

// Handles a tap by settling the payment and then calling ClaimItem. An earlier purchase, a pending
// ad, a missing data module or goods that cannot be given each end the call before the balance is
// touched.
void LevelShopItem::CheckClaim()
{
    if (m_bought || m_adPending) {
        return;
    }
    PlayClick();
    Data::DataModule* data = Records();
    if (data == nullptr) {
        return;
    }
    if (!CanGive(m_config)) {
        eng::LogError(kChannel, "The card " + std::string(ShopItemTypeName(m_config.ItemType)) +
                                    " cannot be given here; nothing is taken");
        return;
    }
    Data::PlayerData& player = data->PlayerData();
    const eng::Handle<LevelShopItem> self(this);
    switch (m_config.currency) {
        case CurrencyType::reward: {
            if (Core::Ads::RewardedAdsGate::IsDisableAds()) {
                ClaimItem();
                return;
            }
            Core::Ads::IRewardedAdsGate* gate = Core::Ads::RewardedAdsGate::Gate();
            // Asked again at the moment of the tap, because the state drawn on the card can be
            // about half a second old.
            if (gate == nullptr || !gate->IsRewardedAdReady()) {
                return;
            }
            // Set before the ad is requested, so a second tap cannot request another, and the
            // callback finds the flag already in place even if it runs at once.
            m_adPending = true;
            gate->ShowRewardedAd(LevelShopRules::ClaimPlacement(m_config.ItemType), [self](bool success) {
                LevelShopItem* item = self.Get();
                if (item == nullptr) {
                    return;
                }
                item->m_adPending = false;
                // A skipped or failed advertisement gives nothing.
                if (success) {
                    item->ClaimItem();
                }
            });
            return;
        }
        case CurrencyType::soft: {
            const double price = m_config.CurrencyCount;
            // A balance equal to the price is enough. With a price of 500 and a balance of 320 the
            // purchase is refused and, if the exchange is enabled, the missing 180 is passed to
            // it.
            if (price > player.SoftCurrency()) {
                LevelShopLayout* shop = shopLayout.Get();
                if (Config::LumenoConfig::Current().coinsForGemExchangeEnabled && shop != nullptr) {
                    const double missing = price - player.SoftCurrency();
                    // A callback set on the layout takes priority over opening the exchange screen
                    // by name. With neither available the tap ends here and nothing is taken.
                    if (shop->openExchange) {
                        shop->openExchange(missing, "LevelShop");
                    } else if (MainMenu::IsScreenBuilt("CurrencyExchangeLayout")) {
                        LayoutEvents::SendSetLayoutActiveEvent("CurrencyExchangeLayout", true);
                    }
                }
                return;
            }
            {
                // The price and the goods reach the stored settings together.
                eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
                // The price is taken before the goods are given, so ClaimItem reads a balance that
                // is already reduced. With 300 coins, a price of 100 and a soft pack of 250, the
                // counter starts its coin flight at 200 and ends at 450.
                player.RemoveSoftCurrency(price, Analytics::SoftPurchaseType::LEVEL_SHOP);
                ClaimItem();
            }
            // Sent after the scope of the hold has ended, so reporting does not delay the release
            // of the hold. Within this method only the two currency purchases send this event; a
            // claim for an ad view does not.
            Track(Game::Analytics::LevelShopBoughtEvent("soft",
                                                        std::string(ShopItemTypeName(m_config.ItemType))));
            return;
        }
        case CurrencyType::hard: {
            const int price = static_cast<int>(m_config.CurrencyCount);
            if (price > player.HardCurrency()) {
                if (LevelShopLayout* shop = shopLayout.Get()) {
                    // The configuration decides which of two gem screens is meant, but the name
                    // matters only when no openGemShop callback is set.
                    const std::string_view name = Config::LumenoConfig::Current().newHardShopEnabled
                                                      ? "CurrencyShopLayout"
                                                      : "HardShopLayout";
                    if (shop->openGemShop) {
                        shop->openGemShop("LevelShop");
                    } else if (MainMenu::IsScreenBuilt(name)) {
                        LayoutEvents::SendSetLayoutActiveEvent(name, true);
                    }
                }
                return;
            }
            {
                eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
                player.RemoveHardCurrency(price, Analytics::HardPurchaseType::LEVEL_SHOP);
                ClaimItem();
            }
            Track(Game::Analytics::LevelShopBoughtEvent("hard",
                                                        std::string(ShopItemTypeName(m_config.ItemType))));
            return;
        }
    }
}

// Marks the card as sold, tells the layout and delivers the goods. CheckClaim has already settled
// the payment, so nothing here looks at the price. The flag is set before anything else, so a
// repeated call returns without giving the goods twice.
void LevelShopItem::ClaimItem()
{
    if (m_bought) {
        return;
    }
    m_bought = true;
    Unbind();
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayGiftOpen();
    }
    SetShown(doneState, true);
    // The button shrinks during the first 0.5 s and the tick grows during the next 0.5 s, so the
    // two do not overlap.
    ScaleTo(doneState, 1.0f, 0.5f, 0.5f);
    const eng::Handle<eng::SceneObject> button = ObjectOf(buttonClaim.Get());
    // The pulse of the main card is linked to this button and would work against the shrinking if
    // it kept running.
    KillTweens(button);
    ScaleTo(button, 0.0f, 0.5f);
    LevelShopLayout* shop = shopLayout.Get();
    if (shop != nullptr) {
        shop->ShopItemBought();
    }
    Data::DataModule* data = Records();
    if (data == nullptr) {
        return;
    }
    Data::PlayerData& player = data->PlayerData();
    // Flushed together with the price (the caller's hold) or at once for a rewarded claim.
    eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
    // The branches hand the goods over first and show them second, so a missing layout or popup
    // costs the player only the display.
    switch (m_config.ItemType) {
        case ShopItemType::flower:
            if (auto* plants = RecordAs<IPlantRewards>(Record::PlantsFromGameplayData)) {
                plants->GiveGameplayPlants(1);
            }
            if (shop != nullptr && shop->NewFlowerPopup() != nullptr) {
                shop->NewFlowerPopup()->Show(
                    "levelshop_label_new_flower", RewardLook::kPlant,
                    m_config.plantLevel > 0 ? std::to_string(m_config.plantLevel) : "");
            }
            break;
        case ShopItemType::boosterFlower:
            if (auto* plants = RecordAs<IPlantRewards>(Record::PlantsFromGameplayData)) {
                plants->GiveBoosterPlants(1);
            }
            if (shop != nullptr && shop->NewFlowerPopup() != nullptr) {
                shop->NewFlowerPopup()->Show("levelshop_label_new_flower", RewardLook::kBooster);
            }
            break;
        case ShopItemType::ballEffect:
            if (auto* effects = RecordAs<IBallEffectRewards>(Record::BallEffectsData)) {
                effects->AddEffect(m_config.ballEffectType, EffectMinutes());
            }
            if (shop != nullptr && shop->NewItemPopup() != nullptr) {
                shop->NewItemPopup()->Show("levelshop_label_new_ball_effect",
                                           RewardLook::EffectColor(m_config.ballEffectType));
            }
            break;
        case ShopItemType::hard: {
            // Read before the amount is added. FlyCoins sets the counter back to this value, so
            // that the number rises when the coins land and not when they set off.
            const double before = player.HardCurrency();
            player.AddHardCurrency(m_config.hardValue, "LEVEL_SHOP");
            if (shop != nullptr) {
                shop->FlyCoins(CurrencyType::hard, gameObject(), before);
            }
            break;
        }
        case ShopItemType::soft: {
            const double before = player.SoftCurrency();
            player.AddSoftCurrency(m_config.softValue, Analytics::SoftIncomeType::INCOME_ON_LEVEL_SHOP);
            if (shop != nullptr) {
                shop->FlyCoins(CurrencyType::soft, gameObject(), before);
            }
            break;
        }
        case ShopItemType::ballSkin:
            if (auto* balls = RecordAs<IBallSkinRewards>(Record::BallsData)) {
                balls->OpenBall(m_config.ballType);
            }
            if (shop != nullptr && shop->NewItemPopup() != nullptr) {
                shop->NewItemPopup()->Show("levelshop_label_new_ball",
                                           RewardLook::BallColor(m_config.ballType));
            }
            break;
        case ShopItemType::pin:
            if (auto* pins = RecordAs<IPinSkinRewards>(Record::PinsData)) {
                pins->UnlockPin(m_config.pinType);
            }
            if (shop != nullptr && shop->NewItemPopup() != nullptr) {
                shop->NewItemPopup()->Show("levelshop_label_new_pin", RewardLook::PinColor(m_config.pinType));
            }
            break;
    }
    eng::SettingsStore::Main().FlushDurable();
}

void LevelShopItem::StartShowAnimation()
{
    // A slot without a deal was left inactive by GenerateDataNew and has nothing to animate.
    if (!gameObject().activeSelf()) {
        return;
    }
    const eng::Handle<eng::SceneObject> card = ObjectOf(this);
    ScaleTo(card, 1.0f, 0.6f);
    const eng::Handle<eng::SceneObject> button = ObjectOf(buttonClaim.Get());
    auto grow = ScaleTo(button, 1.0f, 0.6f, 0.0f, eng::Ease::OutBack);
    if (isMainObject) {
        const eng::Handle<LevelShopItem> self(this);
        // The pulse waits until the button has reached full size. By then the card may be sold or
        // destroyed, and a pulse started on a sold card would bring its button back into view.
        grow.OnComplete([button, self] {
            LevelShopItem* item = self.Get();
            if (item == nullptr || item->m_bought || button.Get() == nullptr) {
                return;
            }
            // A pulse of six half-loops, every 4 s.
            auto pulse = eng::TweenManager::Main().CreateSequence();
            // Six yoyo loops of 0.3 s go from 1.0 to 1.05 and back three times in 1.8 s; an even
            // number is needed to end at 1.0. With the pause of 4 s one round takes 5.8 s. The
            // link to the button is what lets ClaimItem and ResetVisualState stop it.
            pulse.Append(ScaleTo(button, 1.05f, 0.3f).SetLoops(6, eng::LoopType::Yoyo));
            pulse.AppendInterval(4.0f);
            pulse.SetLoops(-1, eng::LoopType::Restart).SetLink(button.Get()->Id());
        });
    }
}

// ------------------------------------------------------------------ layout

LevelShopLayout& LevelShopLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<LevelShopLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 960.0f);

    eng::SceneObject& counters = ScreenBuilder::Row(panel, "Counters", 24.0f, 80.0f);
    layout.flyTargetSoft = &ScreenBuilder::Coin(counters, "SoftIcon", 70.0f).gameObject();
    layout.softLabel = &ScreenBuilder::Text(counters, "SoftLabel", "0", Look::kBodySize, true);
    ScreenBuilder::Spacer(counters);
    eng::Image& gem = ScreenBuilder::Block(counters, "HardIcon", {54.0f, 54.0f}, RewardLook::kGem);
    gem.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    layout.flyTargetHard = &gem.gameObject();
    layout.hardLabel = &ScreenBuilder::Text(counters, "HardLabel", "0", Look::kBodySize, true);

    ScreenBuilder::Label(panel, "Title", "levelshop_label_title", Look::kTitleSize, true);
    eng::SceneObject& cards = ScreenBuilder::Row(panel, "Cards", 24.0f);
    for (int i = 0; i < LevelShopRules::kCards; ++i) {
        LevelShopItem& item = LevelShopItem::Build(cards, "Item" + std::to_string(i));
        // Through this handle a card reports its sale and reaches the popups, the coin flight and
        // the callbacks for the other shops.
        item.shopLayout = &layout;
        // Index 1 is the card that RevealCards shows first, and this flag also gives it the pulse.
        item.isMainObject = i == 1;
        layout.items[static_cast<std::size_t>(i)] = &item;
    }

    eng::Button& close =
        ScreenBuilder::Button(panel, "CloseControl", "levelshop_button_skip", ButtonStyle::Quiet, 420.0f);
    layout.closeButton = &close;
    layout.closeControl = &close.gameObject();
    layout.closeGroup = &close.gameObject().AddComponent<eng::CanvasGroup>();
    if (eng::Transform* label = close.gameObject().transform().Find("Label")) {
        layout.closeLabel = label->gameObject().GetComponent<eng::Text>();
    }

    // Holds the flying coins. It is stretched over its parent, and coin positions are expressed in
    // its local space.
    eng::SceneObject& flying = eng::CreateUiObject(root.world(), "CoinsContainer", &root.transform());
    eng::RectTransform::Ensure(flying).StretchToParent();
    layout.coinsContainer = &flying;
    layout.newItemPopup = &LevelShopNewItemView::Build(root, "NewItemPopup", false);
    layout.newFlowerPopup = &LevelShopNewItemView::Build(root, "NewFlowerPopup", true);
    return layout;
}

// Connects the screen to its close button, to changes of either balance and to the back key. The
// counters follow the balance events, so they also reflect changes that do not come from a card.
void LevelShopLayout::LayoutInit()
{
    if (eng::Button* b = closeButton.Get()) {
        const eng::Handle<LevelShopLayout> self(this);
        m_closeClick = b->onClick().Subscribe([self] {
            if (LevelShopLayout* layout = self.Get()) {
                layout->Close();
            }
        });
    }
    const eng::Handle<LevelShopLayout> self(this);
    auto& reports = Data::PlayerData::Events();
    m_softUpdated = reports.softCurrencyAmountUpdated.Connect([self] {
        if (LevelShopLayout* layout = self.Get()) {
            layout->UpdateCounters();
        }
    });
    m_hardUpdated = reports.hardCurrencyAmountUpdated.Connect([self] {
        if (LevelShopLayout* layout = self.Get()) {
            layout->UpdateCounters();
        }
    });
    // Back closes a won item's popup first, then the shop once its close control is in.
    Core::Menu::OnBackKey(*this, [self] {
        LevelShopLayout* layout = self.Get();
        if (layout == nullptr) {
            return;
        }
        for (LevelShopNewItemView* popup : {layout->NewItemPopup(), layout->NewFlowerPopup()}) {
            if (popup != nullptr && popup->gameObject().activeSelf()) {
                popup->Hide();
                return;
            }
        }
        const eng::SceneObject* close = layout->closeControl.Get();
        // The close control grows evenly from 0 to 1 in 0.5 s once kCloseDelay has passed. Back
        // therefore begins to work about 0.25 s into that growth, and before that it is ignored.
        if (close != nullptr && close->transform().localScale().x > 0.5f) {
            layout->Close();
        }
    });
    BaseLayout::LayoutInit();
}

// Releases the click handler and both balance connections made in LayoutInit, so a later change of
// balance no longer reaches this layout.
void LevelShopLayout::ControllerDestroy()
{
    if (eng::Button* b = closeButton.Get()) {
        b->onClick().Unsubscribe(m_closeClick);
    }
    m_closeClick = 0;
    m_softUpdated.Reset();
    m_hardUpdated.Reset();
    BaseLayout::ControllerDestroy();
}

void LevelShopLayout::OnDestroy()
{
    m_softUpdated.Reset();
    m_hardUpdated.Reset();
    // If the layout is destroyed while open, OnTransitionOut may not have run, and input would
    // stay paused. The flag pairs a pause made here with a single start, so a pause made elsewhere
    // is not lifted.
    if (m_inputPaused) {
        if (auto* input = Core::Modules::InputModule()) {
            input->StartInput();
        }
        m_inputPaused = false;
    }
}

// Coins that have landed are only switched off, so they stay in the list until this call destroys
// them, at the next flight or the next opening. Handles whose object is already gone are skipped.
void LevelShopLayout::ClearFlyingCoins()
{
    for (const auto& coin : m_coinsFly) {
        if (eng::SceneObject* o = coin.Get()) {
            o->SetActive(false);
            o->world().Destroy(o);
        }
    }
    m_coinsFly.clear();
}

// Prepares an opening from scratch: it clears what the last visit left, records this one, picks
// the deals, pauses input and starts the reveal. The cards must be filled before RevealCards runs,
// as it animates only active ones.
void LevelShopLayout::OnTransitionIn()
{
    ClearFlyingCoins();
    BaseLayout::OnTransitionIn();
    const eng::Handle<eng::SceneObject> close = closeControl;
    KillTweens(close);
    SetScale(close.Get(), 0.0f);
    ScaleTo(close, 1.0f, 0.5f, kCloseDelay);
    if (auto* localized = closeLabel.Get() != nullptr
                              ? closeLabel.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>()
                              : nullptr) {
        localized->SetKey("levelshop_button_skip");
    }
    if (eng::CanvasGroup* g = closeGroup.Get()) {
        // The skip button stays half transparent until the first purchase, when ShopItemBought
        // raises it to full.
        g->alpha = 0.5f;
    }
    m_bought = 0;
    for (const auto& item : items) {
        if (LevelShopItem* card = item.Get()) {
            card->ResetVisualState();
            // Hidden for now, because GenerateDataNew switches on only the cards that receive a
            // deal.
            card->gameObject().SetActive(false);
        }
    }
    for (LevelShopNewItemView* popup : {NewItemPopup(), NewFlowerPopup()}) {
        if (popup != nullptr) {
            popup->gameObject().SetActive(false);
        }
    }
    UpdateCounters();
    Data::DataModule* data = Records();
    if (auto* record = data != nullptr ? data->GetAs<Skins::LevelShopData>(Record::LevelShopData) : nullptr) {
        // The count has to rise before GenerateDataNew reads it: a stored 0 becomes 1 and selects
        // the window that starts at index 0. Storing the level keeps the shop from being due again
        // at the same level, even when the player leaves without buying.
        record->SetShowQueue(record->ShowQueue() + 1);
        record->SetLastSeen(data->PlayerData().UserLevel());
        eng::SettingsStore::Main().Flush();
    }
    GenerateDataNew();
    if (auto* input = Core::Modules::InputModule(); input != nullptr && !m_inputPaused) {
        input->PauseInput();
        m_inputPaused = true;
    }
    StartRoutine(RevealCards());
    Track(Game::Analytics::LevelShopOpenedEvent());
}

void LevelShopLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (m_inputPaused) {
        if (auto* input = Core::Modules::InputModule()) {
            input->StartInput();
        }
        m_inputPaused = false;
    }
}

// Only asks for the layout to be switched off; input is given back in OnTransitionOut. Once the
// layout is inactive, a further call sends nothing.
void LevelShopLayout::Close()
{
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

void LevelShopLayout::GenerateDataNew()
{
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    const Data::DataModule* data = Records();
    const auto* record = data != nullptr ? data->GetAs<Skins::LevelShopData>(Record::LevelShopData) : nullptr;
    m_deals.clear();
    if (config.levelShop.HasValue()) {
        // Without a record the queue counts as 1, which selects the first window of fixed offers.
        m_deals = LevelShopRules::GetItemsForShop(*config.levelShop.value,
                                                  record != nullptr ? record->ShowQueue() : 1);
    } else {
        eng::LogWarning(kChannel, "The level shop has no offers configured");
    }
    // Deals are matched to cards by index, so the list must not be longer than the row.
    if (m_deals.size() > items.size()) {
        m_deals.resize(items.size());
    }
    const int popularIndex = LevelShopRules::PopularIndex(m_deals);
    for (std::size_t j = 0; j < m_deals.size(); ++j) {
        const auto card = LevelShopRules::CardFor(m_deals[j]);
        if (!card) {
            eng::LogError(kChannel,
                          "Unknown shop block type: " + std::to_string(static_cast<int>(m_deals[j].type)));
            // A deal that maps to no card ends the row: if the second of three is unknown, only
            // the first card is shown and the others stay hidden.
            break;
        }
        if (LevelShopItem* item = items[j].Get()) {
            item->gameObject().SetActive(true);
            item->ResetVisualState();
            item->InitItem(*card, static_cast<int>(j) == popularIndex);
        }
    }
}

eng::Routine LevelShopLayout::RevealCards()
{
    // Shows the middle card first, then the left and the right one, starting at about 0, 0.2 and
    // 0.4 s. Each grows for 0.6 s, so they overlap and the last is done after about 1 s. An empty
    // slot still uses up its pause.
    for (const std::size_t index : {std::size_t{1}, std::size_t{0}, std::size_t{2}}) {
        if (LevelShopItem* item = items[index].Get()) {
            item->StartShowAnimation();
        }
        co_await eng::WaitSeconds(0.2f);
    }
}

// The first sale turns the faint skip button into a solid close button. Later sales set the same
// look again, and the next opening puts the skip look back.
void LevelShopLayout::ShopItemBought()
{
    ++m_bought;
    if (eng::CanvasGroup* g = closeGroup.Get()) {
        g->alpha = 1.0f;
    }
    if (auto* localized = closeLabel.Get() != nullptr
                              ? closeLabel.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>()
                              : nullptr) {
        localized->SetKey("levelshop_button_close");
    }
}

// Rewrites both labels from the balances, whichever currency changed. This also corrects a label
// that an interrupted coin flight left at its old value.
void LevelShopLayout::UpdateCounters()
{
    const Data::DataModule* data = Records();
    if (data == nullptr) {
        return;
    }
    if (eng::Text* t = softLabel.Get()) {
        t->text = Short(data->PlayerData().SoftCurrency());
    }
    if (eng::Text* t = hardLabel.Get()) {
        t->text = Short(data->PlayerData().HardCurrency());
    }
}

// Plays the flight of a reward from its card to the matching counter. The balance has already been
// raised by the caller, so this is display only: the label is set back to fromValue and catches up
// when the last coin lands.
void LevelShopLayout::FlyCoins(CurrencyType currency, const eng::SceneObject& from, double fromValue)
{
    const bool soft = currency == CurrencyType::soft;
    eng::SceneObject* container = coinsContainer.Get();
    eng::SceneObject* target = soft ? flyTargetSoft.Get() : flyTargetHard.Get();
    const eng::Handle<eng::Text> counter = soft ? softLabel : hardLabel;
    if (eng::Text* t = counter.Get()) {
        t->text = Short(fromValue);
    }
    if (container == nullptr || target == nullptr) {
        // With nowhere to fly to, no coin would ever land, so the label that was just set back is
        // corrected at once.
        UpdateCounters();
        return;
    }
    ClearFlyingCoins();
    // Coins are placed by local position under the container, so both ends of the path are
    // converted from world space into its space.
    const glm::vec3 start = container->transform().InverseTransformPoint(from.transform().position());
    const glm::vec3 end = container->transform().InverseTransformPoint(target->transform().position());
    const eng::Handle<LevelShopLayout> self(this);
    for (int i = 0; i < kFlyingCopies; ++i) {
        eng::SceneObject& coin =
            eng::CreateUiObject(container->world(), "Fly" + std::to_string(i), &container->transform());
        auto& rect = eng::RectTransform::Ensure(coin);
        rect.sizeDelta = {64.0f, 64.0f};
        eng::Image& image = coin.AddComponent<eng::Image>();
        image.sprite = soft ? ScreenBuilder::CoinSprite() : ScreenBuilder::RoundedSprite();
        image.color = soft ? eng::Color::White() : RewardLook::kGem;
        // Keeps the coins out of raycasts, so they do not block taps on the cards and buttons they
        // pass over.
        image.raycastTarget = false;
        const glm::vec3 offset(eng::Random::Range(-50.0f, 50.0f), eng::Random::Range(-50.0f, 50.0f), 0.0f);
        coin.transform().SetLocalPosition(start + offset);
        SetScale(&coin, 0.0f);
        const eng::Handle<eng::SceneObject> handle(&coin);
        m_coinsFly.push_back(handle);
        // Coin i sets off 0.1 s times i late. The last one, i = 9, waits 0.9 s, grows for 0.5 s
        // and flies for 0.4 s, so it lands about 1.8 s after the call.
        auto grow = ScaleTo(handle, 1.0f, 0.5f, 0.1f * static_cast<float>(i), eng::Ease::OutBack);
        grow.OnComplete([handle, end, self, last = i == kFlyingCopies - 1] {
            eng::SceneObject* c = handle.Get();
            if (c == nullptr) {
                return;
            }
            // The flight starts from where this coin grew, including its random offset, and the
            // coins converge on the one end point.
            const glm::vec3 origin = c->transform().localPosition();
            eng::TweenManager::Main()
                .To([] { return 0.0f; },
                    [handle, origin, end](float k) {
                        if (eng::SceneObject* o = handle.Get()) {
                            o->transform().SetLocalPosition(origin + (end - origin) * k);
                        }
                    },
                    1.0f, 0.4f)
                .SetEase(eng::Ease::InSine)
                .OnComplete([handle, self, last] {
                    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
                        sound->PlayGemCount();
                    }
                    if (eng::SceneObject* o = handle.Get()) {
                        o->SetActive(false);
                    }
                    // Each coin plays its sound, but only the last refreshes the counters, so the
                    // flight itself changes the number once.
                    if (LevelShopLayout* layout = self.Get(); layout != nullptr && last) {
                        layout->UpdateCounters();
                    }
                })
                .SetLink(c->Id());
        });
    }
}

}  // namespace Game::Offers
