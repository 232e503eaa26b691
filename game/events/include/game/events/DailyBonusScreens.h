#pragma once

#include "game/events/DailyBonusData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Data {

// One day of the daily bonus: its number, its prize, and whether it is
// locked (greyed), waiting (framed) or claimed.
class DailyBonusDayBlock : public eng::Component {
public:
    ENG_COMPONENT(DailyBonusDayBlock)
    enum class State { Locked, Waiting, Claimed };

    static DailyBonusDayBlock& Create(eng::SceneObject& parent, int dayNumber);
    void Init(const std::optional<Offers::RewardData>& reward, int dayNumber);
    void SetLocked();
    void SetReward(bool claimed);
    // The claim's animation: the frame shrinks and the claimed mark comes in.
    void OnClaimed();
    void Update() override;

    State state() const { return m_state; }

    std::array<eng::Handle<eng::Image>, 4> icons;  // soft, hard, booster, ball effect
    eng::Handle<eng::Text> amountText;
    eng::Handle<eng::Text> dayText;
    eng::Handle<eng::Image> selectedBorder;
    eng::Handle<eng::SceneObject> claimedBlock;

private:
    std::array<eng::Color, 4> m_colors{};
    State m_state = State::Locked;
    float m_claimTime = -1.0f;
};

// The daily bonus screen of the greenhouse ("DailyBonusLayout"): the week's
// seven days, the claim of today's prize, or, after one missed day, both
// prizes for a rewarded advertisement (or no thanks). Main thread only.
class DailyBonusLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(DailyBonusLayout)
    static constexpr std::string_view kLayoutName = "DailyBonusLayout";
    static constexpr std::string_view kRewardedPlacement = "ad_rewarded_daily_bonus";

    DailyBonusLayout() : BaseLayout("Game.Data.DailyBonusLayout") {}
    static DailyBonusLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void Update() override;

    void ClaimOneDay();
    void ClaimRewardedClicked();
    void SetClaimButtonAsOk();
    void Hide();

    bool anythingAvailableToClaim() const { return m_anythingAvailableToClaim; }
    const DailyBonusDayBlock* Day(int index) const;

    std::array<eng::Handle<DailyBonusDayBlock>, DailyBonusData::kDaysInWeek> days;
    eng::Handle<eng::Button> claimButton;
    eng::Handle<MainMenu::RewardedVideoButton> claimRewardedButton;
    eng::Handle<eng::Button> noThanksButton;

private:
    DailyBonusData* Record() const;
    void HideLater();

    bool m_anythingAvailableToClaim = false;
    float m_hideIn = -1.0f;
    std::vector<eng::Subscription> m_clicks;
};

// The greenhouse's daily bonus button: shown while the bonus is on; the
// first greenhouse of a process opens the screen by itself while today's
// prize waits.
class DailyBonusWidget : public eng::Component {
public:
    ENG_COMPONENT(DailyBonusWidget)
    static DailyBonusWidget& Create(eng::SceneObject& mainScreen);
    void Init();
    void OpenDailyBonus();
    void OnDestroy() override;

    eng::Handle<eng::Button> openButton;

private:
    eng::Subscription m_click;
};

// Wires the screen and its button into the greenhouse.
void RegisterDailyBonusScreens();

}  // namespace Game::Data
