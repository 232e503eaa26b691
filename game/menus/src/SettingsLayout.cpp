/*
 * Builds the settings popup and the app rating popup in code and drives them while they are shown.
 * A static Create lays out each screen and stores handles to its parts, and LayoutInit then
 * subscribes to the clicks, so Create has to come first. A settings switch asks its model for the
 * state, writes the new one back through it and then redraws itself from the model. Work that
 * belongs to other areas goes through the shared MenuServiceHooks, whose entries are tested before
 * a call because they may be empty. Outgoing web links pass a host check, and the no-ads row
 * follows the purchase state, the user level and whether its target screen is built.
 */
#include "game/menus/SettingsLayout.h"

#include "game/menus/GameplayScreens.h"

#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "MenuSounds.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerPrefsBoolValue.h"
#include "game/core/SaveStrings.h"
#include "game/core/SoftIncomeType.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"

#include "eng/app/UrlOpener.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Game::MainMenu {

using Core::Menu::LayoutNames;
using Events::LayoutEvents::LayoutEvents;

MenuServiceHooks& MenuServiceHooks::Current()
{
    // Constructed on the first call and then shared by the whole program. Callers get a reference
    // to this one object, so a hook assigned later is seen by the next click that looks it up.
    static MenuServiceHooks hooks;
    return hooks;
}

// ------------------------------------------------------------------ links

namespace SafeLinks {

bool IsAllowed(std::string_view url, Hosts hosts)
{
    return Game::Config::ConfigLinks::IsAllowed(url, hosts);
}

bool Open(std::string_view url, Hosts hosts)
{
    if (!IsAllowed(url, hosts)) {
        // The message leaves out the address itself, and the caller gets false just as it may when
        // the opener fails.
        eng::LogWarning("menu", "A configured link is not an https page of its site; it is not opened");
        return false;
    }
    return eng::UrlOpener::OpenUrl(url);
}

}  // namespace SafeLinks

// --------------------------------------------------------------- switches

bool SwitcherMusicModel::IsOn() const
{
    return Game::Sound::SoundModule::IsOnMusic();
}
void SwitcherMusicModel::SetIsOn(bool value)
{
    Game::Sound::SoundModule::SetIsOnMusic(value);
}
bool SwitcherSoundsModel::IsOn() const
{
    return Game::Sound::SoundModule::IsOn();
}
void SwitcherSoundsModel::SetIsOn(bool value)
{
    Game::Sound::SoundModule::SetIsOn(value);
    // The module is switched on before the click is asked for, so the click comes under the new
    // setting and confirms it. Switching off stays silent.
    if (value) {
        MenuSounds::Click();
    }
}
bool SwitcherVibroModel::IsOn() const
{
    return Core::Vibration::VibrationModule::IsOn();
}
void SwitcherVibroModel::SetIsOn(bool value)
{
    Core::Vibration::VibrationModule::SetIsOn(value);
    // The short pulse lets the player feel that vibration is back, so it has to follow the
    // module's own switch.
    if (value) {
        Core::Vibration::VibrationModule::VibratePeek();
    }
}
bool SwitcherHelperHandModel::IsOn() const
{
    // A player without a stored value gets 1, so the helper hand starts enabled. Only exactly 1
    // counts as on.
    return eng::SettingsStore::Main().GetInt(Core::Save::SaveStrings::MERGE_HELPER_HAND_ENABLED, 1) == 1;
}
void SwitcherHelperHandModel::SetIsOn(bool value)
{
    eng::SettingsStore::Main().SetInt(Core::Save::SaveStrings::MERGE_HELPER_HAND_ENABLED, value ? 1 : 0);
    eng::SettingsStore::Main().Flush();
}
bool SwitcherNotificationModel::Enabled()
{
    // Notifications count as enabled until the player has stored a choice.
    return Core::Save::PlayerPrefsBoolValue::PlayerPrefsLoadBool(std::string(kKey), true);
}
bool SwitcherNotificationModel::IsOn() const
{
    return Enabled();
}
void SwitcherNotificationModel::SetIsOn(bool value)
{
    // Setting the value it already has stops here, so the schedule is not planned or cancelled a
    // second time.
    if (value == Enabled()) {
        return;
    }
    // The choice is saved and flushed before the hook runs, so a hook that asks Enabled() sees the
    // new value. Without a hook the choice is still kept, and only the warning tells that no
    // schedule followed it.
    Core::Save::PlayerPrefsBoolValue::PlayerPrefsSaveBool(std::string(kKey), value);
    eng::SettingsStore::Main().Flush();
    const MenuServiceHooks& hooks = MenuServiceHooks::Current();
    const auto& action = value ? hooks.planNotifications : hooks.cancelNotifications;
    if (action) {
        action();
    } else {
        eng::LogWarning("menu", "No notification schedule to follow the switch");
    }
}

