/*
 * Combines the group settings that apply to an object by walking from it up to the root. Alphas
 * multiply, while a flag holds only if each group met has it set; with no group the results are 1
 * and true.
 */
#include "eng/ui/CanvasGroup.h"

#include "eng/scene/SceneObject.h"

#include <algorithm>

namespace eng {

namespace {

template <class F>
void ForEachGroup(const SceneObject& object, F&& f)
{
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g == nullptr || g->IsDestroyed() || !g->isActiveAndEnabled()) {
                continue;
            }
            f(*g);
            // The group with this flag has already counted; it shuts out whatever comes after it.
            if (g->ignoreParentGroups) {
                return;
            }
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float a = 1.0f;
    // Alpha 0.5 inside a group of 0.5 gives 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object)
{
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object)
{
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace eng
