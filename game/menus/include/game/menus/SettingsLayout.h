#pragma once

#include "game/core/BaseLayout.h"
#include "game/core/ConfigLinks.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/RoutineSlot.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {

// What the settings and rate screens ask of other areas; an empty hook does nothing.
struct MenuServiceHooks {
    // The maker's backend event ("follow_facebook", "follow_inst").
    std::function<void(std::string_view name)> sendBackendEvent;
    // The support desk's FAQ screen.
    std::function<void()> showSupportFaq;
    // The rate screen's report ("app_reviews_" + mark).
    std::function<void(std::string_view mark)> trackAppRate;
    // Whether no-ads is owned; unset: NoAdsState's default.
    std::function<bool()> noAdsPurchased;
    // No-ads offer's first player level; unset: NoAdsState's default.
    std::function<int()> noAdsLevelToShowFirstOne;
    // A social reward's coin burst from that point of the screen into the
    // scene's coin counter; unset: none.
    std::function<void(glm::vec3 from)> coinBurst;
    // The HUD's ways into the skin shop: the shop button (effects false) and
    // the ball effect widget (true); unset: the screen opens by name.
    std::function<void(bool effects)> openSkinShop;
    // The notification schedule: plan the reminders again / cancel every one.
    std::function<void()> planNotifications;
    std::function<void()> cancelNotifications;
    // The gameplay scene's debug panel; used only in builds with the debug tools.
    std::function<void()> showGameDebugPanel;
    // A text line of that panel ("Level", "Level chunks"); nothing without the panel.
    std::function<void(std::string_view key, std::string_view value)> setGameDebugText;
    static MenuServiceHooks& Current();
};

// The no-ads state the settings popup reads, through its hooks when the
// no-ads area sets them, else: owned when the stored flag "NoAdsPurchased" is
// set; first shown from the configuration's
// noAdsOfferConfig.levelToShowFirstOne, 9999999 without it.
namespace NoAdsState {
inline constexpr int kDefaultLevelToShowFirstOne = 9999999;
bool Purchased();
int LevelToShowFirstOne();
// Raised by the no-ads area when the no-ads state changes (a purchase), so an
// open settings popup hides its no-ads row at once.
eng::Signal<>& Changed();
}  // namespace NoAdsState

// Links from the configuration are opened only when they are https:// on a
// host of the list (see Config::ConfigLinks), through the engine's URL opener
// (never a shell). Refusals are logged.
namespace SafeLinks {
using Hosts = Game::Config::ConfigLinks::Hosts;
bool IsAllowed(std::string_view url, Hosts hosts);
bool Open(std::string_view url, Hosts hosts);
inline constexpr auto kFacebookHosts = Game::Config::ConfigLinks::kFacebookHosts;
inline constexpr auto kInstagramHosts = Game::Config::ConfigLinks::kInstagramHosts;
inline constexpr auto kStoreHosts = Game::Config::ConfigLinks::kStoreHosts;
}  // namespace SafeLinks

// Where a switch reads and writes its option.
class SwitcherModel : public eng::Component {
public:
    ENG_COMPONENT(SwitcherModel)
    virtual bool IsOn() const { return m_isOn; }
    virtual void SetIsOn(bool value) { m_isOn = value; }

private:
    bool m_isOn = false;
};

class SwitcherMusicModel : public SwitcherModel {
public:
    ENG_COMPONENT(SwitcherMusicModel)
    bool IsOn() const override;
    void SetIsOn(bool value) override;
};

class SwitcherSoundsModel : public SwitcherModel {
public:
    ENG_COMPONENT(SwitcherSoundsModel)
    bool IsOn() const override;
    void SetIsOn(bool value) override;
};

class SwitcherVibroModel : public SwitcherModel {
public:
    ENG_COMPONENT(SwitcherVibroModel)
    bool IsOn() const override;
    void SetIsOn(bool value) override;
};

class SwitcherHelperHandModel : public SwitcherModel {
public:
    ENG_COMPONENT(SwitcherHelperHandModel)
    bool IsOn() const override;
    void SetIsOn(bool value) override;
};

