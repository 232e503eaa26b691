#pragma once

#include "game/core/ScreenFadeLayout.h"

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/LayoutElement.h"

#include <glm/vec2.hpp>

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
// with the group's object. A null tween without the group.
inline eng::Tween FadeGroupTo(const eng::Handle<eng::CanvasGroup>& group, float to, float seconds)
{
    eng::CanvasGroup* g = group.Get();
    if (g == nullptr) {
        return {};
    }
    eng::Handle<eng::CanvasGroup> h = group;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->alpha : 0.0f; },
            [h](float a) {
                if (h) {
                    h->alpha = a;
                }
            },
            to, seconds)
        .SetLink(g->gameObject().Id());
}

// Moves an element that its layout group places off that place (or back):
// its layout element's offset (x right, y up) tweens to `to` over `seconds`
// of game time, and its room in the layout stays. The tween dies with the
// element's object.
inline eng::Tween OffsetFromLayoutTo(eng::SceneObject& element, glm::vec2 to, float seconds)
{
    auto* layout = element.GetComponent<eng::LayoutElement>();
    if (layout == nullptr) {
        layout = &element.AddComponent<eng::LayoutElement>();
    }
    eng::Handle<eng::LayoutElement> h = layout;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->offset : glm::vec2(0.0f); },
            [h](glm::vec2 v) {
                if (h) {
                    h->offset = v;
                }
            },
            to, seconds)
        .SetLink(element.Id());
}

}  // namespace Game::MainMenu
