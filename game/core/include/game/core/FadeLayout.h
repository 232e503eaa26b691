#pragma once

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"

#include <functional>

namespace eng {
class Image;
}

namespace Game::MainMenu {

// A plain black image fade, for bindings in screens and animation events.
class FadeLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(FadeLayout)

    static constexpr float kFadeSeconds = 0.25f;

    FadeLayout() : BaseLayout("Game.MainMenu.FadeLayout") {}

    // Transparent to opaque black over 0.25 s, then onComplete (when given).
    void FadeIn(std::function<void()> onComplete);
    // Opaque black to transparent over 0.25 s, then the image is switched off.
    void FadeOut();

    eng::Handle<eng::Image> fadeImage;
};

}  // namespace Game::MainMenu
