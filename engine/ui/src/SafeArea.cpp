/*
 * Confines the object's rectangle to screenSafeArea by turning its pixel edges into anchor
 * fractions of the screen; with zero offsets, the anchors alone set the size.
 */
#include "eng/ui/SafeArea.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace eng {

void SafeArea::Apply(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    const glm::vec2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    glm::vec2 lo{0.0f, 0.0f};
    glm::vec2 hi{1.0f, 1.0f};
    const Rect& area = screenSafeArea;
    if (area.width > 0.0f && area.height > 0.0f) {
        lo = glm::clamp(glm::vec2(area.x, area.y) / screen, glm::vec2(0.0f), glm::vec2(1.0f));
        // Using lo as the lower bound keeps hi from falling below it, so an area off the screen
        // gives an empty rectangle, not an inverted one.
        hi = glm::clamp(glm::vec2(area.xMax(), area.yMax()) / screen, lo, glm::vec2(1.0f));
    }
    RectTransform& rt = RectTransform::Ensure(gameObject());
    rt.anchorMin = lo;
    rt.anchorMax = hi;
    rt.sizeDelta = {0.0f, 0.0f};
    rt.anchoredPosition = {0.0f, 0.0f};
}

}  // namespace eng
