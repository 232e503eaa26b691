#pragma once

#include "eng/core/Object.h"
#include "eng/render/Gradient.h"
#include "eng/scene/Component.h"
#include "eng/tween/Tween.h"
#include "eng/ui/Graphic.h"

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Image;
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

// A full-size vertical gradient behind a screen: time 0 at the top, 1 at the
// bottom, one band between each pair of neighbouring key times.
class GradientBackground : public eng::Graphic {
public:
    ENG_COMPONENT(GradientBackground)
    // The opening sweep of the level-complete screen at x (0..1): colour key
    // 1 moves down with x, alpha key 0 follows half a screen behind and turns
    // opaque from x 0.2 to 0.4, alpha key 1 rides with x and turns opaque
    // from x 0.7 on. At 0 all is clear, at 1 all is opaque.
    static void SweepKeys(float x, std::vector<eng::GradientColorKey>& colours,
                          std::vector<eng::GradientAlphaKey>& alphas);
    // Both alpha keys clear (the screen's starting state).
    void SetTransparent();
    void SetSweep(float x);
    void PopulateMesh(eng::UiMesh& mesh) override;

    eng::Gradient gradient;
};

// Sparks that burst out of the element's centre and fade (a star filling,
// the flower growing, the bar's progress). Its pieces are its children.
class UiBurst : public eng::Component {
public:
    ENG_COMPONENT(UiBurst)
    static constexpr float kSeconds = 0.5f;
    // Adds `count` small round pieces of the colour, switched off.
    static UiBurst& Create(eng::SceneObject& parent, std::string name, int count, const eng::Color& colour,
                           float radius);
    // Throws every piece out once (restarting a running burst).
    void Play();
    // Ends the burst: the pieces vanish.
    void Stop();
    bool isPlaying() const { return m_playing; }

    std::vector<eng::Handle<eng::Image>> pieces;
    float radius = 120.0f;

private:
    bool m_playing = false;
};

// The coin counter of the level-complete screen: the player's coins, rolled
// up as flown coins land.
class CoinCounter : public eng::Component {
public:
    ENG_COMPONENT(CoinCounter)
    // Shows the player's balance.
    void Init();
    // Rolls the shown amount up to `amount` over `seconds`.
    void RollTo(double amount, float seconds);
    double shown() const { return m_shown; }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Text> amountText;
    // Where the flown coins land.
    eng::Handle<eng::RectTransform> icon;

private:
    void Show(double amount);
    double m_shown = 0.0;
};

// Coins flying from a point of the screen into the coin counter, one after
// another; the counter rolls up to the balance as they land.
class CoinFlyAnimator : public eng::Component {
public:
    ENG_COMPONENT(CoinFlyAnimator)
    // Starts the flight of `count` coins from the origin's centre: coin i
    // leaves after i * between seconds, scatters for up to `spread` seconds
    // and flies for `flight` seconds. Returns how long the whole fly-in lasts.
    float AnimateCurrencyFly(const eng::RectTransform& origin, int count, float spread, float flight,
                             float between);
    // How long a fly-in of these numbers lasts.
    static float Duration(int count, float spread, float flight, float between)
    {
        return count <= 0 ? 0.0f : spread + flight + between * static_cast<float>(count - 1);
    }
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<CoinCounter> counter;
    // Coins made the first time they are needed and reused.
    std::vector<eng::Handle<eng::Image>> coins;
};

// The stars' flight onto their places: a Catmull-Rom curve through the
// start, a middle point and the target (the ends' neighbours mirrored).
namespace StarPath {
// The start 125 units left of and below the target.
glm::vec2 Start(glm::vec2 target);
// 60 % of the way across and 30 % of the way up.
glm::vec2 Middle(glm::vec2 start, glm::vec2 target);
// The point at t (0..1) along the curve.
glm::vec2 At(glm::vec2 start, glm::vec2 middle, glm::vec2 target, float t);
}  // namespace StarPath

}  // namespace Game::MainMenu
