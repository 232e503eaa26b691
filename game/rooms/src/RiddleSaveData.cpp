/*
 * Keeps the riddle event's progress in the settings store: the page, the slot being played, the
 * level the page opens at and a state per slot. Values are read from the store on each call, so
 * nothing here goes stale. The configuration and player level come through the functions in
 * m_sources. GetRiddleData combines these into what a slot shows, and SetNextPage starts a new
 * page by resetting the same slots.
 */
#include "game/rooms/RiddleSaveData.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace Game::Data {

namespace {

// Saved progress is found by these exact strings, so changing one, even its spelling, loses what
// players have stored under it.
constexpr const char* kPageIndex = "RiddlePageIndex";
constexpr const char* kLevelIndex = "RiddleLevelIndex";
constexpr const char* kPageUnlockLevel = "RiddlePageUnlockLevel";
constexpr const char* kIntroShown = "RiddleIntoShown";
constexpr const char* kFreeRestart = "RiddleFreeRestart";

eng::SettingsStore& Store()
{
    return eng::SettingsStore::Main();
}

// On a new page the first row is open and the other rows are locked.
RiddleState FreshState(int slot)
{
    return slot < RiddleSaveData::kRowSize ? RiddleState::unlocked : RiddleState::locked;
}

// Adds in 64 bits and clamps, so a huge configured interval ends at the int limit instead of
// wrapping to a negative level.
int SaturatedAdd(long long a, long long b)
{
    return static_cast<int>(std::clamp(a + b, static_cast<long long>(std::numeric_limits<int>::min()),
                                       static_cast<long long>(std::numeric_limits<int>::max())));
}

}  // namespace

RiddleSaveData::RiddleSaveData(Sources sources) : m_sources(std::move(sources)) {}

// Keys go by slot alone, not by page, which is why SetNextPage has to reset them.
std::string RiddleSaveData::StateKey(int slot)
{
    return "RiddleState_" + std::to_string(slot);
}

// A supplied source wins over the global configuration.
std::optional<Config::RiddleEventConfig> RiddleSaveData::CurrentConfig() const
{
    return m_sources.config ? m_sources.config()
                            : Config::RiddleEventConfig::FromConfig(Config::LumenoConfig::Current());
}

int RiddleSaveData::UserLevel() const
{
    return m_sources.userLevel ? m_sources.userLevel() : 0;
}

bool RiddleSaveData::IsRiddleEnabled() const
{
    const auto config = CurrentConfig();
    return config && config->isEnabled && UserLevel() >= config->unlockLevel;
}

bool RiddleSaveData::IsIntroShown() const
{
    return Store().GetInt(kIntroShown, 0) > 0;
}
void RiddleSaveData::SetIntroShown(bool shown)
{
    Store().SetInt(kIntroShown, shown ? 1 : 0);
}
int RiddleSaveData::PageIndex() const
{
    return std::max(Store().GetInt(kPageIndex, 0), 0);
}
void RiddleSaveData::SetPageIndex(int page)
{
    Store().SetInt(kPageIndex, page);
}
int RiddleSaveData::CurrentLevelIndex() const
{
    return Store().GetInt(kLevelIndex, -1);
}
void RiddleSaveData::SetCurrentLevelIndex(int slot)
{
    Store().SetInt(kLevelIndex, slot);
}
void RiddleSaveData::SetPageUnlockLevel(int level)
{
    Store().SetInt(kPageUnlockLevel, level);
}

// The first read fixes the level and stores it, even though the method is const. With unlockLevel
// 10 and a player at 25, it stores 25, and later level-ups do not move it.
int RiddleSaveData::PageUnlockLevel() const
{
    int level = Store().GetInt(kPageUnlockLevel, -1);
    if (level < 0) {
        const auto config = CurrentConfig();
        level = std::max(config ? config->unlockLevel : 0, UserLevel());
        Store().SetInt(kPageUnlockLevel, level);
    }
    return level;
}

int RiddleSaveData::CompleteCount() const
{
    int complete = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        complete += Store().GetInt(StateKey(slot), -1) == static_cast<int>(RiddleState::completed) ? 1 : 0;
    }
    return complete;
}

// Rows open one interval apart. With rows of 3, a page level of 20 and an interval of 5, slot 4 is
// in row 1 and opens at 25.
RiddleData RiddleSaveData::GetRiddleData(int slot) const
{
    const auto config = CurrentConfig();
    const int interval = config ? config->unlockInterval : 0;
    RiddleData data;
    data.unlockLevel = SaturatedAdd(PageUnlockLevel(), static_cast<long long>(interval) * (slot / kRowSize));
    const int stored = Store().GetInt(StateKey(slot), static_cast<int>(FreshState(slot)));
    // A stored number outside the enum counts as locked, so callers can use the state as an index.
    data.state = stored >= 0 && stored <= static_cast<int>(RiddleState::completed)
                     ? static_cast<RiddleState>(stored)
                     : RiddleState::locked;
    // A slot opens one level early: a player at 24 can play a slot marked 25. The stored state
    // stays locked, and won or failed slots are not affected.
    if (data.state == RiddleState::locked && static_cast<long long>(UserLevel()) + 1 >= data.unlockLevel) {
        data.state = RiddleState::unlocked;
    }
    return data;
}

void RiddleSaveData::SetRiddleState(int slot, RiddleState state)
{
    if (slot < 0 || slot >= kSlots) {
        eng::LogError("riddle", "No riddle slot " + std::to_string(slot) + "; its state is not stored");
        return;
    }
    Store().SetInt(StateKey(slot), static_cast<int>(state));
}

// Moves the page level on by two intervals, so 20 with an interval of 5 becomes 30. That is the
// level of the old page's third row.
void RiddleSaveData::SetNextPage()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        Store().SetInt(StateKey(slot), static_cast<int>(FreshState(slot)));
    }
    SetPageIndex(PageIndex() + 1);
    const auto config = CurrentConfig();
    const int interval = config ? config->unlockInterval : 0;
    SetPageUnlockLevel(SaturatedAdd(PageUnlockLevel(), 2LL * interval));
}

// Needs both the stored flag and a debug device; without a device source the answer is no.
bool RiddleSaveData::IsFreeRestart() const
{
    return Store().GetInt(kFreeRestart, 0) > 0 && m_sources.debugDevice && m_sources.debugDevice();
}

}  // namespace Game::Data
