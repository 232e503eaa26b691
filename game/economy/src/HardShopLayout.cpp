/*
 * Builds and runs the shop window, which has a currency page and a skins page, and registers it
 * with the other shop screens. Create lays out the objects, LayoutInit fills the packs and
 * connects the clicks, and OnTransitionIn readies the window each time it opens. Show leaves its
 * wishes in one shared request and then sends a layout event; the window applies the request on
 * opening, or at once if it is already open. The daily deals are set up only when the currency
 * page is first seen, and are redrawn when their time runs out. Input paused for a skins-only
 * opening is resumed when the window closes or is destroyed.
 */
#include "game/economy/HardShopLayout.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/SoundModule.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/CurrencyShopLayout.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/HardShopData.h"
#include "game/economy/SkinPagesView.h"
#include "game/economy/SkinShopLayout.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <cmath>

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

// The opening request Show leaves for the next opening.
struct OpeningRequest {
    std::string page;
    std::string subpage;
    bool onlySkin = false;
    // Tells a request made by Show from an opening by a bare layout event, which must leave the
    // page and the tabs as they are.
    bool pending = false;
};

// One slot for the whole program: a second Show before the first is applied overwrites it.
OpeningRequest& Request()
{
    static OpeningRequest request;
    return request;
}

// Also the row length for booster packs.
constexpr int kGemPacksPerRow = 3;
constexpr int kCoinPacksPerRow = 4;

// Finds or creates the row for a block. With 3 per row, indexes 0 to 2 share "Row0" and index 3
// starts "Row1". Blocks must come in rising order for the rows to be created in order, and height
// counts only for the call that creates the row.
eng::SceneObject& RowOf(eng::SceneObject& column, int index, int perRow, float height)
{
    const std::string name = "Row" + std::to_string(index / perRow);
    if (eng::Transform* row = column.transform().Find(name)) {
        return row->gameObject();
    }
    return ScreenBuilder::Row(column, name, 16.0f, height);
}

void SetTabLit(const eng::Handle<eng::Button>& tab, bool lit)
{
    if (eng::Button* b = tab.Get()) {
        if (auto* image = b->gameObject().GetComponent<eng::Image>()) {
            image->color = ScreenBuilder::StyleColor(lit ? ButtonStyle::Main : ButtonStyle::Second);
        }
    }
}

void SetShown(const eng::Handle<eng::SceneObject>& object, bool shown)
{
    if (eng::SceneObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

// An empty or unknown name gives nothing, which SwitchToPage takes as leaving the subpage alone.
std::optional<Skins::SkinPagesView::Subpage> SubpageOf(std::string_view name)
{
    using S = Skins::SkinPagesView::Subpage;
    if (name == "balls") {
        return S::Balls;
    }
    if (name == "pins") {
        return S::Pins;
    }
    if (name == "effects") {
        return S::Effects;
    }
    return std::nullopt;
}

Offers::HardShopData* DealsRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Offers::HardShopData>(Data::DataModule::Record::HardShopData)
                           : nullptr;
}

}  // namespace

void RegisterShopScreens()
{
    auto& screens = MainMenu::GameplayScreenMakers::Current();
    // Wraps each creator so that the container's world has a flying objects manager before the
    // screen is built in it.
    auto make = [](auto create) {
        return [create](eng::SceneObject& container) {
            Merge::FlyingObjectsManager::Ensure(container.world());
            create(container);
        };
    };
    screens.Set(std::string(HardShopLayout::kLayoutName),
                make([](eng::SceneObject& c) { HardShopLayout::Create(c); }));
    screens.Set(std::string(CurrencyExchangeLayout::kLayoutName),
                make([](eng::SceneObject& c) { CurrencyExchangeLayout::Create(c); }));
    screens.Set(std::string(CurrencyShopLayout::kLayoutName),
                make([](eng::SceneObject& c) { CurrencyShopLayout::Create(c); }));
    screens.Set(std::string(SkinShopLayout::kLayoutName),
                make([](eng::SceneObject& c) { SkinShopLayout::Create(c); }));
    // A social reward's five coins spring from its button into the coin counter.
    MainMenu::MenuServiceHooks::Current().coinBurst = [](glm::vec3 from) {
        Merge::CurrencyCanvas* canvas = Merge::CurrencyCanvas::Instance();
        // Without a canvas or its animator the burst is skipped; only the animation is done here,
        // no coins are added.
        if (Merge::CurrencyFlyAnimator* animator =
                canvas != nullptr ? canvas->SoftFlyAnimator.Get() : nullptr) {
            animator->AnimateCurrencyFly({from.x, from.y}, 5, 0.9f, 0.7f, 0.1f);
        }
    };
    // The HUD's shop button opens the balls, the ball effect widget the effects.
    MainMenu::MenuServiceHooks::Current().openSkinShop = [](bool effects) {
        // Read at each click, not at registration, so a changed configuration picks the other shop
        // without registering again. Both branches ask for the same subpage, and the older window
        // is opened with skins only.
        if (Config::LumenoConfig::Current().newHardShopEnabled) {
            SkinShopLayout::Show(effects ? "gameplay_effects" : "gameplay", effects ? "effects" : "balls");
        } else {
            HardShopLayout::Show("gameplay", HardShopLayout::kSkinsPage, effects ? "effects" : "balls", true);
        }
    };
}

