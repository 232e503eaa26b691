/*
 * Shows and hides a full overlay by tweening the alpha of a canvas group. Awake keeps a single
 * live overlay, finds or adds its group and leaves the object inactive. Both fade directions end
 * up in Fade, which sets the starting alpha, activates the object and, when the tween completes,
 * runs the callback and then sends the matching event.
 */
#include "game/core/ScreenFadeLayout.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"

#include <utility>

namespace Game::MainMenu {

ScreenFadeLayout::ScreenFadeLayout(const ScreenFadeLayout& other)
    : Component(other), fade(other.fade), fadeInTime(other.fadeInTime), fadeOutTime(other.fadeOutTime)
{
    // A copy starts with no listeners of its own.
}

void ScreenFadeLayout::Awake()
{
    ScreenFadeLayout* current = Instance();
    if (current != nullptr && current != this) {
        // A second overlay removes its own object and returns before touching s_instance, so the
        // first one stays in charge.
        gameObject().world().Destroy(&gameObject());
        return;
    }
    s_instance = this;
    if (!fade) {
        eng::CanvasGroup* group = gameObject().GetComponent<eng::CanvasGroup>();
        fade = group != nullptr ? group : &gameObject().AddComponent<eng::CanvasGroup>();
    }
    gameObject().world().DontDestroyOnLoad(gameObject());
    gameObject().SetActive(false);
}

void ScreenFadeLayout::FadeIn(float duration)
{
    FadeIn(nullptr, duration);
}

void ScreenFadeLayout::FadeIn(std::function<void()> callback, float duration)
{
    // A negative duration selects the configured time: -1 becomes fadeInTime, while 0 is kept as a
    // real duration.
    Fade(0.0f, 1.0f, duration < 0.0f ? fadeInTime : duration, false, std::move(callback));
}

void ScreenFadeLayout::FadeOut(float duration)
{
    FadeOut(nullptr, duration);
}

void ScreenFadeLayout::FadeOut(std::function<void()> callback, float duration)
{
    Fade(1.0f, 0.0f, duration < 0.0f ? fadeOutTime : duration, true, std::move(callback));
}

void ScreenFadeLayout::Fade(float from, float to, float duration, bool deactivateAtEnd,
                            std::function<void()> callback)
{
    eng::CanvasGroup* group = fade.Get();
    if (group == nullptr) {
        // Nothing to fade: the request still completes, so a scene change
        // waiting on it goes on.
        if (deactivateAtEnd) {
            gameObject().SetActive(false);
        }
        if (callback) {
            callback();
        }
        (deactivateAtEnd ? OnFadeOutComplete : OnFadeInComplete).Send();
        return;
    }
    eng::TweenManager& tweens = eng::TweenManager::Main();
    // Ends earlier tweens on this group, so two fades don't write its alpha at once.
    tweens.KillByLink(group->Id());
    group->alpha = from;
    gameObject().SetActive(true);
    // The tween lambdas hold handles, since the group or the overlay may be destroyed while the
    // fade runs.
    eng::Handle<eng::CanvasGroup> handle = group;
    tweens
        .To([handle] { return handle ? handle->alpha : 0.0f; },
            [handle](float alpha) {
                if (handle) {
                    handle->alpha = alpha;
                }
            },
            to, duration)
        .SetLink(group->Id())
        .OnComplete(
            [self = eng::Handle<ScreenFadeLayout>(this), deactivateAtEnd, callback = std::move(callback)] {
                ScreenFadeLayout* overlay = self.Get();
                if (overlay == nullptr) {
                    return;
                }
                if (deactivateAtEnd) {
                    // Deactivated before the callback, so a callback that starts a new fade can
                    // switch the object on again and keep it on.
                    overlay->gameObject().SetActive(false);
                }
                if (callback) {
                    callback();
                }
                // The callback may have destroyed the overlay (its memory lives to the frame's end).
                if (self) {
                    (deactivateAtEnd ? overlay->OnFadeOutComplete : overlay->OnFadeInComplete).Send();
                }
            });
}

}  // namespace Game::MainMenu
