#include "game/events/DailyBonusScreens.h"
#include "game/events/EventScreenParts.h"
#include "game/events/RewardedClick.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/economy/BallEffectsData.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/Greenhouse.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/GridLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

constexpr glm::vec2 kBlock{190.0f, 250.0f};
const eng::Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
const eng::Color kBlockBack{0.93f, 0.94f, 0.96f, 1.0f};
const eng::Color kBorder{0.97f, 0.67f, 0.19f, 1.0f};
const eng::Color kGem{0.88f, 0.27f, 0.48f, 1.0f};
const eng::Color kBooster{0.44f, 0.74f, 0.33f, 1.0f};

DailyBonusData* BonusRecord()
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<DailyBonusData>(DataModule::Record::DailyBonusData) : nullptr;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

eng::Color Grey(const eng::Color& c)
{
    // Drawn pictures (the coin's) keep some of their colour under the grey tint.
    const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.7f;
    return {l, l, l, c.a};
}

void SetShown(eng::SceneObject* object, bool shown)
{
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

// --- day block --------------------------------------------------------------------

DailyBonusDayBlock& DailyBonusDayBlock::Create(eng::SceneObject& parent, int dayNumber)
{
    eng::Image& border = ScreenBuilder::Block(parent, "Day" + std::to_string(dayNumber + 1), kBlock, kClear);
    eng::SceneObject& root = border.gameObject();
    auto& block = root.AddComponent<DailyBonusDayBlock>();
    eng::Image& frame = ScreenBuilder::Block(root, "SelectedBorder", kBlock, kBorder);
    eng::RectTransform::Ensure(frame.gameObject()).StretchToParent();
    block.selectedBorder = &frame;
    eng::Image& body = ScreenBuilder::Block(root, "Body", kBlock, kBlockBack);
    eng::RectTransform::Ensure(body.gameObject()).StretchToParent(8.0f);
    eng::Text& day =
        ScreenBuilder::Label(body.gameObject(), "DayText", "daily_bonus_day", Look::kBodySize - 6, true);
    auto& dayRect = eng::RectTransform::Ensure(day.gameObject());
    dayRect.anchorMin = {0.0f, 1.0f};
    dayRect.anchorMax = {1.0f, 1.0f};
    dayRect.pivot = {0.5f, 1.0f};
    dayRect.sizeDelta = {0.0f, 56.0f};
    dayRect.anchoredPosition = {0.0f, -6.0f};
    block.dayText = &day;
    const eng::Color colors[4] = {Look::kGold, kGem, kBooster, Look::kBlue};
    const char* names[4] = {"SoftReward", "HardReward", "BoosterReward", "BallEffectIcon"};
    for (std::size_t i = 0; i < 4; ++i) {
        eng::Image& icon = i == 0
                               ? ScreenBuilder::Coin(body.gameObject(), names[i], 90.0f)
                               : ScreenBuilder::Block(body.gameObject(), names[i], {76.0f, 76.0f}, colors[i]);
        if (i == 1) {
            icon.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
        } else if (i == 3) {
            icon.sprite = ScreenBuilder::CircleSprite();
            icon.type = eng::Image::Type::Simple;
        }
        eng::RectTransform::Ensure(icon.gameObject()).anchoredPosition = {0.0f, 4.0f};
        block.icons[i] = &icon;
        block.m_colors[i] = icon.color;
    }
    eng::Text& amount = ScreenBuilder::Text(body.gameObject(), "AmountText", "", Look::kBodySize - 4, true);
    auto& amountRect = eng::RectTransform::Ensure(amount.gameObject());
    amountRect.anchorMin = {0.0f, 0.0f};
    amountRect.anchorMax = {1.0f, 0.0f};
    amountRect.pivot = {0.5f, 0.0f};
    amountRect.sizeDelta = {0.0f, 56.0f};
    amountRect.anchoredPosition = {0.0f, 8.0f};
    block.amountText = &amount;
    eng::Image& claimed = ScreenBuilder::Block(root, "ClaimedBlock", kBlock, Look::kMint);
    eng::RectTransform::Ensure(claimed.gameObject()).StretchToParent(8.0f);
    eng::Text& tick =
        ScreenBuilder::Text(claimed.gameObject(), "Tick", "\u2713", Look::kTitleSize + 24, true);
    eng::RectTransform::Ensure(tick.gameObject()).StretchToParent();
    tick.color = eng::Color::White();
    block.claimedBlock = &claimed.gameObject();
    claimed.gameObject().SetActive(false);
    return block;
}

void DailyBonusDayBlock::Init(const std::optional<Offers::RewardData>& reward, int dayNumber)
{
    if (eng::Text* text = dayText.Get()) {
        if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            localized->SetVal1(std::to_string(dayNumber + 1));
        }
    }
    const int kind = reward ? static_cast<int>(reward->Key) : -1;
    const Offers::OfferRewardType kinds[4] = {Offers::OfferRewardType::Coins, Offers::OfferRewardType::Hard,
                                              Offers::OfferRewardType::BoosterPlants,
                                              Offers::OfferRewardType::BallEffect};
    for (std::size_t i = 0; i < 4; ++i) {
        if (eng::Image* icon = icons[i].Get()) {
            icon->gameObject().SetActive(kind == static_cast<int>(kinds[i]));
            icon->color = m_colors[i];
        }
    }
    if (eng::Text* amount = amountText.Get()) {
        const std::string text =
            reward ? DailyBonusData::AmountText(
                         *reward,
                         Skins::BallEffectsConfig::From(Config::LumenoConfig::Current()).durationMinutes)
                   : std::string();
        amount->text = text;
        amount->gameObject().SetActive(!text.empty());
    }
}