// --- the currency page ----------------------------------------------------------------

void HardShopIconsController::ControllerInit(const ShopFrame& frame)
{
    // Gem packs: one block per pack of the table, in table order.
    if (eng::SceneObject* gems = parent.Get()) {
        const auto& packs = Offers::HardShopDataBuilder::Packs();
        for (std::size_t i = 0; i < packs.size(); ++i) {
            eng::SceneObject& row = RowOf(*gems, static_cast<int>(i), kGemPacksPerRow, 250.0f);
            // Each call appends blocks to rows that RowOf finds again, so running this twice on
            // one window would show every pack twice.
            hardCurrencyControllers.emplace_back(
                &HardCurrencyIconController::Build(row, packs[i], "", frame));
        }
    }
    const Offers::HardCurrencyShopConfigHolder config =
        Offers::HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig();
    if (eng::SceneObject* coins = softIconsParent.Get()) {
        // The whole section is hidden when the configuration lists no coin packs, and shown again
        // otherwise.
        coins->SetActive(!config.softBlocks.empty());
        for (std::size_t i = 0; i < config.softBlocks.size(); ++i) {
            eng::SceneObject& row = RowOf(*coins, static_cast<int>(i), kCoinPacksPerRow, 220.0f);
            auto& block = HardShopSoftIconController::Build(row, "CoinPack" + std::to_string(i), frame);
            // A block without a positive gem price is still built but does not get the gem offer.
            if (config.softBlocks[i].hardPrice > 0) {
                block.InitForHard(config.softBlocks[i].softReward, config.softBlocks[i].hardPrice);
            }
        }
    }
    if (eng::SceneObject* boosters = boostPlantsIconsParent.Get()) {
        boosters->SetActive(!config.boostPlantsBlocks.empty());
        for (std::size_t i = 0; i < config.boostPlantsBlocks.size(); ++i) {
            eng::SceneObject& row = RowOf(*boosters, static_cast<int>(i), kGemPacksPerRow, 220.0f);
            HardShopBoosterIconController::Build(row, "Booster" + std::to_string(i), frame)
                .Init(config.boostPlantsBlocks[i].plantsCount, config.boostPlantsBlocks[i].hardPrice);
        }
    }
    // The deals are drawn when the page is first seen, not while the scene
    // is built: a draw takes from the random stream the level plays with.
    if (eng::SceneObject* window = dailyDealsWindow.Get()) {
        window->SetActive(false);
    }
    if (ShopFreeCoinsController* item = freeCoinsController.Get()) {
        // The comparison is strict: with a setting of 5, a UserLevel of 4 gives 5 < 5 and hides
        // the item, and 5 gives 5 < 6 and shows it. The daily deals use >= and would already
        // appear at 4.
        if (Config::LumenoConfig::Current().enableFreeCoinsFromLevel < MainMenu::LevelFlow::UserLevel() + 1) {
            item->ControllerInit();
        } else {
            item->gameObject().SetActive(false);
        }
    }
}

// Called from both OnTransitionIn and SwitchToPage; the flag makes the second call harmless.
void HardShopIconsController::EnsureDailyDeals()
{
    if (!m_dealsSetUp) {
        SetupDailyDeals();
    }
}

