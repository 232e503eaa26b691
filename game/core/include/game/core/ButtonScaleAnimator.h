#pragma once

#include "game/core/TweenerEasingData.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/scene/Component.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/Tween.h"

#include <glm/vec3.hpp>

namespace eng {
class Animator;
class SceneObject;
}  // namespace eng

namespace Core::UI {

// Press feedback for a button: pressing shrinks the target, releasing grows
// it back; a new press or release first completes the running one. An
// animator on the target has its playback held while pressed (so it does not
// fight the scale) and started again when the release animation ends; its
// on/off switch stays its owner's. Also the heartbeat
// pulse of buttons that call for attention. Durations in seconds of game time.
class ButtonScaleAnimator : public eng::Component,
                            public eng::PointerDownHandler,
                            public eng::PointerUpHandler {
public:
    ENG_COMPONENT(ButtonScaleAnimator)

    ButtonScaleAnimator() = default;
    ButtonScaleAnimator(const ButtonScaleAnimator& other);

    void OnPointerDown(const eng::PointerEventData& data) override;
    void OnPointerUp(const eng::PointerEventData& data) override;

    // On this component's own object (not the target): 0.95 over 0.3 s, then
    // 1.14, 1.04, 1.07 and 1 at 0.15 s each, forever, after a 1 s delay.
    // A running heartbeat is replaced.
    void PlayHeartbeatAnimation();
    // Kills the heartbeat; the scale stays where it was.
    void StopAnimations();

    // `target` when set, else this component's own object.
    eng::SceneObject& Target() const;

    const eng::Tween& pressAnimation() const { return m_tweenerCore; }
    const eng::Sequence& heartbeat() const { return m_heartbeast; }

    float pressDuration = 0.08f;
    float releaseDuration = 0.15f;
    glm::vec3 pressedScale{0.9f, 0.9f, 0.9f};
    glm::vec3 initialScale{1.0f, 1.0f, 1.0f};
    TweenerEasingData pressEase;
    TweenerEasingData releaseEase;
    eng::Handle<eng::SceneObject> target;

private:
    void CompleteRunning();

    eng::Tween m_tweenerCore;
    eng::Sequence m_heartbeast;
    eng::Handle<eng::Animator> m_animator;
    bool m_animatorLookedUp = false;
};

}  // namespace Core::UI
