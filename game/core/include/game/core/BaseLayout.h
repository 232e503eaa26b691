#pragma once

#include "game/core/BaseController.h"

#include "eng/core/Object.h"
#include "eng/tween/Tween.h"

#include <functional>
#include <string>

namespace eng {
class CanvasGroup;
class TweenManager;
}  // namespace eng

namespace Core::Menu {

// A screen: shown and hidden by fading the canvas group of its scene object.
// Concrete screens add ENG_COMPONENT(Type) and may override LayoutInit and
// the two transitions. Show: alpha 0 to 1 over 0.5 s. Hide: alpha to 0 over
// max(0.1 s, current alpha x 0.5 s), then the object is switched off. The
// fades run in game time on the main tween manager and die with the layout.
// Main thread only.
class BaseLayout : public BaseControllers::BaseController {
public:
    static constexpr float kShowSeconds = 0.5f;
    static constexpr float kMinimumHideSeconds = 0.1f;

    using BaseController::BaseController;
    ~BaseLayout() override;

    // Called once by the controller that registers the layout: takes the
    // object's active state as IsLayoutActive and its canvas group (adding
    // one), adds a SafeAreaController when addSafeArea is set, and logs
    // "Layout init: <class>" on "[Initialization]".
    virtual void LayoutInit();
    // The show animation.
    virtual void OnTransitionIn();
    // The hide animation; calls request(true), when given, at its end.
    virtual void OnTransitionOut(std::function<void(bool)> request);

    // Shows or hides the layout. A running fade is completed first. Asking
    // for the state the layout is in does nothing more, and response is then
    // never called; otherwise a hide calls response(true) at its end and a
    // show never calls it.
    void SetActiveStateSync(std::function<void(bool)> response, bool state);

    // Shown or being shown.
    bool IsLayoutActive() const { return m_isLayoutActive; }
    eng::CanvasGroup* layoutGroup() const;
    // The running show or hide fade (inactive when none runs).
    const eng::Tween& tween() const { return m_tween; }

    // An authoring setting.
    bool addSafeArea = false;

protected:
    BaseLayout(const BaseLayout& other);

    eng::Handle<eng::CanvasGroup> m_layoutGroup;
    eng::Tween m_tween;

private:
    eng::Tween FadeGroup(float to, float seconds);

    bool m_isLayoutActive = false;
};

}  // namespace Core::Menu
