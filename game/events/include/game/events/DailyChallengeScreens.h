#pragma once

#include "game/events/DailyChallengeData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Data {

// The date texts of the calendar in the game's current language: a month's
// full name and the year-and-month form.
struct ChallengeDateText {
    static std::string MonthName(int month);
    static std::string YearMonth(int year, int month);
};

// How many blank cells come before day 1 of a month in a seven-column grid:
// from Sunday when weeks start on Sunday, else from Monday.
int StartOfMonthWeekday(std::chrono::year_month month, bool weekStartsOnSunday);

// One day of a calendar page.
class DailyChallengeCalendarDay : public eng::Component {
public:
    ENG_COMPONENT(DailyChallengeCalendarDay)
    enum class State : int { Locked = 0, Normal = 1, Completed = 2 };

    static DailyChallengeCalendarDay& Create(eng::SceneObject& grid, int number);
    void Init(State state, int number);
    void SetSelected(bool value) { m_selected = value; }
    // The completed mark grows in after the calendar opens on the day just won.
    void AnimateAsJustCompleted();
    void Update() override;

    State state() const { return m_state; }
    bool selected() const { return m_selected; }

    eng::Handle<eng::Text> dayNumberText;
    eng::Handle<eng::Image> completedBackground;
    eng::Handle<eng::Image> completedImage;
    eng::Handle<eng::Image> selectedBackground;
    eng::Handle<eng::Button> button;

private:
    State m_state = State::Locked;
    bool m_selected = false;
    float m_justCompletedTime = -1.0f;
};

// A month's progress bar: completed days of the days the last chest needs,
// with one chest marker per chest at its share of the bar.
class DailyChallengeDaysProgress : public eng::Component {
public:
    ENG_COMPONENT(DailyChallengeDaysProgress)
    static constexpr float kBarWidth = 640.0f;

    static DailyChallengeDaysProgress& Create(eng::SceneObject& parent, std::string name);
    void Init(DailyChallengeData& record, bool currentMonth, int daysCompleted, bool animateProgressBar);
    void SetProgress(int daysCompleted, int daysRequired, bool animateProgressBar);
    void UpdateRewards();
    // The chest picture of marker i; none when there is no such marker.
    eng::RectTransform* GetRewardChest(int rewardIndex) const;
    void Update() override;
    void OnDestroy() override;

    // The bar's filled width as the player sees it.
    float FillWidth() const;

    eng::Handle<eng::RectTransform> daysProgressBar;
    eng::Handle<eng::Text> daysProgressText;
    eng::Handle<eng::RectTransform> rewardTooltipsContainer;
    std::vector<eng::Handle<eng::RectTransform>> rewardTooltips;
    float progressInitialWidth = kBarWidth;

private:
    DailyChallengeData* m_record = nullptr;
    bool m_currentMonth = true;
    bool m_rewardsSpawned = false;
    eng::Subscription m_claimed;
    // The bar's growth after opening: a delay, then old to new width over 1 s.
    float m_animFrom = 0.0f;
    float m_animTo = 0.0f;
    float m_animTime = -1.0f;
};

// The calendar ("DailyChallengeLayout"): the current month and, when it is
// available, the previous month, each a page of day cells with its progress
// bar. The player picks a day and plays it (an earlier day never started
// asks for a rewarded advertisement when the configuration says so); a
// chest that became available is handed to the chest screen. Main thread only.
class DailyChallengeLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(DailyChallengeLayout)
    static constexpr std::string_view kLayoutName = "DailyChallengeLayout";
    static constexpr std::string_view kRewardedPlacement = "ad_rewarded_play_daily_challenge";
    static constexpr int kDays = 31;

    DailyChallengeLayout() : BaseLayout("Game.Data.DailyChallengeLayout") {}
    static DailyChallengeLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;

    void RefillCalendar(bool currentMonth);
    void SetPage(bool current);
    void SelectDay(bool currentMonth, int day);
    void UpdatePlayButton();
    bool ShouldRequireRewarded() const;
    void PlayButtonClicked();
    void RewardedPlayClicked();
    void PlayLevel(bool currentMonth, int day);
    void Close();

    bool currentMonthSelected() const { return m_currentMonthSelected; }
    int selectedDay(bool currentMonth) const
    {
        return currentMonth ? m_selectedDayCurrent : m_selectedDayPrev;
    }
    const DailyChallengeCalendarDay* Day(bool currentMonth, int day) const;
    // Whether the player's weeks start on Sunday (else Monday); the device's convention.
    bool weekStartsOnSunday = false;

    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::Button> backgroundButton;
    eng::Handle<eng::Button> playButton;
    eng::Handle<MainMenu::RewardedVideoButton> rewardedPlayButton;
    eng::Handle<eng::Button> prevButton;
    eng::Handle<eng::Button> nextButton;
    std::array<eng::Handle<eng::SceneObject>, 2> pages;  // current, previous
    std::array<eng::Handle<eng::SceneObject>, 2> grids;
    std::array<eng::Handle<eng::Text>, 2> monthTitles;
    std::array<eng::Handle<DailyChallengeDaysProgress>, 2> progressBars;

