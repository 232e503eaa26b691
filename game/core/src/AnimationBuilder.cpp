/*
 * Builds show and hide tweens for menu elements, all lasting kSeconds on the main tween manager.
 * Each call sets the start state at once, except that a scale hide and both slide hides begin from
 * the current value, and then returns the tween that leads to the end state. The slide and fade
 * helpers are shared by the public methods, which differ in axis, link and completion callback.
 * Setters go through handles, so a target destroyed midway is skipped.
 */
#include "game/core/AnimationBuilder.h"

#include "eng/app/TransformTweens.h"
#include "eng/render/Color.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"

#include <utility>

namespace Game::MainMenu {

namespace {

eng::Tween SlideAxis(eng::RectTransform& rect, int axis, bool becomeVisible)
{
    // Showing treats the current value as the end point and starts from its mirror; hiding runs
    // from the current value to the mirror. With y at -80, showing jumps to 80 and slides to -80,
    // while hiding slides from -80 to 80. A value of 0 gives no movement.
    const float from = becomeVisible ? -rect.anchoredPosition[axis] : rect.anchoredPosition[axis];
    rect.anchoredPosition[axis] = from;
    eng::Handle<eng::RectTransform> handle = &rect;
    return eng::TweenManager::Main().To(
        [handle, axis] { return handle ? handle->anchoredPosition[axis] : 0.0f; },
        [handle, axis](float v) {
            if (handle) {
                handle->anchoredPosition[axis] = v;
            }
        },
        -from, AnimationBuilder::kSeconds);
}

eng::Tween FadeImage(eng::SceneObject& object, bool becomeVisible)
{
    eng::Image* image = object.GetComponent<eng::Image>();
    if (image == nullptr) {
        return {};
    }
    // Showing keeps the tint at alpha 0 and blends it to opaque white; hiding drops any tint at
    // once, since it starts from opaque white.
    image->color = becomeVisible ? eng::Color(image->color.r, image->color.g, image->color.b, 0.0f)
                                 : eng::Color::White();
    const eng::Color to = becomeVisible ? eng::Color::White() : eng::Color(1.0f, 1.0f, 1.0f, 0.0f);
    eng::Handle<eng::Image> handle = image;
    return eng::TweenManager::Main().To(
        [handle] { return handle ? handle->color.ToVec4() : glm::vec4(0.0f); },
        [handle](glm::vec4 c) {
            if (handle) {
                handle->color = eng::Color(c);
            }
        },
        to.ToVec4(), AnimationBuilder::kSeconds);
}

}  // namespace

eng::Tween AnimationBuilder::CreateTopAnimation(eng::RectTransform& rect, bool becomeVisible)
{
    return SlideAxis(rect, 1, becomeVisible);
}

eng::Tween AnimationBuilder::CreateRightAnimation(eng::RectTransform& rect, bool becomeVisible)
{
    return SlideAxis(rect, 0, becomeVisible).SetLink(rect.gameObject().Id());
}

eng::Tween AnimationBuilder::CreateAlphaAnimation(eng::SceneObject& object, bool becomeVisible)
{
    return FadeImage(object, becomeVisible).SetLink(object.Id());
}

eng::Tween AnimationBuilder::CreateAlphaAnimation(eng::SceneObject& object, bool becomeVisible,
                                                  std::function<void()> onComplete)
{
    eng::Tween tween = FadeImage(object, becomeVisible);
    // Without an Image there is no tween to complete, so the callback runs here, inside the call,
    // and a caller waiting on it still proceeds.
    if (tween.IsNull()) {
        if (onComplete) {
            onComplete();
        }
        return tween;
    }
    return tween.OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
        }
    });
}

eng::Tween AnimationBuilder::CreateCanvasGroupAnimation(eng::SceneObject& object, bool becomeVisible)
{
    eng::CanvasGroup* group = object.GetComponent<eng::CanvasGroup>();
    if (group == nullptr) {
        return {};
    }
    // The start alpha replaces whatever the group had, so a half-faded group jumps to 0 or 1
    // first.
    group->alpha = becomeVisible ? 0.0f : 1.0f;
    eng::Handle<eng::CanvasGroup> handle = group;
    return eng::TweenManager::Main().To([handle] { return handle ? handle->alpha : 0.0f; },
                                        [handle](float a) {
                                            if (handle) {
                                                handle->alpha = a;
                                            }
                                        },
                                        becomeVisible ? 1.0f : 0.0f, kSeconds);
}

eng::Tween AnimationBuilder::CreateScaleAnimation(eng::RectTransform& rect, bool becomeVisible)
{
    eng::Transform& transform = rect.transform();
    // Only showing resets the scale; hiding shrinks from the current one.
    if (becomeVisible) {
        transform.SetLocalScale(glm::vec3(0.0f));
    }
    return eng::DoScale(transform, becomeVisible ? glm::vec3(1.0f) : glm::vec3(0.0f), kSeconds);
}

}  // namespace Game::MainMenu
