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
// scheme's name, file {"materials": {"MATERIAL_PLATFORMS1": [r, g, b, a], ...}},
// a role's entry a colour (its "_Color") or an object of colour and number
// properties, {"_LightColor": [r, g, b, a], "_Glossiness": 0.5});
// normal levels take the scheme of CalculateSchemeFromLevel by name, bonus
// levels the bonus schemes (names beginning "Bonus") by position, the other
// kinds the first scheme. A role the scheme lacks keeps its colour. The
// background (LevelBackground) takes the scheme's "_MiddleColor" (top) and
// "_SideColor" (bottom), or one colour with a deeper bottom; the slider
// pins' rails take the top colour at 0.7 of its brightness; the background
// theme texture follows the level number on its own cycle.
class ColorSchemeSwitcher {
public:
    // The scheme applied, or nullopt when the catalogue has none.
    static std::optional<std::string> SetupColorScheme(LevelModule::Data::LevelType type, int userLevel,
                                                       const ColorSchemeRules& rules,
                                                       const eng::AssetCatalogue& catalogue);
    // Puts the level's background theme on the background material (its
    // pattern, brightness 0 for the first theme and 0.12 for the others,
    // draw order 1998); the theme's position, or -1 without themes (nothing
    // changes then).
    static int TryChangeTexture(int userLevel, const ColorSchemeRules& rules, const eng::AssetCatalogue& catalogue);
    // The background's top colour of the scheme last applied.
    static std::optional<eng::Color> BackgroundColor();
    // The position of the background theme last put on, or -1.
    static int CurrentTheme();
    // "<scheme> (BG:<theme>)" for the debug panel.
    static std::string DebugText();
    // The rail colour for a background top colour: same hue and saturation, 0.7 of the value.
    static eng::Color RailColor(const eng::Color& middle);
};

}  // namespace Game::Map