void DailyBonusDayBlock::SetLocked()
{
    m_state = State::Locked;
    SetShown(claimedBlock.Get(), false);
    if (eng::Image* frame = selectedBorder.Get()) {
        frame->gameObject().SetActive(false);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (eng::Image* icon = icons[i].Get()) {
            icon->color = Grey(m_colors[i]);
        }
    }
}

void DailyBonusDayBlock::SetReward(bool claimed)
{
    m_state = claimed ? State::Claimed : State::Waiting;
    SetShown(claimedBlock.Get(), claimed);
    if (eng::Image* frame = selectedBorder.Get()) {
        frame->gameObject().SetActive(!claimed);
        frame->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    if (claimed) {
        for (auto& icon : icons) {
            if (eng::Image* i = icon.Get()) {
                i->gameObject().SetActive(false);
            }
        }
        if (eng::Text* amount = amountText.Get()) {
            amount->gameObject().SetActive(false);
        }
    }
}

void DailyBonusDayBlock::OnClaimed()
{
    m_claimTime = 0.0f;
}

void DailyBonusDayBlock::Update()
{
    if (m_claimTime < 0.0f) {
        return;
    }
    m_claimTime += eng::Time::deltaTime;
    if (eng::Image* frame = selectedBorder.Get()) {
        const float s = std::max(0.0f, 1.0f - m_claimTime);
        frame->transform().SetLocalScale({s, s, 1.0f});
    }
    if (m_claimTime >= 0.4f) {
        SetShown(claimedBlock.Get(), true);
    }
    if (m_claimTime >= 1.5f) {
        m_claimTime = -1.0f;
        SetReward(true);
    }
}

// --- screen -----------------------------------------------------------------------

DailyBonusLayout& DailyBonusLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<DailyBonusLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 880.0f);
    ScreenBuilder::Label(panel, "Title", "daily_bonus_title", Look::kTitleSize, true);
    eng::SceneObject& grid =
        ScreenBuilder::Block(panel, "Days", {4.0f * kBlock.x + 3.0f * 12.0f, 2.0f * kBlock.y + 12.0f}, kClear)
            .gameObject();
    auto& cells = grid.AddComponent<eng::GridLayoutGroup>();
    cells.cellSize = kBlock;
    cells.spacing = {12.0f, 12.0f};
    cells.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    cells.constraintCount = 4;
    cells.childAlignment = eng::TextAnchor::UpperCenter;
    for (int i = 0; i < DailyBonusData::kDaysInWeek; ++i) {
        layout.days[static_cast<std::size_t>(i)] = &DailyBonusDayBlock::Create(grid, i);
    }
    layout.claimButton = &ScreenBuilder::Button(panel, "ClaimButton", "events_button_claim");
    layout.claimRewardedButton =
        &ScreenBuilder::RewardedButton(panel, "ClaimRewardedButton", "daily_bonus_claim_both");
    layout.noThanksButton = &ScreenBuilder::Button(panel, "NoThanksButton", "winscreen_button_no_thanks",
                                                   ButtonStyle::Quiet, 420.0f, 110.0f);
    return layout;
}

