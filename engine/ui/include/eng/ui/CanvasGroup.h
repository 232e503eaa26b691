#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Settings for a whole subtree: alpha multiplies the drawing of every
// element below (groups nest by multiplying), interactable off makes every
// selectable below non-interactable, blocksRaycasts off lets pointer hits
// pass through every graphic below. ignoreParentGroups starts afresh from
// this group, as if there were no group above.
class CanvasGroup : public Component {
public:
    ENG_COMPONENT(CanvasGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Walks the groups from the object up (enabled ones only).
    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

}  // namespace eng
