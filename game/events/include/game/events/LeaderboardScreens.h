#pragma once

#include "game/events/LeaderboardData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class InputField;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Data {

// The time left until the competition's end as the screens show it, never
// below zero.
std::string LeaderboardTimeLeft(const LeaderboardData& record);

// The HUD's leaderboard button on a level: it runs the competition's cycle
// check (opening the intro at a start and the board when results wait),
// counts the stars of levels completed while a competition runs, shows the
// time left, and stores the player's place at the level's first input.
class LeaderboardWidget : public eng::Component {
public:
    ENG_COMPONENT(LeaderboardWidget)
    static LeaderboardWidget& Attach(eng::SceneObject& buttonObject);
    // Whether the button shows on this level.
    bool Init();
    void Hide();
    void Update() override;
    void OnDestroy() override;

    eng::Handle<eng::SceneObject> timerGroup;
    eng::Handle<eng::Text> timer;

private:
    void CountLevel();
    eng::Subscription m_levelComplete;
    eng::Subscription m_input;
};

// The announcement of a new competition ("LeaderboardIntroLayout").
class LeaderboardIntroLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LeaderboardIntroLayout)
    static constexpr std::string_view kLayoutName = "LeaderboardIntroLayout";
    LeaderboardIntroLayout() : BaseLayout("Game.Data.LeaderboardIntroLayout") {}
    static LeaderboardIntroLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Close();

    eng::Handle<eng::Text> timer;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> backgroundButton;

private:
    std::vector<eng::Subscription> m_clicks;
};

// One row of the board.
struct LeaderboardRow {
    eng::Handle<eng::SceneObject> root;
    eng::Handle<eng::Image> background;
    eng::Handle<eng::Text> placeText;
    eng::Handle<eng::Text> nameText;
    eng::Handle<eng::Text> scoreText;
    eng::Handle<eng::SceneObject> up;
    eng::Handle<eng::SceneObject> down;
};

// The board ("LeaderboardLayout"): the five entries by score, the player's
// row marked (with an arrow when the place changed since it was last seen),
// the time left; after the end, with results waiting, its close button
// leads to the results.
class LeaderboardLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LeaderboardLayout)
    static constexpr std::string_view kLayoutName = "LeaderboardLayout";
    LeaderboardLayout() : BaseLayout("Game.Data.LeaderboardLayout") {}
    static LeaderboardLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Update() override;
    void Close();

    int playerPlace() const { return m_playerPlace; }

    std::array<LeaderboardRow, LeaderboardData::PlayersCount> rows;
    eng::Handle<eng::Text> descText;
    eng::Handle<eng::Text> timer;
    eng::Handle<eng::Button> closeButton;

private:
    int m_playerPlace = -1;
    std::vector<eng::Subscription> m_clicks;
};

// The results ("LeaderboardFinishLayout"): the medal and prizes of a place
// from 1 to 3, or the place reached; any of its buttons takes the results
// once and closes it and the board.
class LeaderboardFinishLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LeaderboardFinishLayout)
    static constexpr std::string_view kLayoutName = "LeaderboardFinishLayout";
    static constexpr int kPrizeCells = 3;
    LeaderboardFinishLayout() : BaseLayout("Game.Data.LeaderboardFinishLayout") {}
    static LeaderboardFinishLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void ApplyPrizes();

    const std::vector<Offers::RewardData>& prizesToGet() const { return m_prizesToGet; }

    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::SceneObject> winner;
    std::array<eng::Handle<eng::SceneObject>, 3> medalGroups;
    std::array<eng::Handle<eng::SceneObject>, kPrizeCells> prizes;
    eng::Handle<eng::Button> getButton;
    eng::Handle<eng::SceneObject> loser;
    eng::Handle<eng::Text> placeText;
    eng::Handle<eng::Button> okButton;

private:
    void ShowWinner(int place);
    void ShowLoser(int place);

    std::vector<Offers::RewardData> m_prizesToGet;
    std::vector<eng::Subscription> m_clicks;
};

// The cup the level-complete screen shows while a competition runs: the
// player's place counts from the one last seen to the new one, then the
// level end goes on.
class LeaderboardCup : public eng::Component {
public:
    ENG_COMPONENT(LeaderboardCup)
    static constexpr std::string_view kName = "LeaderboardCup";
    static constexpr float kCountSeconds = 1.0f;
    static LeaderboardCup& Ensure(eng::SceneObject& container);
    // Shows the cup and runs done at its end (at once without a running competition).
    void ShowCup(std::function<void()> done);
    void Update() override;
    // The place the cup shows now.
    const std::string& shownPlace() const;

    eng::Handle<eng::Text> placeText;
    eng::Handle<eng::SceneObject> cupGroup;

private:
    std::function<void()> m_done;
    float m_time = -1.0f;
    int m_from = 0;
    int m_to = 0;
};

// The player's name on the board ("ChangeNameLayout"): a typed name is taken
// unless it is empty, only blanks or begins with a blank.
class ChangeNameLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(ChangeNameLayout)
    static constexpr std::string_view kLayoutName = "ChangeNameLayout";
    ChangeNameLayout() : BaseLayout("Game.Data.ChangeNameLayout") {}
    static ChangeNameLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Apply();
    void Close();

    eng::Handle<eng::InputField> inputField;
    eng::Handle<eng::Text> nameText;
    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> applyButton;
    eng::Signal<const std::string&> OnNameChange;

private:
    std::vector<eng::Subscription> m_clicks;
};

// Sets up the HUD's leaderboard button of this level; whether it shows.
bool LeaderboardWidgetShownOnHud();

// Wires the screens above into the gameplay scene.
void RegisterLeaderboardScreens();

}  // namespace Game::Data
