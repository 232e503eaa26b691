/*
 * Puts a countdown and a shrinking bar on the HUD's ball effect button, and hides the button when
 * no effect has time left. The hook registered here answers whether the button shows: it finds the
 * button, attaches the widget once and runs Init, which subscribes to the effect record and the
 * player's input. Update then polls CountTimer, which reads the active effect, moves on to another
 * when it has run out and redraws only on a change. The record's signal leads there too, through
 * UpdateState, until the player's first input.
 */
#include "game/economy/BallEffectWidget.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutNames.h"
#include "game/core/Modules.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/RewardsDisplay.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <string>
#include <utility>

namespace Game::Skins {

namespace {

using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

// Asks the widget for the effect button and the hook set before for the rest.
struct BallEffectWidgetShown {
    std::function<bool(MainMenu::HudWidgetKind)> others;
    bool operator()(MainMenu::HudWidgetKind kind) const
    {
        if (kind != MainMenu::HudWidgetKind::BallEffect) {
            return others ? others(kind) : false;
        }
        eng::SceneObject* container = eng::World::Main().Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER);
        eng::Transform* button =
            container != nullptr
                ? container->transform().Find(std::string(Core::Menu::LayoutNames::GAME_ACTIVE_HUD_LAYOUT) +
                                              "/WidgetStrip/BallEffectWidget")
                : nullptr;
        // Attach returns the widget already there on later calls, so asking again only runs Init
        // afresh. A missing button answers false.
        return button != nullptr && BallEffectWidget::Attach(button->gameObject()).Init();
    }
};

}  // namespace

BallEffectWidget& BallEffectWidget::Attach(eng::SceneObject& button)
{
    if (auto* existing = button.GetComponent<BallEffectWidget>()) {
        return *existing;
    }
    auto& widget = button.AddComponent<BallEffectWidget>();
    // The time left under the button, and the bar of the run left below it.
    eng::Text& text = ScreenBuilder::Text(button, "Timer", "", 30, true);
    text.color = eng::Color::White();
    text.outlineColor = Look::kText;
    text.outlineWidth = 3.0f;
    auto& textRect = eng::RectTransform::Ensure(text.gameObject());
    // Anchored to the button's bottom edge and hung by its own top edge: the text spans 2 to 46
    // units below the button, and the bar starts at 48.
    textRect.anchorMin = textRect.anchorMax = {0.5f, 0.0f};
    textRect.pivot = {0.5f, 1.0f};
    textRect.sizeDelta = {220.0f, 44.0f};
    textRect.anchoredPosition = {0.0f, -2.0f};
    widget.timer = &text;
    eng::Image& track =
        ScreenBuilder::Block(button, "ProgressBack", {110.0f, 14.0f}, eng::Color::FromHex(0x2E3440));
    auto& trackRect = eng::RectTransform::Ensure(track.gameObject());
    trackRect.anchorMin = trackRect.anchorMax = {0.5f, 0.0f};
    trackRect.pivot = {0.5f, 1.0f};
    trackRect.sizeDelta = {110.0f, 14.0f};
    trackRect.anchoredPosition = {0.0f, -48.0f};
    eng::Image& fill = ScreenBuilder::Block(track.gameObject(), "Progress", {110.0f, 14.0f}, Look::kGreen);
    fill.type = eng::Image::Type::Filled;
    fill.fillMethod = eng::Image::FillMethod::Horizontal;
    auto& fillRect = eng::RectTransform::Ensure(fill.gameObject());
    fillRect.anchorMin = {0.0f, 0.0f};
    fillRect.anchorMax = {1.0f, 1.0f};
    fillRect.sizeDelta = {0.0f, 0.0f};
    widget.progress = &fill;
    if (eng::Transform* label = button.transform().Find("Label")) {
        widget.icon = label->gameObject().GetComponent<eng::Text>();
    }
    return widget;
}

BallEffectsData* BallEffectWidget::Record() const
{
    if (record != nullptr) {
        return record;
    }
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<BallEffectsData>(Data::DataModule::Record::BallEffectsData)
                           : nullptr;
}