// Fetches the current set and fills the blocks. It runs on the first look at the page and again
// from Update after each expiry.
void HardShopIconsController::SetupDailyDeals()
{
    // Set even if the record is missing or there are no deals, so the page does not try again on
    // every visit; Update also waits for it.
    m_dealsSetUp = true;
    Offers::HardShopData* record = DealsRecord();
    // The set is fetched before the level is checked, so a draw can happen even while the section
    // stays hidden.
    const auto deals =
        record != nullptr ? record->GetDailyDeals() : std::vector<Offers::HardCurrencyShopDailyDealConfig>{};
    const int fromLevel =
        Offers::HardCurrencyShopDataBuilder::GetHardCurrencyShopConfig().dailyDealsFromLevel;
    // With a setting of 5 the deals appear from a UserLevel of 4, since 4 + 1 >= 5.
    const bool shown = MainMenu::LevelFlow::UserLevel() + 1 >= fromLevel && !deals.empty();
    SetShown(dailyDealsWindow, shown);
    for (std::size_t i = 0; i < dailyDealBlocks.size(); ++i) {
        HardShopDailyDealBlock* block = dailyDealBlocks[i].Get();
        if (block == nullptr) {
            continue;
        }
        // Fewer deals than blocks leaves the rest hidden, so no block shows a deal from an earlier
        // set.
        block->gameObject().SetActive(shown && i < deals.size());
        if (shown && i < deals.size()) {
            block->Init(deals[i], static_cast<int>(i));
        }
    }
    // No remaining time shown is negative, so -1 makes the next Update write the text.
    m_shownSeconds = -1;
}

// Only hides the free coins item outside the greenhouse; it does not show it again, so the choice
// made in ControllerInit stands.
void HardShopIconsController::OnTransition()
{
    if (ShopFreeCoinsController* item = freeCoinsController.Get();
        item != nullptr && !ShopLook::InGreenhouse()) {
        item->gameObject().SetActive(false);
    }
}

// Keeps the countdown current. It does nothing until the deals have been set up, so it cannot
// start the first draw itself.
void HardShopIconsController::Update()
{
    const Offers::HardShopData* record = DealsRecord();
    if (record == nullptr || !m_dealsSetUp) {
        return;
    }
    const double left = record->GetDailyDealRemainingTime();
    // SetupDailyDeals calls GetDailyDeals, which sees the same expiry and draws the new set. At
    // exactly 0 the countdown still shows zero.
    if (left < 0.0) {
        SetupDailyDeals();
        return;
    }
    const int seconds = static_cast<int>(left);
    // The text is rebuilt once a second instead of on every frame.
    if (seconds == m_shownSeconds) {
        return;
    }
    m_shownSeconds = seconds;
    if (eng::Text* text = refreshesInText.Get()) {
        // On a localized label the time goes in as a value, so the translated words around it
        // remain; writing the text directly would replace them.
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(Core::TimeFormatUtils::FormatTwoNumbersHours(seconds));
        } else {
            text->text = Core::TimeFormatUtils::FormatTwoNumbersHours(seconds);
        }
    }
}

// Every handle this controller keeps has to pass through the map. A handle field added later needs
// its own line here, or it would go on pointing at the old object.
void HardShopIconsController::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(parent);
    map.Remap(softIconsParent);
    map.Remap(boostPlantsIconsParent);
    map.Remap(dailyDealsWindow);
    map.Remap(refreshesInText);
    map.Remap(freeCoinsController);
    for (auto& block : dailyDealBlocks) {
        map.Remap(block);
    }
    for (auto& block : hardCurrencyControllers) {
        map.Remap(block);
    }
}

// --- the window -----------------------------------------------------------------------

