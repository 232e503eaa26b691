/*
 * Gives the world a readable name for each of the game's layers listed in one compile-time table,
 * which pairs layer numbers with names. A layer added to the game needs its own row here, or this
 * function will not name it.
 */
#include "game/mechanisms/LayersController.h"

#include "eng/scene/World.h"

#include <string>

namespace Game::Mechanisms {

void LayersController::InstallLayerNames(eng::World& world)
{
    struct Entry {
        int layer;
        std::string_view name;
    };
    static constexpr Entry kTable[] = {
        {DefaultLayer, defaultLayerName},
        {WaterLayer, waterLayerName},
        {BombLayer, bombLayerName},
        {KeyLayer, keyLayerName},
        {ActiveBallLayer, activeBallLayerName},
        {NonActiveBallLayer, nonActiveBallLayerName},
        {TrapLayer, trapLayerName},
        {LavaLayer, lavaLayerName},
        {StartPinLayer, startPinLayerName},
        {BigBallCutterLayer, bigBallCutterLayerName},
        {PictureMarkerLayer, pictureMarkerLayerName},
    };
    for (const Entry& e : kTable) {
        world.SetLayerName(e.layer, std::string(e.name));
    }
}

}  // namespace Game::Mechanisms
