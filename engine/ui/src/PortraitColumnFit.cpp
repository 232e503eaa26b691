/*
 * Sets the canvas to match height when the screen is wider than the reference aspect, and width
 * otherwise. A 1920 by 1080 screen with a 1080 by 1920 reference gives 1.
 */
#include "eng/ui/PortraitColumnFit.h"

#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"

#include <algorithm>

namespace eng {

void PortraitColumnFit::Fit()
{
    if (auto* canvas = gameObject().GetComponent<Canvas>()) {
        const float aspect =
            static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
        const float reference = canvas->referenceResolution.x / std::max(1.0f, canvas->referenceResolution.y);
        canvas->matchWidthOrHeight = aspect > reference ? 1.0f : 0.0f;
    }
}

}  // namespace eng
