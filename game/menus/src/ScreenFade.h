#pragma once

#include "game/core/ScreenFadeLayout.h"

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"

#include <functional>
#include <utility>

namespace Game::MainMenu {

// Covers the screen with the persistent fade (its default time), then runs
// `then`; without the fade overlay (tests, a scene started alone) at once.
inline void FadeThen(std::function<void()> then)
{
    if (ScreenFadeLayout* fade = ScreenFadeLayout::Instance()) {
        fade->FadeIn(std::move(then), -1.0f);
        return;
    }
    then();
}

// Fades a canvas group to `to` over `seconds` of game time; the tween dies
// with the group's object.
inline void FadeGroupTo(const eng::Handle<eng::CanvasGroup>& group, float to, float seconds)
{
    if (eng::CanvasGroup* g = group.Get()) {
        eng::Handle<eng::CanvasGroup> h = group;
        eng::TweenManager::Main()
            .To([h] { return h ? h->alpha : 0.0f; },
                [h](float a) {
                    if (h) {
                        h->alpha = a;
                    }
                },
                to, seconds)
            .SetLink(g->gameObject().Id());
    }
}

}  // namespace Game::MainMenu
