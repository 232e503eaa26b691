/*
 * Builds a notice for the upper part of the screen and drives it with an animator. Create sets up
 * the hierarchy and gives the controller its animator. After that, ShowNotEnoughInfo only fires a
 * trigger, and ResetAnimation enters the show state directly.
 */
#include "game/menus/NotEnoughInfoController.h"

#include "game/menus/ScreenBuilder.h"

#include "game/level/LevelLook.h"

#include "eng/anim/Animator.h"
#include "eng/anim/AnimatorController.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

namespace Game::MainMenu {

void NotEnoughInfoController::Describe(eng::TypeBuilder<NotEnoughInfoController>& t)
{
    t.Ref("notEnoughInfoAnimator", &NotEnoughInfoController::notEnoughInfoAnimator);
}

NotEnoughInfoController& NotEnoughInfoController::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = eng::CreateUiObject(container.world(), "NotEnoughInfo", &container.transform());
    eng::RectTransform::Ensure(root).StretchToParent();
    // A pill in the upper part of the screen, above the level-end window.
    eng::Image& pill = ScreenBuilder::Block(root, "Notice", {760.0f, 150.0f}, Look::kPanel);
    pill.color.a = 1.0f;
    pill.raycastTarget = false;
    auto& pillRect = eng::RectTransform::Ensure(pill.gameObject());
    // Equal anchors make a point, so the pill keeps its 760 by 150 size at any screen size. In a
    // parent 1000 high the point lies at 830.
    pillRect.anchorMin = pillRect.anchorMax = {0.5f, 0.83f};
    pillRect.anchoredPosition = {0.0f, 0.0f};
    eng::Text& text = ScreenBuilder::Label(pill.gameObject(), "Text", "gameplay_label_not_enough_balls",
                                           Look::kTitleSize - 16, true);
    eng::RectTransform::Ensure(text.gameObject()).StretchToParent();
    text.raycastTarget = false;
    // Only the pill is switched off. The root stays active because it carries the animator that
    // receives the trigger.
    pill.gameObject().SetActive(false);

    auto& animator = root.AddComponent<eng::Animator>();
    animator.controllerKey = std::string(kAnimatorKey);
    const eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    // Until the catalogue is ready the animator has just its key and no controller, a state
    // ResetAnimation has to tolerate.
    if (catalogue.IsReady()) {
        animator.SetController(Map::LevelLook::ControllerFor(kAnimatorKey, catalogue));
    }
    auto& controller = root.AddComponent<NotEnoughInfoController>();
    controller.notEnoughInfoAnimator = &animator;
    return controller;
}

void NotEnoughInfoController::ShowNotEnoughInfo()
{
    if (eng::Animator* animator = notEnoughInfoAnimator.Get()) {
        animator->SetTrigger(kShowTrigger);
    }
}

void NotEnoughInfoController::ResetAnimation()
{
    eng::Animator* animator = notEnoughInfoAnimator.Get();
    // A negative index means the controller has no such state, so nothing is played.
    if (animator == nullptr || animator->controller() == nullptr ||
        animator->controller()->FindState(kShowState) < 0) {
        return;
    }
    animator->Play(kShowState, 1.0f);
}

}  // namespace Game::MainMenu
