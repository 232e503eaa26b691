/*
 * Puts together small parts of the main menu's HUD and decides when they are visible: a pill of
 * key slots, a riddle level panel and buttons that open feature screens. A static Create builds
 * the scene objects under a parent and stores handles to them in the component it returns; Init
 * then sets the first visibility. The values come from the shared HudRecordHooks where a hook is
 * set, and otherwise from the feature records or a fixed default. The hooks are read at the moment
 * of the call, so one set later changes nothing until the next read.
 */
#include "game/menus/HudWidgets.h"

#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"

#include "MenuSounds.h"

#include "game/core/FeatureRecords.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <utility>

namespace Game::MainMenu {

using Core::Menu::LayoutNames;
using Events::LayoutEvents::LayoutEvents;

// The hooks object is built on the first call and shared by all callers. It is handed out by
// mutable reference, so an assignment is seen by later reads.
HudRecordHooks& HudRecordHooks::Current()
{
    static HudRecordHooks hooks;
    return hooks;
}

namespace {

const eng::Color kEmptySlot{1.0f, 1.0f, 1.0f, 0.55f};

}  // namespace

// --- ChestKeysGroup -------------------------------------------------------------

ChestKeysGroup& ChestKeysGroup::Create(eng::SceneObject& parent)
{
    eng::Image& pill = ScreenBuilder::Block(parent, "ChestKeys", {300.0f, 96.0f}, Look::kBackdrop);
    auto& row = pill.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    row.childAlignment = eng::TextAnchor::MiddleCenter;
    // With size control off, the slots keep their own 64 units instead of being stretched to fill
    // the pill.
    row.childControlWidth = false;
    row.childControlHeight = false;
    row.spacing = 16.0f;
    auto& group = pill.gameObject().AddComponent<ChestKeysGroup>();
    for (int i = 0; i < kSlots; ++i) {
        eng::Image& slot = ScreenBuilder::Coin(pill.gameObject(), "Key" + std::to_string(i), 64.0f);
        eng::Text& mark = ScreenBuilder::Text(slot.gameObject(), "Mark", "\u22B8", 40, true);
        eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
        mark.color = Look::kText;
        group.slots[static_cast<std::size_t>(i)] = &slot;
    }
    return group;
}

void ChestKeysGroup::Init()
{
    const auto& hook = HudRecordHooks::Current().chestKeysCount;
    // A set hook wins over the stored count. Clamping keeps the count usable as a slot index: a
    // negative number becomes 0, and a number above kSlots fills the pill.
    m_keys = std::clamp(hook ? hook() : Data::FeatureRecords::ChestKeysData().ChestKeysCount(), 0, kSlots);
    Show();
}

void ChestKeysGroup::Show()
{
    for (int i = 0; i < kSlots; ++i) {
        if (eng::Image* slot = slots[static_cast<std::size_t>(i)].Get()) {
            // Slots below the count are white and the rest faded. With a count of 2, slots 0 and 1
            // are white.
            slot->color = i < m_keys ? eng::Color::White() : kEmptySlot;
        }
    }
    gameObject().SetActive(m_keys > 0);
}

// Returns the position of the slot just filled, or the pill's own if that slot is gone. A full
// pill stays full and gives its last slot again. The new count lives only in this component;
// nothing is written to the records.
glm::vec3 ChestKeysGroup::AddKey()
{
    m_keys = std::min(m_keys + 1, kSlots);
    Show();
    eng::Image* slot = slots[static_cast<std::size_t>(m_keys - 1)].Get();
    return slot != nullptr ? slot->transform().position() : transform().position();
}

void ChestKeysGroup::Hide()
{
    gameObject().SetActive(false);
}

// --- RiddleMainMenu -------------------------------------------------------------

RiddleMainMenu& RiddleMainMenu::Create(eng::SceneObject& parent)
{
    eng::Image& pill = ScreenBuilder::Block(parent, "RiddlePanel", {420.0f, 110.0f}, Look::kPanel);
    pill.color.a = 1.0f;
    auto& panel = pill.gameObject().AddComponent<RiddleMainMenu>();
    eng::Text& label = ScreenBuilder::Label(pill.gameObject(), "LevelText", "riddle_label_level", 48, true);
    eng::RectTransform::Ensure(label.gameObject()).StretchToParent();
    panel.levelText = &label;
    return panel;
}

void RiddleMainMenu::Init()
{
    m_started = false;
    Hide();
}

void RiddleMainMenu::UpdateView()
{
    const auto& hook = HudRecordHooks::Current().riddleLevelNumber;
    // The number goes in as the first value of the localized text, and is 1 when no hook is set.
    if (auto* label =
            levelText ? levelText->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr) {
        label->SetVal1(std::to_string(hook ? hook() : 1));
    }
    gameObject().SetActive(true);
}

void RiddleMainMenu::Hide()
{
    gameObject().SetActive(false);
}

// --- HudEventWidget -------------------------------------------------------------

std::string_view HudEventWidget::ScreenOf(HudWidgetKind kind)
{
    switch (kind) {
        case HudWidgetKind::DailyChallenge:
            return LayoutNames::DAILY_CHALLENGE_LAYOUT;
        case HudWidgetKind::BallEffect:
            return LayoutNames::SKIN_SHOP_LAYOUT;
        case HudWidgetKind::Leaderboard:
            return LayoutNames::LEADERBOARD_LAYOUT;
        case HudWidgetKind::Riddle:
            return LayoutNames::RIDDLE_LAYOUT;
    }
    return {};
}

HudEventWidget& HudEventWidget::Create(eng::SceneObject& parent, HudWidgetKind kind)
{
    static constexpr const char* kNames[] = {"DailyChallengeWidget", "BallEffectWidget", "LeaderboardWidget",
                                             "RiddleWidget"};
    // A calendar, a flame, a cup and a question mark.
    static constexpr const char* kMarks[] = {"\u25A6", "\u2668", "\u265B", "?"};
    // Both tables are indexed by the numeric value of kind, so their order has to follow the
    // enum's.
    const auto index = static_cast<std::size_t>(kind);
    eng::Button& b =
        ScreenBuilder::IconButton(parent, kNames[index], kMarks[index], ButtonStyle::Second, 120.0f);
    auto& widget = b.gameObject().AddComponent<HudEventWidget>();
    widget.kind = kind;
    widget.button = &b;
    eng::Handle<HudEventWidget> self = &widget;
    widget.m_click = b.onClick().Subscribe([self] {
        if (HudEventWidget* w = self.Get()) {
            const auto& openSkinShop = MenuServiceHooks::Current().openSkinShop;
            if (w->kind == HudWidgetKind::BallEffect && openSkinShop) {
                openSkinShop(true);
            } else {
                LayoutEvents::SendSetLayoutActiveEvent(ScreenOf(w->kind), true);
            }
            MenuSounds::Click();
        }
    });
    return widget;
}

// The hook decides for any kind. Without it only the ball effect can appear, and only while an
// effect template is active.
void HudEventWidget::Init()
{
    const auto& hook = HudRecordHooks::Current().widgetShown;
    bool shown = false;
    if (hook) {
        shown = hook(kind);
    } else if (kind == HudWidgetKind::BallEffect) {
        shown = !Data::FeatureRecords::BallEffectsData().ActiveEffectTemplate().empty();
    }
    gameObject().SetActive(shown);
}

void HudEventWidget::Hide()
{
    gameObject().SetActive(false);
}

void HudEventWidget::OnDestroy()
{
    // A click id of 0 means not subscribed, so a repeated call does nothing. The button may be
    // destroyed before the widget.
    if (eng::Button* b = button.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

}  // namespace Game::MainMenu