HardShopLayout& HardShopLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<HardShopLayout>();
    eng::SceneObject& window = ScreenBuilder::Panel(root, "Window", 1040.0f);
    auto* column = window.GetComponent<eng::VerticalLayoutGroup>();
    if (column != nullptr) {
        column->spacing = 18.0f;
        column->padding = {36.0f, 36.0f, 36.0f, 36.0f};
    }

    ShopCounters counters = ShopLook::Counters(window);
    layout.softCurrencyCounter = counters.soft;
    layout.hardCurrencyCounter = counters.hard;
    layout.SoftCurrencyFlyTarget = counters.softIcon;
    layout.HardCurrencyFlyTarget = counters.hardIcon;
    layout.close = counters.close;

    eng::SceneObject& tabs = ScreenBuilder::Row(window, "Tabs", 20.0f, 100.0f);
    layout.currencyTab =
        &ScreenBuilder::Button(tabs, "TabCurrency", "shop_tab_currency", ButtonStyle::Second, 420.0f, 100.0f);
    layout.skinsTab =
        &ScreenBuilder::Button(tabs, "TabSkins", "shop_tab_skins", ButtonStyle::Second, 420.0f, 100.0f);

    eng::SceneObject& currency = ScreenBuilder::Column(window, "CurrencyPage", 18.0f);
    layout.currencyPage = &currency;
    auto& icons = currency.AddComponent<HardShopIconsController>();
    layout.controller = &icons;
    icons.parent = &ScreenBuilder::Column(currency, "GemPacks", 16.0f);
    icons.softIconsParent = &ScreenBuilder::Column(currency, "CoinPacks", 16.0f);
    eng::SceneObject& deals = ScreenBuilder::Column(currency, "DailyDeals", 10.0f);
    icons.dailyDealsWindow = &deals;
    eng::SceneObject& header = ScreenBuilder::Row(deals, "Header", 24.0f, 56.0f);
    ScreenBuilder::Label(header, "Title", "shop_label_daily_deals", Look::kBodySize, true);
    icons.refreshesInText = &ScreenBuilder::Label(header, "RefreshesIn", "shop_label_refreshes_in", 34);
    eng::SceneObject& dealRow = ScreenBuilder::Row(deals, "Deals", 16.0f, 270.0f);
    // One block for each place of the stored set, and the index becomes the place number passed to
    // Init.
    for (int i = 0; i < Offers::HardShopData::kDealsCount; ++i) {
        icons.dailyDealBlocks.emplace_back(
            &HardShopDailyDealBlock::Build(dealRow, "Deal" + std::to_string(i), layout.Frame()));
    }
    icons.boostPlantsIconsParent = &ScreenBuilder::Column(currency, "Boosters", 16.0f);
    icons.freeCoinsController = &ShopFreeCoinsController::Build(currency);

    eng::SceneObject& skins = ScreenBuilder::Column(window, "SkinsPage", 18.0f);
    layout.skinsPage = &skins;
    Skins::SkinPagesView& pages = Skins::SkinPagesView::Build(skins);
    layout.skinPages = &pages;
    // The callback keeps a handle, not a reference, so a call after the window is gone finds null
    // and shows nothing.
    eng::Handle<HardShopLayout> self = &layout;
    pages.openExchange = [self](double missing, std::string_view source) {
        if (Config::LumenoConfig::Current().coinsForGemExchangeEnabled) {
            CurrencyExchangeLayout::ShowExchangeLayout(missing, source);
        } else if (HardShopLayout* shop = self.Get()) {
            shop->ShowNotice("plant_shop_label_no_coins");
        }
    };

    // The key given here is only a start value: ShowNotice sets the one that fits and makes the
    // label visible.
    eng::Text& notice =
        ScreenBuilder::Label(window, "Notice", "plant_shop_label_no_gems", Look::kBodySize, true);
    layout.notice = &notice;
    notice.gameObject().SetActive(false);
    return layout;
}

// Gives the shop blocks a way to reach the fly targets and the notice without knowing the window.
// The targets are looked up at each call, so a frame made before they are set still works, and one
// that outlives the window gives null.
ShopFrame HardShopLayout::Frame()
{
    eng::Handle<HardShopLayout> self = this;
    ShopFrame frame;
    frame.softFlyTarget = [self]() -> eng::Image* {
        return self ? self->SoftCurrencyFlyTarget.Get() : nullptr;
    };
    frame.hardFlyTarget = [self]() -> eng::Image* {
        return self ? self->HardCurrencyFlyTarget.Get() : nullptr;
    };
    frame.notice = [self](std::string_view key) {
        if (HardShopLayout* shop = self.Get()) {
            shop->ShowNotice(key);
        }
    };
    return frame;
}

