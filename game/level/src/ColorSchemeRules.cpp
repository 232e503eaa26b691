/*
 * Works out which colour scheme and background texture belong to a level number, using lists and
 * intervals copied from the config. The results are indices, and Mod and Div absorb zero intervals
 * and negative numbers so that the lookups stay in range.
 */
#include "game/level/ColorSchemeRules.h"

#include "game/core/ConfigUtils.h"
#include "game/core/LumenoConfig.h"

#include <algorithm>

namespace Game::Map {

// Gives a remainder from 0 up to the divisor's size, unlike the % operator: Mod(-1, 5) is 4. A
// zero divisor gives 0.
int ColorSchemeRules::Mod(long long value, long long divisor)
{
    if (divisor == 0) {
        return 0;
    }
    if (divisor < 0) {
        divisor = -divisor;
    }
    const long long r = value % divisor;
    return static_cast<int>(r < 0 ? r + divisor : r);
}

long long ColorSchemeRules::Div(long long value, long long divisor)
{
    return divisor == 0 ? 0 : value / divisor;
}

ColorSchemeRules ColorSchemeRules::FromConfig(const Config::LumenoConfig& config)
{
    ColorSchemeRules rules;
    rules.firstLevels = Config::ConfigUtils::ConvertToIntArray(config.backColorFirstLevelsGallery1);
    rules.colorInterval = config.backColorIntervalLevel;
    rules.schemeNames = config.schemas;
    rules.textureCycle = Config::ConfigUtils::ConvertToIntArray(config.backTextureFirstLevelsGallery1);
    rules.textureInterval = config.backTextureIntervalLevel;
    rules.bonusInterval = config.bonusLevelsInterval;
    return rules;
}

int ColorSchemeRules::CalculateSchemeFromLevel(int userLevel) const
{
    const long long u = std::max(userLevel, 0);
    const long long count = static_cast<long long>(firstLevels.size());
    if (u < count) {
        return std::max(firstLevels[static_cast<std::size_t>(u)], 0);
    }
    // Past the listed first levels, each scheme lasts p levels and the names repeat after p * n.
    // With 10 first levels, p = 5 and 4 names, level 23 gives 13 mod 20 = 13, and 13 / 5 = scheme
    // 2.
    const long long p = colorInterval > 0 ? colorInterval : 1;
    const long long n = static_cast<long long>(schemeNames.size());
    return static_cast<int>(Div(Mod(u - count, p * n), p));
}

// Returns an index into available, whereas currentSchemeNum receives the index into schemeNames.
// With names A, B, C, available {C, A} and position 1, B is missing, so C is taken: the result is
// 0 and currentSchemeNum is 2. At most 31 names are tried before the fallback, which stores the
// same index in both.
int ColorSchemeRules::ChooseScheme(int position, const std::vector<std::string>& available,
                                   int* currentSchemeNum) const
{
    if (available.empty()) {
        return -1;
    }
    const int n = static_cast<int>(schemeNames.size());
    if (n > 0) {
        int i = Mod(position, n);
        for (int tries = 0; tries <= 30; ++tries) {
            const auto it =
                std::find(available.begin(), available.end(), schemeNames[static_cast<std::size_t>(i)]);
            if (it != available.end()) {
                if (currentSchemeNum != nullptr) {
                    *currentSchemeNum = i;
                }
                return static_cast<int>(it - available.begin());
            }
            i = Mod(i + 1, n);
        }
    }
    // No configured name is available: a scheme that exists, by position.
    const int fallback = Mod(position, static_cast<long long>(available.size()));
    if (currentSchemeNum != nullptr) {
        *currentSchemeNum = fallback;
    }
    return fallback;
}

int ColorSchemeRules::BonusScheme(int userLevel, int count) const
{
    if (count <= 0) {
        return -1;
    }
    return Mod(Div(userLevel, bonusInterval), count);
}

int ColorSchemeRules::TextureTheme(int userLevel, int themeCount) const
{
    if (themeCount <= 0) {
        return -1;
    }
    if (textureCycle.empty()) {
        return 0;
    }
    // With cycle {0, 3, 1}, interval 10 and two themes, level 15 picks entry 1, whose value 3
    // wraps to theme 1.
    const int k = Mod(Div(userLevel, textureInterval), static_cast<long long>(textureCycle.size()));
    return Mod(std::max(textureCycle[static_cast<std::size_t>(k)], 0), themeCount);
}

}  // namespace Game::Map
