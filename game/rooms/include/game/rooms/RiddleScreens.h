#pragma once

#include "game/rooms/RiddleEventConfig.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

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
class RiddleSaveData;
}

namespace Game::Rooms {

// The saved riddle progress of the data module; null while another record stands in.
Data::RiddleSaveData* RiddleRecord();

// One slot of the riddle page: its riddle number, its state's look and the
// action it offers (play an open slot, replay a failed one after a rewarded
// advertisement; a completed or locked slot offers none).
class RiddleLayoutItem : public eng::Component {
public:
    ENG_COMPONENT(RiddleLayoutItem)
    static constexpr std::string_view kRetryRewarded = "ad_rewarded_riddle_retry";
    static RiddleLayoutItem& Create(eng::SceneObject& parent, int slot);
    void Start() override;
    void OnDestroy() override;
    void UpdateView();
    void PlayClicked();
    void RetryClicked();

    int myIndex = 0;
    // Raised with the slot when the player starts it.
    std::function<void(int slot)> OnPlayClick;
    eng::Handle<eng::Image> header;
    eng::Handle<eng::Text> levelText;
    eng::Handle<eng::Text> stateText;
    eng::Handle<eng::Button> playButton;
    eng::Handle<MainMenu::RewardedVideoButton> rewardedButton;
    // By state: locked, unlocked, failed, completed.
    std::array<eng::Color, 4> stateColors{};

private:
    std::uint64_t m_playClick = 0;
};

// The one-time intro of the riddle event ("RiddleIntroLayout"); its play
// button marks it shown and opens the page.
class RiddleIntroLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RiddleIntroLayout)
    static constexpr std::string_view kLayoutName = "RiddleIntroLayout";
    RiddleIntroLayout() : BaseLayout("Game.MainMenu.RiddleIntroLayout") {}
    static RiddleIntroLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void ControllerDestroy() override;
    void Close();

    eng::Handle<eng::Button> playButton;

private:
    std::uint64_t m_click = 0;
};

// The riddle page ("RiddleLayout"): nine slots in three rows, the page's
// progress bar and, once all nine are won, a chest drawn from the
// configured ones whose claim pays it, turns the page and reports it.
class RiddleLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RiddleLayout)
    static constexpr std::string_view kLayoutName = "RiddleLayout";
    static constexpr float kBarWidth = 640.0f;
    RiddleLayout() : BaseLayout("Game.MainMenu.RiddleLayout") {}
    static RiddleLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;

    void UpdateView();
    // Shows the bar at c - 1 of 9, then fills it to c (after a won riddle).
    void AnimateProgressBar(int completedCount);
    // With all nine slots won: draws a chest and shows its prizes after the delay.
    void PageCompleteCheck(float delaySeconds);
    // Starts a slot's level: it loads at the head of the level queue and
    // the gameplay scene reloads to play it.
    void PlayLevel(int slot);
    void ClaimRewards();
    void Close();

    // The bar's filled share, 0..1 (what the bar shows).
    float BarShare() const { return m_barShare; }
    const std::optional<Config::RiddlePrizeData>& chest() const { return m_chest; }

    eng::Handle<eng::Text> progressText;
    eng::Handle<eng::Image> progressFill;
    eng::Handle<eng::Image> progressRest;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> claimButton;
    eng::Handle<eng::SceneObject> rewardPanel;
    eng::Handle<eng::Text> rewardText;
    std::array<eng::Handle<RiddleLayoutItem>, 9> levels;

private:
    void SetBar(float share, int shownCount);
    void LoadFinished();
    void LoadFailed();

    std::optional<Config::RiddlePrizeData> m_chest;
    float m_barShare = 0.0f;
    bool m_claiming = false;
    bool m_starting = false;
    eng::RoutineHandle m_sequence;
    std::uint64_t m_closeClick = 0;
    std::uint64_t m_claimClick = 0;
};

// The win panel of a riddle level, over the level-complete screen: stores
// the slot won, shows the coins and pays them on claim, then goes on to the
// next level.
class RiddleWinLayout : public eng::Component {
public:
    ENG_COMPONENT(RiddleWinLayout)
    static constexpr std::string_view kNextInterstitial = "ad_interstitial_next_after_complete";
    // The panel under the menu container (made on first use).
    static RiddleWinLayout& Ensure(eng::SceneObject& container);
    void Show();
    void Close();
    void OnDestroy() override;

    eng::Handle<eng::Text> rewardText;
    eng::Handle<eng::Text> levelText;
    eng::Handle<eng::Button> claimButton;

private:
    bool m_claimed = false;
    std::uint64_t m_click = 0;
};

}  // namespace Game::Rooms
