#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Game::Rooms {

// How the rooms and collections plug into the game: the rooms record, the
// puzzle collection and the riddle event's progress, and their screens.
struct RoomsArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::Rooms
