#include "game/mechanisms/obstacles/GlassBlock.h"

#include "game/core/GameplayEvents.h"

#include "eng/physics/Collider2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Game::Mechanisms {

void GlassBlock::Describe(eng::TypeBuilder<GlassBlock>& t)
{
    t.Ref("BreakingAnimator", &GlassBlock::BreakingAnimator);
    t.Field("ClicksToBreak", &GlassBlock::ClicksToBreak, 6).Range(1, 1000);
}

void GlassBlock::OnPointerDown(const eng::PointerEventData&)
{
    Press();
}

void GlassBlock::Press()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    if (step >= ClicksToBreak) {
        return;  // broken already: nothing more to break
    }
    ++step;
    eng::Animator* animator = BreakingAnimator.Get();
    if (animator != nullptr) {
        animator->SetInteger("State", step);
    }
    if (step < ClicksToBreak) {
        return;
    }
    if (animator != nullptr) {
        animator->SetTrigger("Break");
    }
    if (auto* pane = gameObject().GetComponentInChildren<eng::Collider2D>(true)) {
        if (animator == nullptr) {
            // No breaking animation to show it: the pane's own look goes with it.
            for (eng::MeshRenderer* look : pane->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
                look->SetEnabled(false);
            }
        }
        gameObject().world().DestroyImmediate(pane);
    }
    for (const auto& listener : _tutorialStateSwitchListener) {
        if (listener) {
            listener();
        }
    }
}

}  // namespace Game::Mechanisms