// Copies the wiring and the two knob positions but not m_click or m_move. The subscription id and
// the running move belong to the source; a copy that took the id over would unsubscribe the
// source's click in its own OnDestroy. The copy subscribes for itself in Start.
Switcher::Switcher(const Switcher& other)
    : Component(other),
      button(other.button),
      handle(other.handle),
      handleGreenImage(other.handleGreenImage),
      switcherModel(other.switcherModel),
      posBeg(other.posBeg),
      posEnd(other.posEnd)
{
}

void Switcher::Start()
{
    if (eng::Button* b = button.Get()) {
        // The callback keeps a handle instead of a raw pointer, so a click that arrives after the
        // switch is gone finds null and does nothing.
        eng::Handle<Switcher> self = this;
        m_click = b->onClick().Subscribe([self] {
            if (Switcher* s = self.Get()) {
                s->OnClick();
            }
        });
    }
    // Snaps to the stored state, so a screen that has just been built does not show its switches
    // sliding into place.
    UpdateSwitcher(true);
}

void Switcher::OnDestroy()
{
    // An m_click of 0 means there is no subscription. The button may be gone before the switch,
    // hence the check of its handle.
    if (eng::Button* b = button.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

bool Switcher::IsOn() const
{
    // A switch without a model reads as off.
    return switcherModel && switcherModel->IsOn();
}

void Switcher::SetIsOn(bool value)
{
    if (SwitcherModel* model = switcherModel.Get()) {
        model->SetIsOn(value);
    }
    // The picture is drawn from what the model reports, not from the value passed in, so a model
    // that refuses a change leaves the knob where it belongs.
    UpdateSwitcher(false);
}

void Switcher::OnClick()
{
    SetIsOn(!IsOn());
}

void Switcher::UpdateSwitcher(bool fast)
{
    // Ends a slide still in progress first. Otherwise two routines would write the same knob on a
    // quick double click, and an instant update would be overwritten on the next frame.
    m_move.Stop();
    const bool on = IsOn();
    const glm::vec2 target = on ? posEnd : posBeg;
    const float alpha = on ? 1.0f : 0.0f;
    if (fast) {
        if (eng::RectTransform* knob = handle.Get()) {
            knob->anchoredPosition = target;
        }
        if (eng::Image* green = handleGreenImage.Get()) {
            green->color = eng::Color{Look::kGreen.r, Look::kGreen.g, Look::kGreen.b, alpha};
        }
        return;
    }
    // The lambda captures nothing and takes all it needs as parameters. A coroutine copies its
    // parameters into its frame, while captures would stay in the temporary lambda object, which
    // is gone after this statement.
    m_move.Start(Id(), [](eng::Handle<Switcher> self, glm::vec2 to, float toAlpha) -> eng::Routine {
        Switcher* s = self.Get();
        // The slide starts from where the knob and the green stand now, so reversing it halfway
        // does not make them jump. A missing part starts at its target, which makes its change
        // zero.
        const glm::vec2 from = s && s->handle ? s->handle->anchoredPosition : to;
        const float fromAlpha = s && s->handleGreenImage ? s->handleGreenImage->color.a : toAlpha;
        float t = 0.0f;
        while (true) {
            // Fetched again after each wait, because the switch can be destroyed between frames
            // and the pointer from the last pass would then dangle.
            s = self.Get();
            if (s == nullptr) {
                co_return;
            }
            // Ease in-out on t / 0.3 (real time: a slowed game does not slow the switch).
            const float x = std::min(1.0f, t / timeAnimation);
            // Smoothstep, flat at both ends. With t = 0.075 of 0.3 seconds, x is 0.25 and k is
            // 0.0625 * 2.5, about 0.16; at x = 0.5, k is 0.5. The min above keeps x at 1 after a
            // long frame, so the last pass lands exactly on the target and the loop ends.
            const float k = x * x * (3.0f - 2.0f * x);
            if (s->handle) {
                s->handle->anchoredPosition = from + (to - from) * k;
            }
            if (s->handleGreenImage) {
                s->handleGreenImage->color = eng::Color{Look::kGreen.r, Look::kGreen.g, Look::kGreen.b,
                                                        fromAlpha + (toAlpha - fromAlpha) * k};
            }
            if (x >= 1.0f) {
                co_return;
            }
            co_await eng::NextFrame();
            t += eng::Time::unscaledDeltaTime;
        }
    }(this, target, alpha));
}

// ---------------------------------------------------------------- social

double SocialButton::RewardAmount()
{
    // A multiplier of 2 gives 60 coins. A product of zero or less falls back to 1000, so the badge
    // never promises nothing or a negative sum.
    const double amount = 30.0 * Config::LumenoConfig::Current().socialButtonsRewardLevelRewardMultiplier;
    return amount > 0.0 ? amount : 1000.0;
}

bool SocialButton::HasReward() const
{
    const std::string key(type == SocialButtonType::Instagram ? KeyInstagramFollowed : KeyFacebookFollowed);
    // The reward is open as long as the followed flag of this button's network is not stored. The
    // two networks use separate keys, so each pays on its own.
    return !Core::Save::PlayerPrefsBoolValue::PlayerPrefsLoadBool(key, false);
}

void SocialButton::Init()
{
    // The test for 0 lets Init run again to refresh the badge and the amount without a second
    // subscription, which would handle one click twice.
    if (eng::Button* b = button.Get(); b != nullptr && m_click == 0) {
        eng::Handle<SocialButton> self = this;
        m_click = b->onClick().Subscribe([self] {
            if (SocialButton* s = self.Get()) {
                s->OnFollowClick();
            }
        });
    }
    const bool reward = HasReward();
    if (eng::SceneObject* badge = rewardGroup.Get()) {
        badge->SetActive(reward);
    }
    if (eng::Text* label = labelRewardAmount.Get()) {
        label->text = "+" + Core::NumberParsing::ParseNumberForCoinsAmount(RewardAmount());
    }
}

void SocialButton::OnDestroy()
{
    if (eng::Button* b = button.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

void SocialButton::OnFollowClick()
{
    const bool instagram = type == SocialButtonType::Instagram;
    // The flag is stored and flushed before the coins are added, so another click finds HasReward
    // false and skips the payment. The event, the link and the click sound below run for every
    // click, rewarded or not.
    if (HasReward()) {
        Core::Save::PlayerPrefsBoolValue::PlayerPrefsSaveBool(
            std::string(instagram ? KeyInstagramFollowed : KeyFacebookFollowed), true);
        eng::SettingsStore::Main().Flush();
        if (eng::SceneObject* badge = rewardGroup.Get()) {
            badge->SetActive(false);
        }
        if (const auto& burst = MenuServiceHooks::Current().coinBurst) {
            burst(transform().position());
        }
        if (Data::DataModule* data = Core::Modules::DataModule()) {
            data->PlayerData().AddSoftCurrency(
                RewardAmount(), instagram ? Analytics::SoftIncomeType::INCOME_SOCIAL_FOLLOW_INST
                                          : Analytics::SoftIncomeType::INCOME_SOCIAL_FOLLOW_FB);
        }
    }
    if (const auto& send = MenuServiceHooks::Current().sendBackendEvent) {
        send(instagram ? "follow_inst" : "follow_facebook");
    }
    const auto& config = Config::LumenoConfig::Current();
    if (instagram) {
        SafeLinks::Open(config.socialInstagramFollowLink, SafeLinks::kInstagramHosts);
    } else {
        SafeLinks::Open(config.socialFacebookFollowLink, SafeLinks::kFacebookHosts);
    }
    MenuSounds::Click();
}

// --------------------------------------------------------------- no-ads state

namespace NoAdsState {

bool Purchased()
{
    // A hook that is set decides alone, and the stored flag is not consulted. Without a hook a
    // missing record reads as 0, meaning not purchased.
    if (const auto& hook = MenuServiceHooks::Current().noAdsPurchased) {
        return hook();
    }
    // The no-ads record's stored flag.
    return eng::SettingsStore::Main().GetInt(Core::Save::SaveStrings::NO_ADS_PURCHASED, 0) > 0;
}

eng::Signal<>& Changed()
{
    // One signal for the whole program, created on first use, so the sender of a purchase and the
    // settings popup need not know each other.
    static eng::Signal<> changed;
    return changed;
}

// Looks in three places in turn: the hook, the config section, the built-in default. A config
// value of 7 returns 7, while 7.5 or the text "7" is refused with a warning and gives the default.
// A missing key gives the default without a warning, since leaving it out is allowed.
int LevelToShowFirstOne()
{
    if (const auto& hook = MenuServiceHooks::Current().noAdsLevelToShowFirstOne) {
        return hook();
    }
    const auto& section = Config::LumenoConfig::Current().noAdsOfferConfig;
    if (section.value && section.value->is_object()) {
        const auto it = section.value->find("levelToShowFirstOne");
        if (it != section.value->end() && it->is_number_integer()) {
            return it->get<int>();
        }
        if (it != section.value->end()) {
            eng::LogWarning(
                "menu",
                "noAdsOfferConfig.levelToShowFirstOne is not a whole number; the no-ads row stays hidden");
        }
    }
    return kDefaultLevelToShowFirstOne;
}

}  // namespace NoAdsState

// --------------------------------------------------------------- screens

namespace {

// The settings panel as laid out with every row, and the no-ads row with the
// panel's spacing above it.
constexpr float kPanelHeight = 1356.0f;
// Serves both as the button's height and as part of the amount the panel shrinks by, so the two
// stay in step.
constexpr float kNoAdsRowHeight = 120.0f;
// Has to match the spacing the panel's column really uses, or the panel would end up too tall or
// too short once the no-ads row is hidden.
constexpr float kRowSpacing = 32.0f;

Switcher& AddSwitch(eng::SceneObject& panel, const std::string& name, std::string_view key,
                    SwitcherModel& model)
{
    eng::SceneObject& row = ScreenBuilder::Row(panel, name, 24.0f, 96.0f);
    eng::Text& label = ScreenBuilder::Label(row, "Label", key, Look::kBodySize, false);
    label.alignment = eng::TextAnchor::MiddleLeft;
    ScreenBuilder::SetPreferredSize(label.gameObject(), {480.0f, 96.0f});
    eng::Image& track = ScreenBuilder::Block(row, "Switch", {150.0f, 80.0f}, Look::kTrack);
    // The button sits on the track, so the track has to receive pointer hits for the switch to be
    // clickable.
    track.raycastTarget = true;
    eng::Image& green = ScreenBuilder::Block(track.gameObject(), "Green", {150.0f, 80.0f}, Look::kGreen);
    eng::RectTransform::Ensure(green.gameObject()).StretchToParent();
    eng::Image& knob = ScreenBuilder::Block(track.gameObject(), "Knob", {64.0f, 64.0f}, eng::Color::White());
    knob.sprite = ScreenBuilder::CircleSprite();
    knob.type = eng::Image::Type::Simple;
    auto& sw = track.gameObject().AddComponent<Switcher>();
    sw.button = &track.gameObject().AddComponent<eng::Button>();
    sw.handle = &eng::RectTransform::Ensure(knob.gameObject());
    sw.handleGreenImage = &green;
    // The models are components of the screen's root, passed in by Create; the switch only refers
    // to its model and does not create it.
    sw.switcherModel = &model;
    return sw;
}

// The closing cross in the panel's top right corner, outside the column.
eng::Button& CloseCorner(eng::SceneObject& panel)
{
    eng::Button& close = ScreenBuilder::IconButton(panel, "CloseButton", "\u2715", ButtonStyle::Quiet, 96.0f);
    // Keeps the column from giving the cross a row of its own. The component is used without a
    // null check, so IconButton has to have added a layout element.
    close.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
    auto& rect = eng::RectTransform::Ensure(close.gameObject());
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.anchoredPosition = {-64.0f, -64.0f};
    return close;
}

}  // namespace

SettingsLayout& SettingsLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(LayoutNames::SETTINGS_LAYOUT));
    auto& layout = root.AddComponent<SettingsLayout>();
    // The root of the screen is itself a button, which LayoutInit binds to Close, so a click
    // beside the window dismisses the popup.
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Header", "settings_label_header", Look::kTitleSize, true);
    layout.closeButton = &CloseCorner(panel);
    AddSwitch(panel, "Music", "settings_label_music", root.AddComponent<SwitcherMusicModel>());
    AddSwitch(panel, "Sound", "settings_label_sound", root.AddComponent<SwitcherSoundsModel>());
    AddSwitch(panel, "Vibration", "settings_label_vibration", root.AddComponent<SwitcherVibroModel>());
    AddSwitch(panel, "HelperHand", "settings_label_helper_hand",
              root.AddComponent<SwitcherHelperHandModel>());
    AddSwitch(panel, "Notifications", "settings_label_notifications",
              root.AddComponent<SwitcherNotificationModel>());
    layout.removeAdsButton = &ScreenBuilder::Button(panel, "NoAdsButton", "settings_button_no_ads",
                                                    ButtonStyle::Second, 640.0f, kNoAdsRowHeight);
    eng::SceneObject& social = ScreenBuilder::Row(panel, "Social", 48.0f, 170.0f);
    // Index 0 is Facebook and 1 is Instagram, here and in the name, the type and the socialButtons
    // slot below. Change the order in all of them together.
    const char* marks[2] = {"f", "\u25CE"};
    for (int i = 0; i < 2; ++i) {
        eng::Button& b = ScreenBuilder::IconButton(social, i == 0 ? "FacebookButton" : "InstagramButton",
                                                   marks[i], ButtonStyle::Second, 130.0f);
        auto& sb = b.gameObject().AddComponent<SocialButton>();
        sb.button = &b;
        sb.type =
            i == 0 ? SocialButton::SocialButtonType::Facebook : SocialButton::SocialButtonType::Instagram;
        eng::Image& badge = ScreenBuilder::Block(b.gameObject(), "Reward", {120.0f, 52.0f}, Look::kGold);
        badge.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
        auto& badgeRect = eng::RectTransform::Ensure(badge.gameObject());
        badgeRect.anchorMin = badgeRect.anchorMax = {0.5f, 0.0f};
        badgeRect.anchoredPosition = {0.0f, -6.0f};
        // This text only holds the place until SocialButton::Init writes the real amount.
        eng::Text& amount = ScreenBuilder::Text(badge.gameObject(), "Amount", "+60", 34, true);
        eng::RectTransform::Ensure(amount.gameObject()).StretchToParent();
        sb.rewardGroup = &badge.gameObject();
        sb.labelRewardAmount = &amount;
        layout.socialButtons[static_cast<std::size_t>(i)] = &sb;
    }
    eng::SceneObject& lower = ScreenBuilder::Row(panel, "Lower", 24.0f, 110.0f);
    layout.supportButton = &ScreenBuilder::Button(lower, "SupportButton", "settings_button_support",
                                                  ButtonStyle::Quiet, 360.0f, 100.0f);
    layout.changeNameButton = &ScreenBuilder::Button(lower, "ChangeNameButton", "settings_button_change_name",
                                                     ButtonStyle::Quiet, 360.0f, 100.0f);
    // The panel has a set height that holds every row; without the no-ads
    // row it loses that row and the spacing above it.
    panel.GetComponent<eng::ContentSizeFitter>()->verticalFit =
        eng::ContentSizeFitter::FitMode::Unconstrained;
    auto& panelRect = eng::RectTransform::Ensure(panel);
    // A fixed number, so adding, removing or resizing a row means changing kPanelHeight too.
    // LayoutInit later reads this height back as initialHeight.
    panelRect.sizeDelta.y = kPanelHeight;
    layout.panel = &panelRect;
    // Width shrinks by 0 and height by 120 + 32 = 152, so the panel goes from 1356 to 1204 without
    // the no-ads row.
    layout.heightDecreaseInterval = {0.0f, kNoAdsRowHeight + kRowSpacing};
    return layout;
}

void SettingsLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    if (eng::RectTransform* rect = panel.Get()) {
        // Taken before LayoutElementsSetUp first resizes the panel. Read after a shrink, it would
        // make the shorter height the base for every later calculation.
        initialHeight = rect->sizeDelta.y;
    }
    Core::Menu::OnBackKey(*this, {closeButton});
    eng::Handle<SettingsLayout> self = this;
    // Subscribes one button and records the pair of button and id in m_clicks, from which
    // ControllerDestroy undoes it. A button that was not set is skipped, and the handle in the
    // callback guards against a click after the layout is gone.
    auto bind = [this, self](const eng::Handle<eng::Button>& button,
                             std::function<void(SettingsLayout&)> action) {
        if (eng::Button* b = button.Get()) {
            m_clicks.emplace_back(button, b->onClick().Subscribe([self, action] {
                if (SettingsLayout* layout = self.Get()) {
                    action(*layout);
                }
            }));
        }
    };
    bind(removeAdsButton, [](SettingsLayout&) {
        LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::NO_ADS_QUESTION_LAYOUT, true);
    });
    bind(supportButton, [](SettingsLayout&) {
        MenuSounds::Click();
        if (const auto& faq = MenuServiceHooks::Current().showSupportFaq) {
            faq();
        }
    });
    bind(changeNameButton, [](SettingsLayout&) {
        MenuSounds::Click();
        LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::CHANGE_NAME_LAYOUT, true);
    });
    bind(closeButton, [](SettingsLayout& layout) { layout.Close(); });
    bind(backgroundButton, [](SettingsLayout& layout) { layout.Close(); });
    for (const auto& social : socialButtons) {
        if (SocialButton* s = social.Get()) {
            s->Init();
        }
    }
    // A no-ads purchase while the popup is open hides the row at once.
    m_noAdsChanged = NoAdsState::Changed().Connect([self] {
        // A closed popup needs no update here, because OnTransitionIn sets the rows up again at
        // the next opening.
        if (SettingsLayout* layout = self.Get(); layout != nullptr && layout->IsLayoutActive()) {
            layout->LayoutElementsSetUp();
        }
    });
}

void SettingsLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    LayoutElementsSetUp();
}

void SettingsLayout::LayoutElementsSetUp()
{
    // A row that opens another area's screen shows only once that screen is
    // built. The panel's size is set from its initial height each time, so it
    // never drifts with repeated set-ups.
    if (eng::Button* row = removeAdsButton.Get()) {
        // All three conditions must hold. With a first level of 5, a level 4 user does not see the
        // row, and a level 5 user does if nothing was purchased and the question screen exists.
        const bool shown = !NoAdsState::Purchased() &&
                           LevelFlow::UserLevel() >= NoAdsState::LevelToShowFirstOne() &&
                           IsScreenBuilt(LayoutNames::NO_ADS_QUESTION_LAYOUT);
        row->gameObject().SetActive(shown);
        if (eng::RectTransform* rect = panel.Get()) {
            rect->sizeDelta = shown ? glm::vec2{rect->sizeDelta.x, initialHeight}
                                    : glm::vec2{rect->sizeDelta.x - heightDecreaseInterval.x,
                                                initialHeight - heightDecreaseInterval.y};
        }
    }
    if (eng::Button* row = changeNameButton.Get()) {
        row->gameObject().SetActive(IsScreenBuilt(LayoutNames::CHANGE_NAME_LAYOUT));
    }
}

