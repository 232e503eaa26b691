/*
 * Turns comma-separated text into number lists and answers level questions, some of them from such
 * lists. A list item is trimmed, parsed in full and either kept or collected into a single
 * warning, so a bad item does not spoil the rest. In the interval checks the entries are steps
 * between levels: their running sums are the target levels, and the last entry governs what
 * happens beyond the final sum.
 */
#include "game/core/ConfigUtils.h"

#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"

#include "eng/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace Game::Config {

namespace {

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading "+"; a "+-" would then slip through as negative.
std::string_view WithoutPlus(std::string_view item)
{
    // "+5" becomes "5"; "+-5" keeps its plus, so from_chars refuses it.
    if (item.size() > 1 && item.front() == '+' && item[1] != '-' && item[1] != '+') {
        item.remove_prefix(1);
    }
    return item;
}

template <class T>
bool ParseItem(std::string_view item, T& out)
{
    item = WithoutPlus(Trim(item));
    if (item.empty()) {
        return false;
    }
    T value{};
    const auto result = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be used up: "12a" stops at the "a" and fails. A value too large for T is
    // refused through ec.
    if (result.ec != std::errc() || result.ptr != item.data() + item.size()) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" for floating-point types, so they are refused here.
        if (!std::isfinite(value)) {
            return false;
        }
    }
    out = value;
    return true;
}

template <class T>
std::vector<T> ConvertList(std::string_view text)
{
    std::vector<T> values;
    // Empty text is a valid empty list and logs nothing, whereas "1,,2" gives 1 and 2 with a
    // warning about the empty item.
    if (text.empty()) {
        return values;
    }
    std::string skipped;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        T value{};
        if (ParseItem(item, value)) {
            values.push_back(value);
        } else {
            skipped += eng::Str(skipped.empty() ? "" : ", ", "\"", item, "\"");
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (!skipped.empty()) {
        eng::LogWarning("config",
                        eng::Str("Skipped the items ", skipped, " of the list \"", text, "\": not a number"));
    }
    return values;
}

}  // namespace

std::vector<int> ConfigUtils::ConvertToIntArray(std::string_view text)
{
    return ConvertList<int>(text);
}

std::vector<float> ConfigUtils::ConvertToFloatArray(std::string_view text)
{
    return ConvertList<float>(text);
}

bool ConfigUtils::IsTimeToShowRateUs(const Data::PlayerData& playerData)
{
    if (playerData.IsRateUsShown()) {
        return false;
    }
    // Equality, not "at least": a player already past the level gets false.
    return playerData.UserLevel() == LumenoConfig::Current().showRateAtLevel;
}

// Sums are 64-bit: the entries come from the network and may be huge.
bool ConfigUtils::IsTargetLevelIndexReachedForIntervalConfig(std::string_view intervalConfig, int level)
{
    const std::vector<int> entries = ConvertToIntArray(intervalConfig);
    if (entries.empty()) {
        return false;
    }
    std::int64_t sum = 0;
    for (int entry : entries) {
        sum += entry;
        if (level == sum) {
            return true;
        }
        // With no negative entries the sums cannot fall, so a sum above the level ends the search.
        if (level < sum) {
            return false;
        }
    }
    const std::int64_t last = entries.back();
    // A zero last entry would divide by zero below.
    if (sum == 0 || last == 0) {
        return false;
    }
    // The last step repeats without end: "5,10,20" gives 5, 15 and 35, then 55, 75 and so on.
    // Level 55 passes as (55 - 35) % 20 is 0; level 40 leaves 5 and fails.
    return (level - sum) % last == 0;
}

bool ConfigUtils::IsTargetLevelIndexReachedOrExceededForIntervalConfig(std::string_view intervalConfig,
                                                                       int level, int lastLevel)
{
    const std::vector<int> entries = ConvertToIntArray(intervalConfig);
    if (entries.empty()) {
        return false;
    }
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sum += entries[i];
        if (level == sum) {
            return true;
        }
        // The previous entry as written, not the running sum before it.
        if (i > 0 && entries[i - 1] > lastLevel) {
            return true;
        }
        if (level < sum) {
            return false;
        }
    }
    const std::int64_t last = entries.back();
    if (sum == 0 || last == 0) {
        return false;
    }
    // Past the list, the distance from lastLevel counts, not the exact level: for "5,10" at level
    // 20, a lastLevel of 8 gives 12 >= 10 and passes, while 12 gives 8 and fails. The cast keeps
    // the subtraction from overflowing int.
    return static_cast<std::int64_t>(level) - lastLevel >= last;
}

}  // namespace Game::Config
