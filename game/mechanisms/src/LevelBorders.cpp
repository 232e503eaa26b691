/*
 * Finds the level's LevelBorders and caches it by handle, searching the world again whenever the
 * handle is empty. With no such object, IsOn answers true.
 */
#include "game/mechanisms/LevelBorders.h"

#include "eng/scene/World.h"

namespace Game::Mechanisms {

LevelBorders* LevelBorders::Instance()
{
    if (LevelBorders* live = instance.Get()) {
        return live;
    }
    LevelBorders* found = eng::World::Main().FindObjectOfType<LevelBorders>();
    instance = eng::Handle<LevelBorders>(found);
    return found;
}

bool LevelBorders::IsOn()
{
    LevelBorders* borders = Instance();
    return borders == nullptr || borders->isOn;
}

}  // namespace Game::Mechanisms
