/*
 * Decides which user levels are followed by a bonus level and which name each one gets.
 * BonusLevelRules holds the schedule, an explicit list of levels and then a fixed interval, and
 * NeedLoadBonusLevel and BonusIndexForUserLevel must read it the same way. BonusLevelsDataBuilder
 * keeps the shared list of names, from which BonusLevelsData picks by that index.
 */
#include "game/level/BonusLevels.h"

#include "game/level/LevelKeys.h"

#include "game/core/ConfigUtils.h"
#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

namespace Game::Data {

namespace {
// Brings the remainder into the range from 0 to divisor - 1, as C++ gives a negative one for a
// negative value: -1 with divisor 8 becomes 7.
int Mod(long long value, long long divisor)
{
    const long long r = value % divisor;
    return static_cast<int>(r < 0 ? r + divisor : r);
}
}  // namespace

BonusLevelRules BonusLevelRules::FromConfig(const Config::LumenoConfig& config)
{
    BonusLevelRules rules;
    rules.first = Config::ConfigUtils::ConvertToIntArray(config.bonusLevelsFirst);
    rules.interval = config.bonusLevelsInterval;
    return rules;
}

// Entries count levels from 1, hence the + 1. Up to Last() only listed levels match. With a list
// of 3 and 7, Last() being 7, and interval 5, user level 11 gives a = 12 and d = 5, so a bonus
// level is due.
bool BonusLevelRules::NeedLoadBonusLevel(int userLevel) const
{
    const long long a = static_cast<long long>(userLevel) + 1;
    const long long d = a - Last();
    if (d <= 0) {
        for (const int entry : first) {
            if (entry == a) {
                return true;
            }
        }
        return false;
    }
    if (interval == 0) {
        // Zero means no bonus levels past the list; it also has to be caught before the remainder
        // below, which would divide by it.
        return false;
    }
    if (interval < 0) {
        return true;
    }
    return d % interval == 0;
}

// Maps a level to a position in the name list, or -1 when there are no names. It does not check
// that a bonus level is due: a level within the list's range but not in it gives 0.
int BonusLevelRules::BonusIndexForUserLevel(int userLevel, int nameCount) const
{
    if (nameCount <= 0) {
        return -1;
    }
    const long long a = static_cast<long long>(userLevel) + 1;
    const long long n = static_cast<long long>(first.size());
    const long long last = Last();
    const long long names = nameCount;
    long long index = 0;
    if (a <= last) {
        for (long long p = 0; p < n; ++p) {
            if (first[static_cast<std::size_t>(p)] == a) {
                index = p;
            }
        }
    } else if (interval <= 0) {
        // Every level (or none) past the first list is a bonus level: the
        // names after the first n, then all of them, in turn.
        index = (a - last) + n - 1;
    } else if (a <= last + (names - n) * interval) {
        // Continues after the names used by the list. With entries 3 and 7, interval 5 and eight
        // names, level 12 gets index 1 + 2 - 1 = 2, and level 37 gets the last, 7.
        index = (a - last) / interval + n - 1;
    } else {
        // Once the names are used up they repeat over names * interval levels. In the same example
        // the cycle is 40, so level 42 gives m = 2 and index 0, and level 47 gives index 1.
        const long long cycle = names * interval;
        const long long m = a >= cycle ? a % cycle : a;
        index = m / interval;
    }
    return Mod(index, names);
}

std::vector<std::string>& BonusLevelsDataBuilder::levelNames()
{
    // The bonus levels the game ships, until a configuration names others.
    static std::vector<std::string> names = {"Bonus_Level_1", "Bonus_Level_2", "Bonus_Level_3",
                                             "Bonus_Level_4", "Bonus_Level_5", "Bonus_Level_6",
                                             // the swaying coin pot of each tap
                                             "Bonus_Level_7", "Bonus_Level_8"};
    return names;
}

// Replaces the shared list only if at least one configured name is accepted; otherwise the present
// list stays. Refused names are logged and skipped, so later names move up.
const std::vector<std::string>& BonusLevelsDataBuilder::BuildBonusLevelsData(
    const Config::LumenoConfig& config)
{
    if (config.bonusLevels.has_value() && !config.bonusLevels->data.empty()) {
        std::vector<std::string> names;
        for (const std::string& name : config.bonusLevels->data) {
            if (LevelModule::LevelKeys::IsValidAssetName(name) && !name.starts_with("Chunks")) {
                names.push_back(name);
            } else {
                eng::LogWarning("level", "game_config.bonusLevels: refused level name \"" +
                                             LevelModule::LevelKeys::ForLog(name) + "\"");
            }
        }
        if (!names.empty()) {
            levelNames() = std::move(names);
        }
    }
    return levelNames();
}

void BonusLevelsData::LoadData()
{
    levels = BonusLevelsDataBuilder::BuildBonusLevelsData(Config::LumenoConfig::Current());
}

std::string BonusLevelsData::GetBonusLevelForUserLevel(int userLevel) const
{
    const BonusLevelRules rules = BonusLevelRules::FromConfig(Config::LumenoConfig::Current());
    const int index = rules.BonusIndexForUserLevel(userLevel, static_cast<int>(levels.size()));
    // With no names the result is empty, which makes the level queue load a normal level instead.
    return index < 0 ? std::string() : levels[static_cast<std::size_t>(index)];
}

}  // namespace Game::Data