private:
    DailyChallengeData* Record() const;
    void GiveRewardsIfAny(bool previousMonthAvailable);
    eng::Routine GiveReward(DailyChallengeChest chest, bool currentMonth, int rewardIndex);
    void GoToGame();
    static std::size_t Page(bool current) { return current ? 0u : 1u; }

    bool m_currentMonthSelected = true;
    int m_selectedDayCurrent = 0;
    int m_selectedDayPrev = 0;
    bool m_levelLoadFinished = false;
    bool m_fadeFinished = false;
    bool m_starting = false;
    DailyChallengeData::JustCompleted m_justCompleted;
    std::array<std::vector<eng::Handle<DailyChallengeCalendarDay>>, 2> m_days;
    eng::RoutineHandle m_giveReward;
    std::vector<eng::Subscription> m_clicks;
    std::vector<std::pair<eng::Handle<eng::Button>, eng::Subscription>> m_dayClicks;
};

// The chest screen ("DailyChallengeRewardLayout"): the chest handed over by
// the calendar flies in, opens to show its prizes, and the claim pays them
// and records the chest claimed.
class DailyChallengeRewardLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(DailyChallengeRewardLayout)
    static constexpr std::string_view kLayoutName = "DailyChallengeRewardLayout";
    static constexpr int kChests = 3;
    static constexpr int kRows = 7;

    DailyChallengeRewardLayout() : BaseLayout("Game.Data.DailyChallengeRewardLayout") {}
    static DailyChallengeRewardLayout& Create(eng::SceneObject& container);

    // The chest to open, set before the screen opens.
    void SetRewardData(DailyChallengeChest chest, bool currentMonth, int index,
                       eng::RectTransform* chestTransform);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Update() override;

    void OpenClicked();
    void ClaimClicked();

    const std::vector<Offers::RewardData>& finalRewards() const { return m_finalRewards; }
    // Each row's kind, in row order.
    static Offers::OfferRewardType RowKind(int row) { return static_cast<Offers::OfferRewardType>(row); }

    eng::Handle<eng::Text> monthText;
    std::array<eng::Handle<eng::Image>, kChests> chestPictures;
    eng::Handle<eng::CanvasGroup> windowContent;
    eng::Handle<eng::Button> openButton;
    eng::Handle<eng::Button> claimButton;
    eng::Handle<eng::SceneObject> rewardRoot;
    std::array<eng::Handle<eng::SceneObject>, kRows> rewardRows;
    std::array<eng::Handle<eng::Text>, kRows> rewardTexts;

private:
    DailyChallengeData* Record() const;
    void SetupRewards();

    DailyChallengeChest m_chest;
    bool m_currentMonth = true;
    int m_rewardIndex = 0;
    bool m_claimed = false;
    float m_openTime = -1.0f;
    std::vector<Offers::RewardData> m_finalRewards;
    std::vector<eng::Subscription> m_clicks;
};

// The HUD's calendar button on a normal level: a dot while today's day is
// not won or a chest waits; a press counts the calendar's openings.
// Opens the calendar at once after a won challenge day.
class DailyChallengeWidget : public eng::Component {
public:
    ENG_COMPONENT(DailyChallengeWidget)
    // The widget on the HUD button (made on first use).
    static DailyChallengeWidget& Attach(eng::SceneObject& buttonObject);
    // Whether the button shows on this level; opens the calendar when a day was just won.
    bool Init();
    void UpdateState();
    void Hide();
    void OnDestroy() override;
    bool NotificationShown() const;

    eng::Handle<eng::Image> floatingButtonNotification;

private:
    void CalendarButtonClicked();
    void Unsubscribe();
    eng::Subscription m_layouts;
    eng::Subscription m_input;
    eng::Handle<eng::Button> m_button;
    eng::Subscription m_click;
};

// The panel that takes the level-complete screen's place after a won
// challenge day: the day's date, and the next button that records the day
// and goes on to the next level.
class DailyChallengeWinLayout : public eng::Component {
public:
    ENG_COMPONENT(DailyChallengeWinLayout)
    static constexpr std::string_view kName = "DailyChallengeWinLayout";
    static constexpr std::string_view kNextInterstitial = "ad_interstitial_next_after_complete";
    static DailyChallengeWinLayout& Ensure(eng::SceneObject& container);
    void Show();
    void Close();
    void Update() override;
    void OnDestroy() override;

    eng::Handle<eng::Text> levelText;
    eng::Handle<eng::Button> nextButton;
    eng::Handle<eng::CanvasGroup> fade;

private:
    bool m_closed = false;
    float m_appear = -1.0f;
    eng::Subscription m_click;
};

// Wires the screens above into the gameplay scene, the HUD and the level end.
void RegisterDailyChallengeScreens();

}  // namespace Game::Data
