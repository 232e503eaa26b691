#pragma once

#include "game/level/ColorSchemeRules.h"
#include "game/level/LevelType.h"

#include "eng/render/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetCatalogue;
}

namespace Game::Map {

// Recolours the level's shared role materials with the colour scheme chosen
// for the level: schemes are catalogue assets of type "scheme" (key = the
// scheme's name, file {"materials": {"MATERIAL_PLATFORMS1": [r, g, b, a], ...}});
// normal levels take the scheme of CalculateSchemeFromLevel by name, bonus
// levels the bonus schemes (names beginning "Bonus") by position, the other
// kinds the first scheme. A role the scheme lacks keeps its colour.
class ColorSchemeSwitcher {
public:
    // The scheme applied, or nullopt when the catalogue has none.
    static std::optional<std::string> SetupColorScheme(LevelModule::Data::LevelType type, int userLevel,
                                                       const ColorSchemeRules& rules,
                                                       const eng::AssetCatalogue& catalogue);
    // The background colour of the scheme last applied (its MATERIAL_BACKGROUND).
    static std::optional<eng::Color> BackgroundColor();
};

}  // namespace Game::Map
