#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/tween/Tween.h"

#include <array>
#include <functional>
#include <string>

namespace eng {
class RectTransform;
class ReferenceMap;
class Text;
}  // namespace eng

namespace Game::MainMenu {

class RewardedVideoButton;

// The swinging multiplier bar: a marker slides across five cells in real
// time (sin over Period seconds, amplitude = the marker's x when it first
// becomes active); the cell under it gives x5 in the centre, x3 beside it,
// x2 at the ends. Frozen for good once stopped.
class LevelCompletedRoulette : public eng::Component {
public:
    ENG_COMPONENT(LevelCompletedRoulette)

    // The rules on the marker's x (strictly below half a cell: the centre).
    static float MultiplierAt(float x, float oneStopWidth);
    static int CellAt(float x, float oneStopWidth);

    void Appear();
    void StopRoulette() { stopped = true; }
    float CurrentMultiplier() const;
    int currentCell() const;
    bool isStopped() const { return stopped; }

    void Start() override;
    void Update() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    float Period = 3.0f;
    float OneStopWidth = 100.0f;
    eng::Handle<eng::RectTransform> Slider;
    eng::Handle<eng::Text> CurrentMultiplierText;
    eng::Handle<eng::Text> CurrentMoneyText;
    std::array<eng::Handle<eng::Text>, 5> CellTexts;
    int CurrentUnmultipliedReward = 0;
    float maxSliderPos = 0.0f;
    bool stopped = false;

private:
    float MarkerX() const;
    bool m_started = false;
};

// The coin label with a plus sign ("+30", "+1.5K"); counts up to a new amount.
class LevelCompleteSoftRewardGroup : public eng::Component {
public:
    ENG_COMPONENT(LevelCompleteSoftRewardGroup)
    void SetText(double amount);
    void RefreshText();
    void SetTextWithAnimation(double targetAmount, float duration);
    void SetActive(bool value);
    double amount() const { return _amount; }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> labelAmount;
    double _amount = 0.0;
};

// The next-plant bar of the level-complete screen: the percentage (and, in
// the old flow, a fill whose full width is taken from the layout once).
class LevelCompletePlantProgress : public eng::Component {
public:
    ENG_COMPONENT(LevelCompletePlantProgress)
    static constexpr float kFillSeconds = 1.0f;

    void InitForNormalLevels();
    void SetProgress(float progress);
    // Fills linearly to nextProgress over one second.
    eng::Tween AnimateProgress();
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> PercentsText;
    // Optional: the fill whose width shows the progress.
    eng::Handle<eng::RectTransform> BarFill;
    float barFillWidth = 0.0f;
    float currentProgress = 0.0f;
    float nextProgress = 0.0f;
};

// The fixed rewarded multiply button: the factor and the rewarded button.
class LevelCompleteMultiplyRewardButton : public eng::Component {
public:
    ENG_COMPONENT(LevelCompleteMultiplyRewardButton)
    void Setup(int multiplier, std::function<void()> onClickAction, std::string rewardedId);
    void ShowRewarded(std::function<void()> onComplete);
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<RewardedVideoButton> button;
    eng::Handle<eng::Text> multiplierText;
};

}  // namespace Game::MainMenu