bool BallEffectWidget::Init()
{
    // Bonus levels show no effect button, and this path subscribes to nothing.
    if (MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Bonus) {
        gameObject().SetActive(false);
        return false;
    }
    isGameStarted = false;
    // CountTimer only draws positive seconds, so -1 makes its next call redraw.
    m_shownSeconds = -1;
    eng::Handle<BallEffectWidget> self = this;
    // Init may run many times on one widget; the Active checks keep each signal connected once.
    // The handlers hold a handle, so they do nothing once the widget is gone.
    if (BallEffectsData* effects = Record(); effects != nullptr && !m_effectChange.Active()) {
        m_effectChange = effects->OnEffectChange.Connect([self] {
            if (BallEffectWidget* w = self.Get()) {
                w->UpdateState();
            }
        });
    }
    if (!m_input.Active()) {
        m_input = MainMenu::LevelFlow::PlayerInput().Connect([self] {
            if (BallEffectWidget* w = self.Get()) {
                w->isGameStarted = true;
            }
        });
    }
    return CountTimer();
}

bool BallEffectWidget::CountTimer()
{
    BallEffectsData* effects = Record();
    BallEffectSaveData* active = effects != nullptr ? effects->GetActiveEffect() : nullptr;
    // TryGetNextEffect has already stored next as the active id, so SwitchEffect finds it active
    // and flips its pause. That sets going an effect that was paused when another took its place.
    if (effects != nullptr && active == nullptr) {
        const int next = effects->TryGetNextEffect();
        if (next != -1) {
            effects->SwitchEffect(next);
            active = effects->GetActiveEffect();
        }
    }
    if (active == nullptr) {
        gameObject().SetActive(false);
        return false;
    }
    const std::int64_t now = Core::DateTime::UtcNow().ToUnixSeconds();
    const std::int64_t end = active->ExpirationTime().ToUnixSeconds();
    const std::int64_t remaining = end - now;
    // Start and end are moved by the same pause, so total is the time granted. With 30 minutes
    // granted and 10 used, remaining is 1200, total 1800 and the bar two thirds full. While
    // paused, end moves with the clock and remaining stands still.
    const std::int64_t total = end - active->StartAdaptiveTime().ToUnixSeconds();
    const bool shown = remaining > 0;
    gameObject().SetActive(shown);
    if (!shown) {
        return false;
    }
    const bool paused = active->IsPaused();
    // Update comes through here each time, so the parts are written only when the whole second or
    // the pause state differs.
    if (remaining != m_shownSeconds || paused != m_shownPaused) {
        m_shownSeconds = remaining;
        m_shownPaused = paused;
        if (eng::Text* t = timer.Get()) {
            t->text = paused ? std::string("PAUSED")
                             : Core::TimeFormatUtils::FormatTwoNumbersHours(static_cast<int>(remaining));
        }
        if (eng::Image* bar = progress.Get()) {
            bar->fillAmount = total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f;
        }
        if (eng::Text* mark = icon.Get()) {
            mark->color = Offers::RewardLook::EffectColor(active->Id());
        }
    }
    return true;
}

void BallEffectWidget::UpdateState()
{
    // After the player's first input, change signals no longer touch the button; Update still
    // counts it down.
    if (isGameStarted) {
        return;
    }
    BallEffectsData* effects = Record();
    const bool any = effects != nullptr && effects->GetActiveEffect() != nullptr;
    gameObject().SetActive(any);
    m_shownSeconds = -1;
    if (any) {
        CountTimer();
    }
}

void BallEffectWidget::Update()
{
    CountTimer();
}

void BallEffectWidget::OnDestroy()
{
    m_effectChange.Reset();
    m_input.Reset();
}

// Covers the handles to the parts that Attach finds or builds; a new part handle has to be added
// here as well.
void BallEffectWidget::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(timer);
    map.Remap(progress);
    map.Remap(icon);
}

void RegisterBallEffectWidget()
{
    auto& hud = MainMenu::HudRecordHooks::Current();
    BallEffectWidgetShown widget;
    // When this hook is already the outermost one, its inner hook is taken over, so registering
    // twice does not wrap it in itself. Any other hook, or none, becomes the fallback for the
    // remaining kinds.
    if (const auto* earlier = hud.widgetShown.target<BallEffectWidgetShown>()) {
        widget.others = earlier->others;
    } else {
        widget.others = hud.widgetShown;
    }
    hud.widgetShown = std::move(widget);
}

}  // namespace Game::Skins
