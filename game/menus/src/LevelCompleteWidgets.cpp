#include "game/menus/LevelCompleteWidgets.h"

#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFlowHooks.h"

#include "game/core/RewardedVideoButton.h"

#include "eng/core/Time.h"
#include "eng/scene/World.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace Game::MainMenu {

namespace {

std::string PlainNumber(double value)
{
    return std::to_string(LevelEndRules::RoundHalfEven(value));
}

}  // namespace

float LevelCompletedRoulette::MultiplierAt(float x, float oneStopWidth)
{
    const float a = std::abs(x);
    if (a < 0.5f * oneStopWidth) {
        return 5.0f;
    }
    return a < 1.5f * oneStopWidth ? 3.0f : 2.0f;
}

int LevelCompletedRoulette::CellAt(float x, float oneStopWidth)
{
    const float a = std::abs(x);
    const int magnitude = a < 0.5f * oneStopWidth ? 0 : (a < 1.5f * oneStopWidth ? 1 : 2);
    return x < 0.0f ? -magnitude : magnitude;
}

float LevelCompletedRoulette::MarkerX() const
{
    const eng::RectTransform* slider = Slider.Get();
    return slider != nullptr ? slider->anchoredPosition.x : 0.0f;
}

float LevelCompletedRoulette::CurrentMultiplier() const
{
    return MultiplierAt(MarkerX(), OneStopWidth);
}

int LevelCompletedRoulette::currentCell() const
{
    return CellAt(MarkerX(), OneStopWidth);
}

void LevelCompletedRoulette::Appear()
{
    gameObject().SetActive(true);
    auto& rect = eng::RectTransform::Ensure(gameObject());
    const glm::vec3 to = rect.transform().localScale();
    rect.transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    eng::Handle<eng::RectTransform> self = &rect;
    eng::TweenManager::Main()
        .To([self] { return self ? self->transform().localScale().x : 1.0f; },
            [self, to](float s) {
                if (self) {
                    self->transform().SetLocalScale({to.x * s, to.y * s, to.z});
                }
            },
            1.0f, 0.4f)
        .SetLink(gameObject().Id());
}

void LevelCompletedRoulette::Start()
{
    if (!m_started) {
        m_started = true;
        maxSliderPos = MarkerX();
    }
}

void LevelCompletedRoulette::Update()
{
    if (stopped) {
        return;
    }
    if (eng::RectTransform* slider = Slider.Get()) {
        const double t = eng::Time::realtimeSinceStartup;
        const double phase = 2.0 * std::numbers::pi * t / std::max(0.01f, Period);
        slider->anchoredPosition.x = static_cast<float>(std::sin(phase)) * maxSliderPos;
    }
    const int centre = currentCell() + 2;
    const float step = 5.0f * static_cast<float>(eng::Time::unscaledDeltaTime);
    for (int i = 0; i < static_cast<int>(CellTexts.size()); ++i) {
        if (eng::Text* cell = CellTexts[static_cast<std::size_t>(i)].Get()) {
            const float target = i == centre ? 1.0f : 0.77f;
            const float s = cell->transform().localScale().x;
            const float next = s < target ? std::min(target, s + step) : std::max(target, s - step);
            cell->transform().SetLocalScale({next, next, 1.0f});
        }
    }
    const float multiplier = CurrentMultiplier();
    if (eng::Text* text = CurrentMultiplierText.Get()) {
        text->text = "X" + PlainNumber(multiplier);
    }
    if (eng::Text* text = CurrentMoneyText.Get()) {
        text->text = PlainNumber(multiplier * static_cast<float>(CurrentUnmultipliedReward));
    }
}

void LevelCompletedRoulette::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(Slider);
    map.Remap(CurrentMultiplierText);
    map.Remap(CurrentMoneyText);
    for (auto& cell : CellTexts) {
        map.Remap(cell);
    }
}

void LevelCompleteSoftRewardGroup::SetText(double amount)
{
    _amount = amount;
    RefreshText();
}

void LevelCompleteSoftRewardGroup::RefreshText()
{
    if (eng::Text* label = labelAmount.Get()) {
        label->text = LevelEndRules::PlusAmountText(_amount);
    }
}

void LevelCompleteSoftRewardGroup::SetTextWithAnimation(double targetAmount, float duration)
{
    eng::Handle<LevelCompleteSoftRewardGroup> self = this;
    eng::TweenManager::Main()
        .To([self] { return self ? static_cast<float>(self->_amount) : 0.0f; },
            [self](float value) {
                if (self) {
                    self->_amount = value;
                    self->RefreshText();
                }
            },
            static_cast<float>(targetAmount), duration)
        .SetEase(eng::Ease::OutCubic)
        .SetLink(gameObject().Id());
    // Three pulses while it counts.
    eng::Handle<eng::SceneObject> object = &gameObject();
    const float pulse = duration / 6.0f;
    eng::TweenManager::Main()
        .To(
            [object] { return object ? object->transform().localScale().x : 1.0f; },
            [object](float s) {
                if (object) {
                    object->transform().SetLocalScale({s, s, 1.0f});
                }
            },
            1.1f, pulse)
        .SetEase(eng::Ease::OutCubic)
        .SetLoops(6, eng::LoopType::Yoyo)
        .SetLink(gameObject().Id());
}

void LevelCompleteSoftRewardGroup::SetActive(bool value)
{
    gameObject().SetActive(value);
}

void LevelCompleteSoftRewardGroup::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(labelAmount);
}

void LevelCompletePlantProgress::InitForNormalLevels()
{
    SetProgress(LevelFlow::PlantProgressBefore());
    nextProgress = LevelFlow::PlantProgressAfter();
}

void LevelCompletePlantProgress::SetProgress(float progress)
{
    currentProgress = std::clamp(progress, 0.0f, 1.0f);
    if (eng::RectTransform* fill = BarFill.Get()) {
        if (barFillWidth == 0.0f) {
            barFillWidth = fill->sizeDelta.x;
        }
        fill->sizeDelta.x = currentProgress * barFillWidth;
    }
    if (eng::Text* text = PercentsText.Get()) {
        text->text = LevelEndRules::PercentText(currentProgress);
    }
}

eng::Tween LevelCompletePlantProgress::AnimateProgress()
{
    eng::Handle<LevelCompletePlantProgress> self = this;
    const float start = currentProgress;
    const float target = nextProgress;
    SetProgress(start);
    return eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [self, start, target](float t) {
                if (self) {
                    self->SetProgress(start + (target - start) * t);
                }
            },
            1.0f, kFillSeconds)
        .SetEase(eng::Ease::Linear)
        .SetLink(gameObject().Id());
}

void LevelCompletePlantProgress::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(PercentsText);
    map.Remap(BarFill);
}

void LevelCompleteMultiplyRewardButton::Setup(int multiplier, std::function<void()> onClickAction,
                                              std::string rewardedId)
{
    if (eng::Text* text = multiplierText.Get()) {
        text->text = "X" + std::to_string(multiplier);
    }
    if (RewardedVideoButton* rewarded = button.Get()) {
        rewarded->SetRewardedListener(std::move(rewardedId), std::move(onClickAction));
    }
}

void LevelCompleteMultiplyRewardButton::ShowRewarded(std::function<void()> onComplete)
{
    if (RewardedVideoButton* rewarded = button.Get()) {
        rewarded->ShowRewarded(std::move(onComplete));
    }
}

void LevelCompleteMultiplyRewardButton::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(button);
    map.Remap(multiplierText);
}

}  // namespace Game::MainMenu