// The notifications switch is the stored record "NotificationsEnabled"
// (default on): off cancels every planned reminder, on plans them again.
class SwitcherNotificationModel : public SwitcherModel {
public:
    ENG_COMPONENT(SwitcherNotificationModel)
    static constexpr std::string_view kKey = "NotificationsEnabled";
    static bool Enabled();
    bool IsOn() const override;
    void SetIsOn(bool value) override;
};

// One on/off switch: a track, a green fill and a knob that moves over 0.3 s
// of real time.
class Switcher : public eng::Component {
public:
    ENG_COMPONENT(Switcher)
    static constexpr float timeAnimation = 0.3f;
    Switcher() = default;
    Switcher(const Switcher& other);
    void Start() override;
    void OnDestroy() override;
    bool IsOn() const;
    void SetIsOn(bool value);
    void OnClick();
    void UpdateSwitcher(bool fast);

    eng::Handle<eng::Button> button;
    eng::Handle<eng::RectTransform> handle;
    eng::Handle<eng::Image> handleGreenImage;
    eng::Handle<SwitcherModel> switcherModel;
    glm::vec2 posBeg{-35.0f, 0.0f};
    glm::vec2 posEnd{35.0f, 0.0f};

private:
    eng::RoutineSlot m_move;
    std::uint64_t m_click = 0;
};

// A social network's button: the first press pays a one-time coin reward
// (stored), every press sends the backend event and opens the configured page.
class SocialButton : public eng::Component {
public:
    ENG_COMPONENT(SocialButton)
    enum class SocialButtonType { Facebook = 0, Instagram = 1 };
    static constexpr std::string_view KeyFacebookFollowed = "SocialFacebookFollowed";
    static constexpr std::string_view KeyInstagramFollowed = "SocialInstagramFollowed";
    // 30 x the configured multiplier; 1000 when that is not above 0.
    static double RewardAmount();
    void Init();
    void OnDestroy() override;
    bool HasReward() const;
    void OnFollowClick();

    eng::Handle<eng::Button> button;
    SocialButtonType type = SocialButtonType::Facebook;
    eng::Handle<eng::SceneObject> rewardGroup;
    eng::Handle<eng::Text> labelRewardAmount;

private:
    std::uint64_t m_click = 0;
};

// The settings popup: the switches, the no-ads row, support, change name and
// the two social buttons. The panel has a set height (initialHeight, read at
// initialisation); without the no-ads row it shrinks by heightDecreaseInterval.
class SettingsLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(SettingsLayout)
    SettingsLayout() : BaseLayout("Game.MainMenu.SettingsLayout") {}
    static SettingsLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void LayoutElementsSetUp();
    void Close();

    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> removeAdsButton;
    eng::Handle<eng::Button> supportButton;
    eng::Handle<eng::Button> changeNameButton;
    std::array<eng::Handle<SocialButton>, 2> socialButtons;
    eng::Handle<eng::RectTransform> panel;
    // How much the panel shrinks (width, height) while the no-ads row is hidden.
    glm::vec2 heightDecreaseInterval{0.0f, 160.0f};
    // The panel's height as laid out, read at initialisation.
    float initialHeight = 0.0f;

    void OnDestroy() override;

private:
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
    eng::Subscription m_noAdsChanged;
};

// The rate screen: five stars, submit opens the store page from the
// configured minimum on and reports the one-based mark. The level's input
// is paused while it is open.
class RateAppLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RateAppLayout)
    RateAppLayout() : BaseLayout("Game.MainMenu.RateAppLayout") {}
    static RateAppLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void OnCloseButtonClick();
    void AnimateStars(int newRate);
    void OnSubmitButtonClick();

    static int currentRate;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> submitButton;
    std::array<eng::Handle<eng::Button>, 5> starButtons;
    std::array<eng::Handle<eng::Image>, 5> goldStars;

private:
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
};

}  // namespace Game::MainMenu
