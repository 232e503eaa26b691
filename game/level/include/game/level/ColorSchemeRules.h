#pragma once

#include <string>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Map {

// Which colour scheme and background theme a level gets. Every position is
// taken with a non-negative remainder by the length of the list it indexes,
// and a division or remainder by zero (a zero interval, an empty list) gives
// the first entry, so no configuration can index outside a list.
struct ColorSchemeRules {
    std::vector<int> firstLevels;          // backColorFirstLevelsGallery1
    int colorInterval = 2;                 // backColorIntervalLevel
    std::vector<std::string> schemeNames;  // schemas
    std::vector<int> textureCycle;         // backTextureFirstLevelsGallery1
    int textureInterval = 3;               // backTextureIntervalLevel
    int bonusInterval = 5;                 // bonusLevelsInterval

    static ColorSchemeRules FromConfig(const Config::LumenoConfig& config);

    // The scheme position for a normal level at that player level.
    int CalculateSchemeFromLevel(int userLevel) const;
    // The index into available (the scheme assets by name) for a position:
    // the name at position, else the next names (at most 30 more), else the
    // first available scheme. -1 when nothing is available.
    int ChooseScheme(int position, const std::vector<std::string>& available,
                     int* currentSchemeNum = nullptr) const;
    // The bonus scheme index among count bonus schemes (-1 for none).
    int BonusScheme(int userLevel, int count) const;
    // The background theme for that player level among themeCount themes (-1 for none).
    int TextureTheme(int userLevel, int themeCount) const;

    static int Mod(long long value, long long divisor);
    static long long Div(long long value, long long divisor);
};

}  // namespace Game::Map
