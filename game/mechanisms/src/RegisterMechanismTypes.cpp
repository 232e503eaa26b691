/*
 * Adds the listed mechanism component types, among them balls, pins, buttons and level borders, to
 * the engine's component registry, each under a string name. The function keeps no state of its
 * own and works on the registry passed in.
 */
#include "game/mechanisms/RegisterMechanismTypes.h"

#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallShuffler.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LevelBorders.h"
#include "game/mechanisms/MapFrontierObject.h"
#include "game/mechanisms/PlatformObjectResizer.h"
#include "game/mechanisms/buttons/LightBulb.h"
#include "game/mechanisms/buttons/LightBulbPlankGlow.h"
#include "game/mechanisms/buttons/MechanicButton.h"
#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"
#include "game/mechanisms/pins/JointedArc.h"
#include "game/mechanisms/pins/JointedArcPinObject.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/mechanisms/pins/PinObjectResizer.h"

#include "eng/scene/ComponentRegistry.h"

namespace Game::Mechanisms {

// The strings are written out by hand and do not follow the C++ names: renaming a class leaves its
// string as it was, while editing a string changes the name the registry knows the type by. A new
// type in this group needs its own line and its header above.
void RegisterMechanismTypes(eng::ComponentRegistry& registry)
{
    registry.Add<BallObject>("BallObject");
    registry.Add<BallEffectController>("BallEffectController");
    registry.Add<BallFabricModule>("BallFabricModule");
    registry.Add<BigBall>("BigBall");
    registry.Add<MapFrontierObject>("MapFrontierObject");
    registry.Add<LevelBorders>("LevelBorders");
    registry.Add<BallShuffler>("BallShuffler");
    registry.Add<BallAmountModificator>("BallAmountModificator");
    registry.Add<PlatformObjectResizer>("PlatformObjectResizer");
    // This type lives in another namespace, but its string is the short name without the
    // namespace.
    registry.Add<Game::Map::PictureController::PictureMarker>("PictureMarker");
    registry.Add<PinObject>("PinObject");
    registry.Add<JointedArc>("JointedArc");
    registry.Add<JointedArcPinObject>("JointedArcPinObject");
    registry.Add<PinObjectResizer>("PinObjectResizer");
    registry.Add<MechanicButton>("MechanicButton");
    registry.Add<LightBulb>("LightBulb");
    registry.Add<LightBulbPlankGlow>("LightBulbPlankGlow");
    registry.Add<Mechanic_TimeLapse>("Mechanic_TimeLapse");
}

}  // namespace Game::Mechanisms
