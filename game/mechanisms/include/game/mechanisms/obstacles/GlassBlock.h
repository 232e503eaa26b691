#pragma once

#include "game/mechanisms/TutorialInfoProvider.h"

#include "eng/anim/Animator.h"
#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game::Mechanisms {

// A pane that cracks with each tap (animator int "State" = taps) and breaks
// at ClicksToBreak: the trigger "Break" fires and the first 2D collider of
// the block stops holding balls. Once broken, later taps only count as
// player input: they break nothing more (not the frame's colliders).
class GlassBlock : public eng::Component,
                   public Game::MainMenu::TutorialLayout::TutorialInfoProvider,
                   public eng::PointerDownHandler {
public:
    ENG_COMPONENT(GlassBlock)
    static void Describe(eng::TypeBuilder<GlassBlock>& t);

    eng::Handle<eng::Animator> BreakingAnimator;
    std::int32_t ClicksToBreak = 6;

    std::int32_t Step() const { return step; }
    void Press();

    bool GetState() const override { return step >= ClicksToBreak; }
    void RegisterStateSwitchListener(std::function<void()> listener) override
    {
        _tutorialStateSwitchListener.push_back(std::move(listener));
    }
    void OnPointerDown(const eng::PointerEventData& data) override;

private:
    std::int32_t step = 0;
    std::vector<std::function<void()>> _tutorialStateSwitchListener;
};

}  // namespace Game::Mechanisms
