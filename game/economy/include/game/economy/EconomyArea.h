#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Game::Offers {

// The shops and offers area: registers its records and start-up steps.
struct EconomyArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::Offers
