#pragma once

#include <string_view>
#include <vector>

namespace Game::Data {
class PlayerData;
}

namespace Game::Config {

// Reads the comma lists of the configuration. An interval list "e1,e2,...,en"
// names the target levels e1, e1+e2, ..., e1+...+en and after that every
// further multiple of en.
class ConfigUtils {
public:
    // The list split at every ","; items that are empty or not a whole
    // 32-bit number are skipped with a warning. Empty text gives an empty list.
    static std::vector<int> ConvertToIntArray(std::string_view text);
    // The same for floats written with "." as the decimal separator.
    static std::vector<float> ConvertToFloatArray(std::string_view text);

    // False once the rate-us screen was shown; else true exactly at the
    // configuration's showRateAtLevel.
    static bool IsTimeToShowRateUs(const Data::PlayerData& playerData);

    // True when level is one of the list's targets.
    static bool IsTargetLevelIndexReachedForIntervalConfig(std::string_view intervalConfig, int level);
    // For a screen last shown at lastLevel that must not skip a target: true
    // at a target; while the list lasts, also once an earlier entry (the entry
    // as written, not its running sum) is above lastLevel; past the list, once
    // level - lastLevel reaches the last entry.
    static bool IsTargetLevelIndexReachedOrExceededForIntervalConfig(std::string_view intervalConfig,
                                                                     int level, int lastLevel);
};

}  // namespace Game::Config
