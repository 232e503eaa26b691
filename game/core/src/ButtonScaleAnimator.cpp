/*
 * Scales a target object on pointer press and release, and can loop a separate heartbeat on the
 * component's own transform. Press and release share m_tweenerCore, and each finishes the running
 * tween before starting its own. A press stops the target's animator, and the end of the release
 * starts it again.
 */
#include "game/core/ButtonScaleAnimator.h"

#include "eng/anim/Animator.h"
#include "eng/app/TransformTweens.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"

namespace Core::UI {

namespace {

constexpr float kHeartbeatDelay = 1.0f;

}  // namespace

// Only the settings are copied; the copy starts with no tweens and looks up its animator on its
// own first press.
ButtonScaleAnimator::ButtonScaleAnimator(const ButtonScaleAnimator& other)
    : Component(other),
      pressDuration(other.pressDuration),
      releaseDuration(other.releaseDuration),
      pressedScale(other.pressedScale),
      initialScale(other.initialScale),
      pressEase(other.pressEase),
      releaseEase(other.releaseEase),
      target(other.target)
{
}

eng::SceneObject& ButtonScaleAnimator::Target() const
{
    // With no target object, the component scales the object it sits on.
    eng::SceneObject* object = target.Get();
    return object != nullptr ? *object : gameObject();
}

void ButtonScaleAnimator::CompleteRunning()
{
    if (m_tweenerCore.IsActive()) {
        eng::Tween running = m_tweenerCore;
        running.Complete();
    }
}

void ButtonScaleAnimator::OnPointerDown(const eng::PointerEventData& /*data*/)
{
    // The lookup is made once, even if it finds nothing, so an animator added after the first
    // press is not picked up.
    if (!m_animatorLookedUp) {
        m_animatorLookedUp = true;
        m_animator = Target().GetComponent<eng::Animator>();
    }
    // Completed before the animator's playback stops: a release's end starts it again.
    CompleteRunning();
    if (eng::Animator* animator = m_animator.Get()) {
        animator->StopPlayback();
    }
    m_tweenerCore =
        pressEase.DoEase(eng::DoScale(Target().transform(), pressedScale, pressDuration)).SetLink(Id());
}

void ButtonScaleAnimator::OnPointerUp(const eng::PointerEventData& /*data*/)
{
    CompleteRunning();
    // The callback captures the handle and not this, and it skips an animator that no longer
    // exists.
    eng::Handle<eng::Animator> animator = m_animator;
    m_tweenerCore = releaseEase.DoEase(eng::DoScale(Target().transform(), initialScale, releaseDuration))
                        .SetLink(Id())
                        .OnComplete([animator] {
                            if (animator) {
                                animator->StartPlayback();
                            }
                        });
}

void ButtonScaleAnimator::PlayHeartbeatAnimation()
{
    // An earlier loop is ended first, or two sequences would scale the same transform.
    m_heartbeast.Kill();
    eng::Transform& own = transform();
    eng::Sequence sequence = eng::TweenManager::Main().CreateSequence();
    // One beat lasts 0.3 + 4 * 0.15 = 0.9 seconds and ends at scale 1.0, so the next one starts
    // from normal size.
    sequence.Append(eng::DoScale(own, 0.95f, 0.3f));
    for (float scale : {1.14f, 1.04f, 1.07f, 1.0f}) {
        sequence.Append(eng::DoScale(own, scale, 0.15f));
    }
    sequence.SetLoops(-1).SetDelay(kHeartbeatDelay).SetLink(Id());
    m_heartbeast = sequence;
}

void ButtonScaleAnimator::StopAnimations()
{
    // Only the heartbeat is stopped; a press or release tween keeps running.
    m_heartbeast.Kill();
}

}  // namespace Core::UI
