#pragma once

#include "game/core/RewardViewDatabase.h"
#include "game/core/RoomViewDatabase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace eng {
class AssetCatalogue;
}

namespace Game::Views {

// The view databases that ship with the game: the catalogue entry
// "ViewDatabases" (assets/config/view_databases.json), an object with the
// arrays "plants", "balls", "pins", "ballEffects", "rooms" and the object
// "rewardIcons" (softIcon, hardIcon, boosterPlantIcon, newSoftIcon,
// newHardIcon). A missing or malformed part is logged and left empty; the
// rest is kept. Main thread only.
class PackagedViewDatabases {
public:
    static constexpr std::string_view kCatalogueKey = "ViewDatabases";

    struct Contents {
        std::shared_ptr<const RewardViewDatabase> rewards;
        std::shared_ptr<const RoomViewDatabase> rooms;
    };

    // Nullopt (logged) when the text is not a JSON object.
    static std::optional<Contents> Parse(std::string_view text);
    // done runs on the main thread once the load has completed.
    static void Load(eng::AssetCatalogue& catalogue, std::function<void(std::optional<Contents>)> done);
};

}  // namespace Game::Views
