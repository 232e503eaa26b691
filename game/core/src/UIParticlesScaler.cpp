/*
 * Sets a uniform local scale once at start: the parent canvas's scale factor, or 1 without a
 * canvas.
 */
#include "game/core/UIParticlesScaler.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"

namespace Core::UI {

void UIParticlesScaler::Start()
{
    const eng::Canvas* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    transform().SetLocalScale(glm::vec3(canvas != nullptr ? canvas->scaleFactor() : 1.0f));
}

}  // namespace Core::UI
