/*
 * Opens the splash scene one frame after this component starts, by way of a routine, so Start
 * itself returns before the scene change.
 */
#include "game/core/PreLoader.h"

#include "game/core/CoreScenes.h"

#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Core::Startup {

void PreLoader::Start()
{
    StartRoutine(LoadLoaderScene());
}

eng::Routine PreLoader::LoadLoaderScene()
{
    co_await eng::NextFrame();
    gameObject().world().LoadScene(CoreScenes::SplashSceneName, eng::LoadSceneMode::Single);
}

}  // namespace Core::Startup
