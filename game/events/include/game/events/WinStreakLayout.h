#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"

#include <array>
#include <cstdint>
#include <string>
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

class WinStreakData;

// The win-streak screen of the gameplay scene ("WinStreakLayout"). After a
// won normal level (from the level-end queue) it grows the chain by the new
// win; the fifth win opens the chain's chest, whose prizes the claim button
// pays. After a failed level that broke a chain it offers to keep the chain
// for a rewarded advertisement or to let it go; the choice reaches the level
// flow through FeatureRecords::OnWinStreakLayoutClose. Main thread only.
class WinStreakLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(WinStreakLayout)
    static constexpr int kPoints = 5;
    static constexpr std::string_view kLayoutName = "WinStreakLayout";
    static constexpr std::string_view kSaveStreakPlacement = "ad_rewarded_save_win_streak";

    WinStreakLayout() : BaseLayout("Game.Data.WinStreakLayout") {}
    static WinStreakLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Update() override;

    void Continue();
    void ClaimRewards();
    void SaveStreakClicked();
    void LooseStreakClicked();

    // What the screen shows now (its tests read it).
    int ShownPoint() const { return m_point; }
    bool TapToCloseAvailable() const { return m_tapToCloseAvailable; }

    eng::Handle<eng::Text> progressText;
    eng::Handle<eng::Text> bottomText;
    eng::Handle<eng::Button> backgroundButton;
    std::array<eng::Handle<eng::Image>, kPoints> lianaPoints;
    std::array<eng::Handle<eng::Text>, kPoints> lianaTexts;
    eng::Handle<eng::SceneObject> rewardPanel;
    eng::Handle<eng::SceneObject> rewardsList;
    eng::Handle<eng::Button> claimRewardsButton;
    eng::Handle<eng::SceneObject> loseStreakPanel;
    eng::Handle<MainMenu::RewardedVideoButton> saveStreak;
    eng::Handle<eng::Button> looseStreak;

private:
    WinStreakData* Record() const;
    void ShowPoints(int filled, int marked, bool lost);
    void ShowRewards(int chain);
    void Close(bool raise, bool kept);
    eng::Routine WinSequence(int point, int chain, int chains);
    eng::Routine LoseSequence(int lost);

    int m_point = 0;
    int m_chain = 0;
    bool m_tapToCloseAvailable = false;
    bool m_showBottomText = false;
    bool m_closing = false;
    eng::RoutineHandle m_sequence;
    std::vector<eng::Subscription> m_clicks;
};

}  // namespace Game::Data
