#pragma once

#include <string_view>

namespace eng {
class World;
}

namespace Game::Mechanisms {

// The physics layers by which mechanisms recognise balls, pins, traps and
// liquids. The game's layer table is fixed: the numbers below are the layers
// these names get in every world, named there by InstallLayerNames (the
// composition does it for the main world, each test for its own), so level
// files may give layers by name.
class LayersController {
public:
    static constexpr std::string_view bombLayerName = "Bomb";
    static constexpr std::string_view keyLayerName = "Key";
    static constexpr std::string_view defaultLayerName = "Default";
    static constexpr std::string_view activeBallLayerName = "ActiveBall";
    static constexpr std::string_view nonActiveBallLayerName = "NonActiveBall";
    static constexpr std::string_view trapLayerName = "Trap";
    static constexpr std::string_view waterLayerName = "Water";
    static constexpr std::string_view lavaLayerName = "Lava";
    static constexpr std::string_view startPinLayerName = "StartPin";
    static constexpr std::string_view bigBallCutterLayerName = "Big Ball Cutter";
    static constexpr std::string_view pictureMarkerLayerName = "PictureMarker";

    static constexpr int DefaultLayer = 0;
    static constexpr int WaterLayer = 4;  // the engine's own "Water"
    static constexpr int UiLayer = 5;     // the engine's "UI"
    static constexpr int BombLayer = 8;
    static constexpr int KeyLayer = 9;
    static constexpr int ActiveBallLayer = 10;
    static constexpr int NonActiveBallLayer = 11;
    static constexpr int TrapLayer = 12;
    static constexpr int LavaLayer = 13;
    static constexpr int StartPinLayer = 14;
    static constexpr int BigBallCutterLayer = 15;
    static constexpr int PictureMarkerLayer = 16;

    // Names the game's layers in the world (idempotent).
    static void InstallLayerNames(eng::World& world);
};

}  // namespace Game::Mechanisms
