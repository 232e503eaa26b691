/*
 * Copies the scene's root list in its stored order, leaving out destroyed objects, so the caller
 * gets a list of its own.
 */
#include "eng/scene/Scene.h"

#include "eng/scene/SceneObject.h"

namespace eng {

std::vector<SceneObject*> Scene::GetRootGameObjects() const
{
    std::vector<SceneObject*> out;
    out.reserve(m_roots.size());
    for (SceneObject* o : m_roots) {
        if (!o->IsDestroyed()) {
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace eng
