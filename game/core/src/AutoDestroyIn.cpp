/*
 * Adds up game time each frame and destroys its whole object once the total reaches DestroyIn; the
 * flag prevents repeat requests.
 */
#include "game/core/AutoDestroyIn.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Game::Map {

void AutoDestroyIn::Update()
{
    if (m_destroying) {
        return;
    }
    m_elapsed += eng::Time::deltaTime;
    if (m_elapsed >= DestroyIn) {
        m_destroying = true;
        gameObject().world().Destroy(&gameObject());
    }
}

}  // namespace Game::Map
