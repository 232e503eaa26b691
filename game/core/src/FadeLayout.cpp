/*
 * Fades a full image in and out by tweening its alpha. FadeIn makes the image active, raises the
 * alpha to 1 and then calls the caller's callback; FadeOut starts from black, lowers the alpha to
 * 0 and deactivates the object. Both go through FadeAlpha, which reaches the image by handle.
 */
#include "game/core/FadeLayout.h"

#include "eng/render/Color.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"

#include <utility>

namespace Game::MainMenu {

namespace {

eng::Tween FadeAlpha(const eng::Handle<eng::Image>& image, float to)
{
    // The getter and setter test the handle on each call because the image can be destroyed while
    // the tween is still running. The link ties the tween to the image's id.
    return eng::TweenManager::Main()
        .To([image] { return image ? image->color.a : 0.0f; },
            [image](float alpha) {
                if (image) {
                    image->color.a = alpha;
                }
            },
            to, FadeLayout::kFadeSeconds)
        .SetLink(image.Id());
}

}  // namespace

void FadeLayout::FadeIn(std::function<void()> onComplete)
{
    eng::Image* image = fadeImage.Get();
    if (image == nullptr) {
        // With no image there is nothing to wait for, so the callback runs at once and a caller
        // that continues from it is not left hanging.
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // The colour is reset before activation so that the image does not show its previous colour
    // first.
    image->color = eng::Color::Clear();
    image->gameObject().SetActive(true);
    FadeAlpha(fadeImage, 1.0f).OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
        }
    });
}

void FadeLayout::FadeOut()
{
    eng::Image* image = fadeImage.Get();
    if (image == nullptr) {
        return;
    }
    image->color = eng::Color::Black();
    // The object stays active until the fade has finished, since switching it off earlier would
    // hide the fade.
    FadeAlpha(fadeImage, 0.0f).OnComplete([image = fadeImage] {
        if (image) {
            image->gameObject().SetActive(false);
        }
    });
}

}  // namespace Game::MainMenu
