#pragma once

#include "game/core/BaseController.h"

#include "eng/core/Object.h"

#include <cstdint>
#include <string_view>

namespace eng {
class Animator;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace eng

namespace Game::MainMenu {

// The level screen's short notice that the balls ran out: its animator
// pops the notice in and out (the "Show" trigger) or puts it at the end of
// that animation at once. The scene binds the two calls to its events.
class NotEnoughInfoController : public BaseControllers::BaseController {
public:
    ENG_COMPONENT(NotEnoughInfoController)
    static void Describe(eng::TypeBuilder<NotEnoughInfoController>& t);
    static constexpr std::string_view kShowTrigger = "Show";
    static constexpr std::string_view kShowState = "ShowNotEnoughInfo";
    // The catalogue key of the notice's animator controller.
    static constexpr std::string_view kAnimatorKey = "NotEnoughInfoAnimator";

    NotEnoughInfoController() : BaseController("Game.MainMenu.NotEnoughInfoController") {}
    NotEnoughInfoController(const NotEnoughInfoController&) = default;

    // The notice of the gameplay scene under the menu container, drawn over
    // the screens: a root that stays on, with the animator, and its
    // "Notice" pill, off until shown. Its controller comes from the catalogue.
    static NotEnoughInfoController& Create(eng::SceneObject& container);

    // Sets the animator's "Show" trigger.
    void ShowNotEnoughInfo();
    // Plays the show state at its end; nothing when the animator has no such state.
    void ResetAnimation();

    eng::Handle<eng::Animator> notEnoughInfoAnimator;
};

}  // namespace Game::MainMenu