void SettingsLayout::Close()
{
    MenuSounds::Click();
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::SETTINGS_LAYOUT, false);
}

void SettingsLayout::OnDestroy()
{
    // Dropped here as well as in ControllerDestroy, so the purchase signal stops reaching this
    // layout whichever of the two runs first.
    m_noAdsChanged.Reset();
}

void SettingsLayout::ControllerDestroy()
{
    m_noAdsChanged.Reset();
    BaseLayout::ControllerDestroy();
    // The ids mean something only to the button that issued them, so each is returned to its own
    // button, and buttons already destroyed are passed over. Clearing the list afterwards keeps a
    // second call from unsubscribing again.
    for (auto& [button, id] : m_clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
}

// ------------------------------------------------------------------- rate

int RateAppLayout::currentRate = -1;

RateAppLayout& RateAppLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(LayoutNames::RATE_APP_LAYOUT));
    auto& layout = root.AddComponent<RateAppLayout>();
    layout.backgroundButton = &root.AddComponent<eng::Button>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    layout.closeButton = &CloseCorner(panel);
    ScreenBuilder::Label(panel, "Header", "rate_label_header", Look::kButtonTextSize, true);
    ScreenBuilder::Label(panel, "Text", "rate_label_text", Look::kBodySize);
    eng::SceneObject& stars = ScreenBuilder::Row(panel, "Stars", 8.0f, 140.0f);
    for (int i = 0; i < 5; ++i) {
        eng::Image& star = ScreenBuilder::Star(stars, "Star" + std::to_string(i), 130.0f, false);
        star.raycastTarget = true;
        eng::Image& gold = ScreenBuilder::Star(star.gameObject(), "Gold", 130.0f, true);
        eng::RectTransform::Ensure(gold.gameObject()).StretchToParent();
        // Gold stars lie hidden over the plain ones until AnimateStars brings them up.
        gold.gameObject().SetActive(false);
        layout.starButtons[static_cast<std::size_t>(i)] = &star.gameObject().AddComponent<eng::Button>();
        layout.goldStars[static_cast<std::size_t>(i)] = &gold;
    }
    layout.submitButton = &ScreenBuilder::Button(panel, "SubmitButton", "rate_button_submit");
    // Nothing can be submitted before a star is chosen; AnimateStars enables the button.
    layout.submitButton->interactable = false;
    return layout;
}

