#pragma once

#include "game/events/RewardApplier.h"

namespace Core::Startup {
class GameAreas;
}

namespace Game::Data {

// How the recurring events plug into the game: the daily challenge, daily
// bonus, win streak, leaderboard, chest keys and lucky box records, each read
// from the configuration when the data module makes it. The records pay
// prizes through the applier given here (by default coins and gems into the
// profile; the economy's applier takes its place once it exists).
struct EventsArea {
    static void Register(Core::Startup::GameAreas& areas, RewardApplier applier = {});
    // Coins and gems into the data module's profile, other kinds logged.
    static RewardApplier DefaultApplier();
};

}  // namespace Game::Data