DailyBonusData* DailyBonusLayout::Record() const
{
    return BonusRecord();
}

const DailyBonusDayBlock* DailyBonusLayout::Day(int index) const
{
    return index >= 0 && index < DailyBonusData::kDaysInWeek ? days[static_cast<std::size_t>(index)].Get()
                                                             : nullptr;
}

void DailyBonusLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    DailyBonusData* record = Record();
    if (record == nullptr || !record->IsDailyBonusEnabled()) {
        return;
    }
    eng::Handle<DailyBonusLayout> self = this;
    const auto bind = [this, self](const eng::Handle<eng::Button>& button,
                                   void (DailyBonusLayout::*action)()) {
        EventScreens::Bind(m_clicks, button, [self, action] {
            if (DailyBonusLayout* layout = self.Get()) {
                (layout->*action)();
            }
        });
    };
    bind(claimButton, &DailyBonusLayout::ClaimOneDay);
    bind(noThanksButton, &DailyBonusLayout::Hide);
    if (MainMenu::RewardedVideoButton* rewarded = claimRewardedButton.Get()) {
        OnRewardedWatched(*rewarded, std::string(kRewardedPlacement), [self] {
            if (DailyBonusLayout* layout = self.Get()) {
                layout->ClaimRewardedClicked();
            }
        });
    }
    Core::Menu::OnBackKey(*this, [self] {
        if (DailyBonusLayout* layout = self.Get()) {
            layout->Hide();
        }
    });
    const int claimed = record->GetDaysClaimed();
    const int today = record->GetTodayIndex();
    for (int i = 0; i < DailyBonusData::kDaysInWeek; ++i) {
        DailyBonusDayBlock* block = days[static_cast<std::size_t>(i)].Get();
        if (block == nullptr) {
            continue;
        }
        block->Init(record->GetRewardForDay(i), i);
        if (i > today) {
            block->SetLocked();
        } else {
            block->SetReward(i < claimed);
        }
    }
    m_anythingAvailableToClaim = record->CanClaimOneDay() || record->CanClaimWithMissedDay();
    if (!m_anythingAvailableToClaim) {
        SetClaimButtonAsOk();
        return;
    }
    const bool one = record->CanClaimOneDay();
    SetShown(claimButton ? &claimButton->gameObject() : nullptr, one);
    SetShown(claimRewardedButton ? &claimRewardedButton->gameObject() : nullptr, !one);
    SetShown(noThanksButton ? &noThanksButton->gameObject() : nullptr, !one);
}

void DailyBonusLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void DailyBonusLayout::OnTransitionIn()
{
    if (DailyBonusData* record = Record()) {
        record->SetLayoutShownThisSession();
    }
    BaseLayout::OnTransitionIn();
}

void DailyBonusLayout::ClaimOneDay()
{
    DailyBonusData* record = Record();
    if (!m_anythingAvailableToClaim || record == nullptr) {
        Hide();
        return;
    }
    const int index = record->GetTodayIndex();
    if (!record->ClaimOneDay(record->pay)) {
        SetClaimButtonAsOk();
        return;
    }
    if (DailyBonusDayBlock* block = days[static_cast<std::size_t>(std::clamp(index, 0, 6))].Get()) {
        block->OnClaimed();
    }
    Click();
    SetClaimButtonAsOk();
    HideLater();
}