// The request is complete before the event goes out, because an open window's listener reads it in
// answer to that event. An unknown page name keeps the page that was showing.
void HardShopLayout::Show(std::string_view openSource, std::string_view pageName,
                          std::string_view subpageName, bool showOnlySkin)
{
    OpeningRequest& request = Request();
    request.page = std::string(pageName);
    request.subpage = std::string(subpageName);
    request.onlySkin = showOnlySkin;
    request.pending = true;
    ShopLook::TrackOpened("shop_openned", openSource);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, true);
}

// This and the two getters below read the shared slot, so they give the wishes of Show only until
// ApplyRequest clears it; after that they are empty or false.
const std::string& HardShopLayout::StartFromPage()
{
    return Request().page;
}

const std::string& HardShopLayout::StartFromSubPage()
{
    return Request().subpage;
}

bool HardShopLayout::ShowOnlySkin()
{
    return Request().onlySkin;
}

// Fills the pages and connects the window; ControllerDestroy undoes the connections made here.
void HardShopLayout::LayoutInit()
{
    if (HardShopIconsController* icons = controller.Get()) {
        icons->ControllerInit(Frame());
    }
    eng::Handle<HardShopLayout> self = this;
    // ControllerDestroy lists the tabs in this same order and matches subscriptions by index, so
    // the two lists must change together.
    const std::pair<eng::Handle<eng::Button>, std::string_view> tabs[] = {{currencyTab, kCurrencyPage},
                                                                          {skinsTab, kSkinsPage}};
    for (const auto& [tab, page] : tabs) {
        if (eng::Button* b = tab.Get()) {
            m_tabClicks.push_back(b->onClick().Subscribe([self, name = std::string(page)] {
                if (HardShopLayout* shop = self.Get()) {
                    if (auto* sound = Game::Sound::SoundModule::Instance()) {
                        sound->PlayClick();
                    }
                    // A tab click names no subpage, so the skins page comes back with the one it
                    // last had.
                    shop->SwitchToPage(name, "");
                }
            }));
        }
    }
    if (eng::Button* b = close.Get()) {
        m_closeClick = b->onClick().Subscribe([self] {
            if (HardShopLayout* shop = self.Get()) {
                shop->CloseWindow();
            }
        });
    }
    Core::Menu::OnBackKey(*this, {close});
    // A request while the window is open (the exchange above it asking for
    // the gem packs) applies at once.
    m_requests = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Connect(
        [self](std::string_view name, bool state) {
            // Limited to a window that is already active; when it is still closed, the request
            // waits for OnTransitionIn.
            if (HardShopLayout* shop = self.Get();
                shop != nullptr && state && name == kLayoutName && shop->IsLayoutActive()) {
                shop->ApplyRequest();
            }
        });
    // Sets a starting page so that one tab is lit and one page shown even if the window opens
    // without a request.
    SwitchToPage(kCurrencyPage, "");
    BaseLayout::LayoutInit();
}

// Runs on every opening. The counters started here are stopped again in OnTransitionOut.
void HardShopLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerInit();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerInit();
    }
    if (HardShopIconsController* icons = controller.Get()) {
        icons->OnTransition();
    }
    // Applied before the deals are considered, because it may change the page: an opening that
    // goes straight to the skins then draws no deals.
    ApplyRequest();
    if (HardShopIconsController* icons = controller.Get(); icons != nullptr && m_page == kCurrencyPage) {
        icons->EnsureDailyDeals();
    }
}

// Carries out the request left by Show once, then clears it. Without a pending request it changes
// nothing, so the window keeps its last page and tabs.
void HardShopLayout::ApplyRequest()
{
    OpeningRequest& request = Request();
    if (!request.pending) {
        return;
    }
    // Over whatever screen asked for it.
    transform().SetAsLastSibling();
    if (request.page == kCurrencyPage || request.page == kSkinsPage) {
        SwitchToPage(request.page, request.subpage);
    }
    if (request.onlySkin) {
        // Only the skins tab; the level behind waits until the window closes.
        if (!m_pausedInput) {
            // The flag keeps a second skins-only request from pausing twice, and it is set only if
            // the pause was really made. A later request that is not skins-only leaves the pause
            // in place until the window closes.
            if (auto* input = Core::Modules::InputModule()) {
                input->PauseInput();
                m_pausedInput = true;
            }
        }
        if (eng::Button* b = currencyTab.Get()) {
            b->gameObject().SetActive(false);
        }
    } else if (eng::Button* b = currencyTab.Get()) {
        // An opening that is not skins-only shows every tab again.
        b->gameObject().SetActive(true);
    }
    // Cleared last, since request refers to the slot itself and SwitchToPage above was given views
    // of its strings. Resetting pending keeps the next plain opening from repeating this one.
    request = {};
}

