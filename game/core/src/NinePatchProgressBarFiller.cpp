/*
 * Draws progress by changing the width of the fill, measured against the full size that Init
 * records. Init has to run while the fill still has its full width, since every later width and
 * ratio is based on it.
 */
#include "game/core/NinePatchProgressBarFiller.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>

namespace Game::MainMenu {

void NinePatchProgressBarFiller::Init()
{
    if (const eng::RectTransform* rect = fill.Get()) {
        _fullFillSize = rect->size();
    }
}

void NinePatchProgressBarFiller::SetEmpty()
{
    if (eng::RectTransform* rect = fill.Get()) {
        rect->gameObject().SetActive(false);
    }
}

void NinePatchProgressBarFiller::SetProgress(float progress)
{
    eng::RectTransform* rect = fill.Get();
    if (rect == nullptr) {
        return;
    }
    // With a full width of 200, a progress of 0.25 gives 50, and 1.4 is cut to 1 and gives 200.
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    // Undoes an earlier SetEmpty, which hides the fill but leaves its width alone.
    rect->gameObject().SetActive(true);
    rect->SetSizeWithCurrentAnchors(0, clamped * _fullFillSize.x);
}

float NinePatchProgressBarFiller::GetProgress() const
{
    const eng::RectTransform* rect = fill.Get();
    // Without a positive full width the division below has no meaning.
    if (rect == nullptr || _fullFillSize.x <= 0.0f) {
        return 0.0f;
    }
    return rect->size().x / _fullFillSize.x;
}

float NinePatchProgressBarFiller::GetPositionX() const
{
    const eng::RectTransform* own = gameObject().GetComponent<eng::RectTransform>();
    return own != nullptr ? own->anchoredPosition.x : 0.0f;
}

}  // namespace Game::MainMenu
