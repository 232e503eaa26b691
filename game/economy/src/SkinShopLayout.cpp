#include "game/economy/SkinShopLayout.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/PackBlocks.h"
#include "game/economy/SkinPagesView.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"

#include <optional>

namespace Game::Greenhouse::Menu {

namespace {

using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

std::string& RequestedSubPage()
{
    static std::string subPage;
    return subPage;
}

}  // namespace

SkinShopLayout& SkinShopLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<SkinShopLayout>();
    eng::SceneObject& window = ScreenBuilder::Panel(root, "Window", 1040.0f);
    ShopCounters counters = ShopLook::Counters(window);
    layout.softCurrencyCounter = counters.soft;
    layout.hardCurrencyCounter = counters.hard;
    layout.close = counters.close;
    Skins::SkinPagesView& pages = Skins::SkinPagesView::Build(window);
    layout.skinsPage = &pages;
    pages.openExchange = [](double missing, std::string_view source) {
        if (Config::LumenoConfig::Current().coinsForGemExchangeEnabled) {
            CurrencyExchangeLayout::ShowExchangeLayout(missing, source);
        }
    };
    return layout;
}

void SkinShopLayout::Show(std::string_view openSource, std::string_view subPage)
{
    RequestedSubPage() = std::string(subPage);
    ShopLook::TrackOpened("skin_shop_opened", openSource);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, true);
}

const std::string& SkinShopLayout::StartFromSubPage()
{
    return RequestedSubPage();
}

void SkinShopLayout::LayoutInit()
{
    eng::Handle<SkinShopLayout> self = this;
    if (eng::Button* b = close.Get()) {
        m_closeClick = b->onClick().Subscribe([self] {
            if (SkinShopLayout* layout = self.Get()) {
                layout->CloseWindow();
            }
        });
    }
    Core::Menu::OnBackKey(*this, {close});
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerInit();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerInit();
    }
    BaseLayout::LayoutInit();
}

void SkinShopLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // Over whatever screen opened it.
    transform().SetAsLastSibling();
    using S = Skins::SkinPagesView::Subpage;
    const std::string& name = RequestedSubPage();
    std::optional<S> page;
    if (name == "balls") {
        page = S::Balls;
    } else if (name == "pins") {
        page = S::Pins;
    } else if (name == "effects") {
        page = S::Effects;
    }
    if (Skins::SkinPagesView* pages = skinsPage.Get(); pages != nullptr && page) {
        pages->ShowSubpage(*page);
    }
}

void SkinShopLayout::CloseWindow()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

void SkinShopLayout::ControllerDestroy()
{
    if (eng::Button* b = close.Get(); b != nullptr && m_closeClick != 0) {
        b->onClick().Unsubscribe(m_closeClick);
    }
    m_closeClick = 0;
    if (Merge::SoftCurrencyCounterUI* soft = softCurrencyCounter.Get()) {
        soft->ControllerDestroy();
    }
    if (Merge::HardCurrencyCounterUI* hard = hardCurrencyCounter.Get()) {
        hard->ControllerDestroy();
    }
    BaseLayout::ControllerDestroy();
}

// --- the greenhouse's button ------------------------------------------------------

SkinShopGalleryWidget& SkinShopGalleryWidget::Create(eng::SceneObject& mainScreen)
{
    eng::Button& button = ScreenBuilder::IconButton(mainScreen, "SkinShopGalleryWidget", "\xE2\x97\x8F",
                                                    MainMenu::ButtonStyle::Second, 130.0f);
    auto& rect = eng::RectTransform::Ensure(button.gameObject());
    // At the right edge, below the offers' button.
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {1.0f, 1.0f};
    rect.anchoredPosition = {-Look::kSafeMargin, -(Look::kSafeMargin + 390.0f)};
    auto& widget = button.gameObject().AddComponent<SkinShopGalleryWidget>();
    widget.SkinShopButton = &button;
    eng::Image& mark = ScreenBuilder::Block(button.gameObject(), "NotificationIcon", {34.0f, 34.0f},
                                            eng::Color::FromHex(0xE8483B));
    mark.sprite = ScreenBuilder::CircleSprite();
    auto& markRect = eng::RectTransform::Ensure(mark.gameObject());
    markRect.anchorMin = markRect.anchorMax = {1.0f, 1.0f};
    markRect.anchoredPosition = {-14.0f, -14.0f};
    mark.gameObject().SetActive(false);
    widget.NotificationIcon = &mark.gameObject();
    button.gameObject().SetActive(false);
    return widget;
}

void SkinShopGalleryWidget::Init()
{
    const auto& config = Config::LumenoConfig::Current();
    const Data::DataModule* data = Core::Modules::DataModule();
    const int level = data != nullptr ? data->PlayerData().UserLevel() : 0;
    const bool open = config.newHardShopEnabled && level + 1 >= config.shopPinAndBallsOpenOnLevel;
    gameObject().SetActive(open);
    eng::Button* button = SkinShopButton.Get();
    if (!open || button == nullptr || m_click != 0) {
        return;
    }
    m_click = button->onClick().Subscribe([] {
        if (auto* sound = Game::Sound::SoundModule::Instance()) {
            sound->PlayClick();
        }
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(SkinShopLayout::kLayoutName, true);
    });
}

void SkinShopGalleryWidget::OnDestroy()
{
    if (eng::Button* b = SkinShopButton.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

void BuildSkinShopScreens(eng::SceneObject& windows, eng::SceneObject& mainScreen)
{
    Merge::FlyingObjectsManager::Ensure(windows.world());
    SkinShopLayout::Create(windows);
    SkinShopGalleryWidget::Create(mainScreen);
}

void InitSkinShopGalleryWidget()
{
    if (auto* widget = eng::World::Main().FindObjectOfType<SkinShopGalleryWidget>(true)) {
        widget->Init();
    }
}

}  // namespace Game::Greenhouse::Menu
