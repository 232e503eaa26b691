#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

namespace eng {
class RectTransform;
}

namespace Game::MainMenu {

// A progress bar that sets its fill element's width; the fill's height stays.
class NinePatchProgressBarFiller : public eng::Component {
public:
    ENG_COMPONENT(NinePatchProgressBarFiller)

    // Remembers the fill's present size as the full size.
    void Init();
    void SetEmpty();
    // Progress clamped to [0, 1]; the fill is shown even at 0. Nothing
    // without a fill.
    void SetProgress(float progress);
    // 0 without a fill or before Init.
    float GetProgress() const;
    float GetFullWidth() const { return _fullFillSize.x; }
    // This component's own anchored x.
    float GetPositionX() const;

    eng::Handle<eng::RectTransform> fill;

private:
    glm::vec2 _fullFillSize{0.0f};
};

}  // namespace Game::MainMenu
