#pragma once

#include "game/events/RewardApplier.h"

namespace Core::Startup {
class GameAreas;
}

namespace Game::Data {

// How the recurring events plug into the game: the daily challenge, daily
// bonus, win streak, leaderboard, chest keys and lucky box records, each read
// from the configuration when the data module makes it. The records pay
// prizes through the applier given here (by default the economy's, which
// gives every kind of prize).
struct EventsArea {
    static void Register(Core::Startup::GameAreas& areas, RewardApplier applier = {});
    // The economy's prize applier (OfferUtility::ApplyRewards).
    static RewardApplier DefaultApplier();
};

}  // namespace Game::Data
