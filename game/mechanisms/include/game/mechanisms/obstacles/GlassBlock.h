#pragma once

#include "game/mechanisms/TutorialInfoProvider.h"

#include "eng/anim/Animator.h"
#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game::Mechanisms {

// A pane that cracks with each tap (animator int "State" = taps) and breaks
// at ClicksToBreak: the trigger "Break" fires and the first 2D collider of
// the block stops holding balls. Once broken, later taps only count as
// player input: they break nothing more (not the frame's colliders).
// Without a breaking animator the block draws its own cracks: thin lines
// that run out from the middle of the pane's look, more and longer with
// each tap, the whole pane crazed on the tap before the one that breaks it.
class GlassBlock : public eng::Component,
                   public Game::MainMenu::TutorialLayout::TutorialInfoProvider,
                   public eng::PointerDownHandler {
public:
    ENG_COMPONENT(GlassBlock)
    static void Describe(eng::TypeBuilder<GlassBlock>& t);

    GlassBlock() = default;
    // A copy draws cracks of its own: the original's lines are not its.
    GlassBlock(const GlassBlock& other)
        : eng::Component(other),
          Game::MainMenu::TutorialLayout::TutorialInfoProvider(other),
          eng::PointerDownHandler(other),
          BreakingAnimator(other.BreakingAnimator),
          ClicksToBreak(other.ClicksToBreak),
          step(other.step),
          _tutorialStateSwitchListener(other._tutorialStateSwitchListener)
    {
    }

    eng::Handle<eng::Animator> BreakingAnimator;
    std::int32_t ClicksToBreak = 6;

    std::int32_t Step() const { return step; }
    // The crack lines drawn now (none before the first tap and after the break).
    int VisibleCracks() const;
    // How many lines the cracks have at most.
    static constexpr int kCrackLines = 7;
    void Press();

    bool GetState() const override { return step >= ClicksToBreak; }
    void RegisterStateSwitchListener(std::function<void()> listener) override
    {
        _tutorialStateSwitchListener.push_back(std::move(listener));
    }
    void OnPointerDown(const eng::PointerEventData& data) override;

private:
    void ShowCracks();
    void HideCracks();

    std::int32_t step = 0;
    // The crack lines, made at the first tap beside the pane's look.
    std::vector<eng::Handle<eng::SceneObject>> m_cracks;
    std::vector<std::function<void()>> _tutorialStateSwitchListener;
};

}  // namespace Game::Mechanisms