void DailyBonusLayout::ClaimRewardedClicked()
{
    DailyBonusData* record = Record();
    if (!m_anythingAvailableToClaim || record == nullptr) {
        return;
    }
    const int index = record->GetTodayIndex();
    if (!record->ClaimWithMissedDay(record->pay)) {
        SetClaimButtonAsOk();
        return;
    }
    for (const int day : {index - 1, index}) {
        if (DailyBonusDayBlock* block = days[static_cast<std::size_t>(std::clamp(day, 0, 6))].Get()) {
            block->OnClaimed();
        }
    }
    SetClaimButtonAsOk();
    HideLater();
}

void DailyBonusLayout::SetClaimButtonAsOk()
{
    m_anythingAvailableToClaim = false;
    if (eng::Button* claim = claimButton.Get()) {
        claim->gameObject().SetActive(true);
        if (eng::Transform* label = claim->transform().Find("Label")) {
            if (auto* localized = label->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetKey("quest_description_ok");
            }
        }
    }
    SetShown(claimRewardedButton ? &claimRewardedButton->gameObject() : nullptr, false);
    SetShown(noThanksButton ? &noThanksButton->gameObject() : nullptr, false);
}

void DailyBonusLayout::HideLater()
{
    m_hideIn = 1.0f;
}

void DailyBonusLayout::Update()
{
    if (m_hideIn < 0.0f) {
        return;
    }
    m_hideIn -= eng::Time::deltaTime;
    if (m_hideIn <= 0.0f) {
        m_hideIn = -1.0f;
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

void DailyBonusLayout::Hide()
{
    m_hideIn = -1.0f;
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// --- button -----------------------------------------------------------------------

DailyBonusWidget& DailyBonusWidget::Create(eng::SceneObject& mainScreen)
{
    eng::Button& button =
        ScreenBuilder::IconButton(mainScreen, "DailyBonusWidget", "\u2605", ButtonStyle::Second, 130.0f);
    auto& rect = eng::RectTransform::Ensure(button.gameObject());
    // Below the coins, at the left edge of the column.
    rect.anchorMin = rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 1.0f};
    rect.anchoredPosition = {Look::kSafeMargin, -(Look::kSafeMargin + 190.0f)};
    auto& widget = button.gameObject().AddComponent<DailyBonusWidget>();
    widget.openButton = &button;
    eng::Handle<DailyBonusWidget> self = &widget;
    widget.m_click = button.onClick().Connect([self] {
        if (DailyBonusWidget* w = self.Get()) {
            w->OpenDailyBonus();
        }
    });
    button.gameObject().SetActive(false);
    return widget;
}

void DailyBonusWidget::Init()
{
    DailyBonusData* record = BonusRecord();
    const bool enabled = record != nullptr && record->IsDailyBonusEnabled();
    gameObject().SetActive(enabled);
    if (enabled && !record->IsTodayClaimed() && !record->LayoutShownThisSession()) {
        LayoutEvents::SendSetLayoutActiveEvent(DailyBonusLayout::kLayoutName, true);
    }
}

void DailyBonusWidget::OpenDailyBonus()
{
    LayoutEvents::SendSetLayoutActiveEvent(DailyBonusLayout::kLayoutName, true);
    Click();
}

void DailyBonusWidget::OnDestroy()
{
    m_click.Reset();
}

// --- wiring -----------------------------------------------------------------------

void RegisterDailyBonusScreens()
{
    Merge::GreenhouseScreenMakers::Maker maker;
    maker.layoutName = std::string(DailyBonusLayout::kLayoutName);
    maker.build = [](eng::SceneObject& windows, eng::SceneObject& mainScreen) {
        DailyBonusLayout::Create(windows);
        DailyBonusWidget::Create(mainScreen);
    };
    maker.opened = [] {
        if (auto* widget = eng::World::Main().FindObjectOfType<DailyBonusWidget>(true)) {
            widget->Init();
        }
    };
    Merge::GreenhouseScreenMakers::Current().Set(std::move(maker));
}

}  // namespace Game::Data
