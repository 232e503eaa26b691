/*
 * Keeps a single shared holder: the first to wake becomes the instance, and another waking while
 * it lives is destroyed.
 */
#include "game/core/GlobalDatabaseHolder.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Game::Views {

void GlobalDatabaseHolder::Awake()
{
    GlobalDatabaseHolder* current = s_instance.Get();
    if (current != nullptr && current != this) {
        gameObject().world().Destroy(this);
        return;
    }
    s_instance = this;
}

}  // namespace Game::Views
