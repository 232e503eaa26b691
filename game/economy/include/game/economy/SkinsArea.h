#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Game::Skins {

// The skins' part of start-up: the ball, pin and effect records, the level
// shop's counters and the ball and pin pages' record, in place of the
// placeholders.
struct SkinsArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::Skins