void RateAppLayout::LayoutInit()
{
    eng::Handle<RateAppLayout> self = this;
    auto bind = [this, self](const eng::Handle<eng::Button>& button,
                             std::function<void(RateAppLayout&)> action) {
        if (eng::Button* b = button.Get()) {
            m_clicks.emplace_back(button, b->onClick().Subscribe([self, action] {
                if (RateAppLayout* layout = self.Get()) {
                    action(*layout);
                }
            }));
        }
    };
    bind(closeButton, [](RateAppLayout& l) { l.OnCloseButtonClick(); });
    bind(backgroundButton, [](RateAppLayout& l) { l.OnCloseButtonClick(); });
    bind(submitButton, [](RateAppLayout& l) { l.OnSubmitButtonClick(); });
    Core::Menu::OnBackKey(*this, {closeButton});
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value, so each star keeps its own number from 0 to 4 after the
        // loop has ended.
        bind(starButtons[static_cast<std::size_t>(i)], [i](RateAppLayout& l) { l.AnimateStars(i); });
    }
    BaseLayout::LayoutInit();
}

void RateAppLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (auto* input = Core::Modules::InputModule()) {
        // Game input rests while the popup is up. OnTransitionOut is the counterpart that starts
        // it again, so the two have to stay paired.
        input->PauseInput();
    }
}

void RateAppLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

void RateAppLayout::OnCloseButtonClick()
{
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::RATE_APP_LAYOUT, false);
    MenuSounds::Click();
}

void RateAppLayout::AnimateStars(int newRate)
{
    if (eng::Button* submit = submitButton.Get()) {
        submit->interactable = true;
    }
    if (newRate == currentRate) {
        return;
    }
    // Only the stars between the old and the new rating move. From -1 to 3, stars 0 to 3 grow;
    // from 3 down to 1, stars 2 and 3 shrink while 0 and 1 stay as they are.
    const bool up = currentRate < newRate;
    const int from = up ? currentRate + 1 : newRate + 1;
    const int to = up ? newRate : currentRate;
    // The clamp keeps the index inside the five stars. currentRate is shared by all instances and
    // can be 5 after a submit, and choosing star 2 then shrinks 3 and 4 without reaching for a
    // sixth.
    for (int v = std::max(0, from); v <= std::min(4, to); ++v) {
        eng::Image* gold = goldStars[static_cast<std::size_t>(v)].Get();
        if (gold == nullptr) {
            continue;
        }
        gold->gameObject().SetActive(true);
        eng::Handle<eng::Image> h = gold;
        const float start = up ? 0.0f : 1.0f;
        const float end = up ? 1.0f : 0.0f;
        // Scale and alpha are set at once because the tween waits 0.05 seconds. Without this a
        // growing star would flash at full size during the delay.
        gold->transform().SetLocalScale({start, start, 1.0f});
        gold->color.a = start;
        eng::TweenManager::Main()
            .To([start] { return start; },
                [h](float k) {
                    if (h) {
                        h->transform().SetLocalScale({k, k, 1.0f});
                        h->color.a = k;
                    }
                },
                end, 0.25f)
            .SetDelay(0.05f)
            .SetLink(gold->gameObject().Id());
    }
    currentRate = newRate;
}

void RateAppLayout::OnSubmitButtonClick()
{
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::RATE_APP_LAYOUT, false);
    const auto& config = Config::LumenoConfig::Current();
    // Compared while currentRate is still the star index counted from 0. With a minimum of 3, the
    // fourth star, index 3, opens the store page and the third does not.
    if (currentRate >= config.minRateForRealRate) {
        SafeLinks::Open(config.androidAppURL, SafeLinks::kStoreHosts);
    }
    // Turns the index into a count of stars for the tracking hook: index 3 is reported as "4".
    // This has to come after the comparison above, which uses the index.
    currentRate = currentRate == -1 ? 0 : currentRate + 1;
    if (const auto& track = MenuServiceHooks::Current().trackAppRate) {
        track(std::to_string(currentRate));
    }
    MenuSounds::Click();
}

void RateAppLayout::ControllerDestroy()
{
    // Undoes what bind recorded in LayoutInit, the five stars included, before the base class
    // tears down its part.
    for (auto& [button, id] : m_clicks) {
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

}  // namespace Game::MainMenu