void HardShopLayout::OnTransitionOut(std::function<void(bool)> request)
{
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerDestroy();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerDestroy();
    }
    // Only the pause this window made is lifted: a window under it that
    // paused the level keeps it paused.
    if (m_pausedInput) {
        // Cleared here so that ControllerDestroy does not resume the input a second time.
        m_pausedInput = false;
        if (auto* input = Core::Modules::InputModule()) {
            input->StartInput();
        }
    }
    BaseLayout::OnTransitionOut(std::move(request));
}

// Drops the subscriptions and any pause still held, in case the window is destroyed without a
// transition out.
void HardShopLayout::ControllerDestroy()
{
    const eng::Handle<eng::Button> tabs[] = {currencyTab, skinsTab};
    for (std::size_t i = 0; i < m_tabClicks.size() && i < 2; ++i) {
        if (eng::Button* b = tabs[i].Get()) {
            b->onClick().Unsubscribe(m_tabClicks[i]);
        }
    }
    m_tabClicks.clear();
    m_requests.Reset();
    // A subscription id of 0 means that the close button was never connected.
    if (eng::Button* b = close.Get(); b != nullptr && m_closeClick != 0) {
        b->onClick().Unsubscribe(m_closeClick);
    }
    m_closeClick = 0;
    if (m_pausedInput) {
        m_pausedInput = false;
        if (auto* input = Core::Modules::InputModule()) {
            input->StartInput();
        }
    }
    BaseLayout::ControllerDestroy();
}

// Asks for the closing through the layout event, the counterpart of the one sent by Show, instead
// of hiding the window directly.
void HardShopLayout::CloseWindow()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

// Shows one page and hides the other, with the tabs lit to match. An unknown name returns before
// anything changes, so exactly one page is always chosen.
void HardShopLayout::SwitchToPage(std::string_view pageName, std::string_view subpageName)
{
    if (pageName != kCurrencyPage && pageName != kSkinsPage) {
        return;
    }
    // OnTransitionIn reads this to decide whether the deals are needed.
    m_page = std::string(pageName);
    const bool skins = pageName == kSkinsPage;
    SetTabLit(currencyTab, !skins);
    SetTabLit(skinsTab, skins);
    SetShown(currencyPage, !skins);
    SetShown(skinsPage, skins);
    // The window must be active as well: LayoutInit also comes through here, and drawing deals for
    // a window nobody sees would use up random numbers too early. OnTransitionIn makes up for the
    // skipped call.
    if (HardShopIconsController* icons = controller.Get();
        icons != nullptr && !skins && gameObject().activeInHierarchy()) {
        icons->EnsureDailyDeals();
    }
    if (skins) {
        if (Skins::SkinPagesView* pages = skinPages.Get()) {
            if (const auto subpage = SubpageOf(subpageName)) {
                pages->ShowSubpage(*subpage);
            }
        }
    }
}

// Shows a message for one second. A second call during that time replaces the text and starts the
// second again.
void HardShopLayout::ShowNotice(std::string_view key)
{
    if (eng::Text* text = notice.Get()) {
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetKey(std::string(key));
        }
        text->gameObject().SetActive(true);
        m_noticeLeft = 1.0f;
    }
}

void HardShopLayout::Update()
{
    if (m_noticeLeft <= 0.0f) {
        return;
    }
    // Unscaled time, so the notice also goes away while game time is slowed or stopped. Starting
    // from 1.0 with frames of 0.25 seconds, the fourth frame reaches 0 and hides it; later frames
    // return at the top.
    m_noticeLeft -= eng::Time::unscaledDeltaTime;
    if (m_noticeLeft <= 0.0f) {
        if (eng::Text* text = notice.Get()) {
            text->gameObject().SetActive(false);
        }
    }
}

}  // namespace Game::Greenhouse::Menu
