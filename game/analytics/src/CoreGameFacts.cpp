/*
 * Answers the questions analytics asks about the player, using the game's own data. Level and
 * currencies come from the player profile, the payer flag comes from saved purchase history, and
 * the remaining answers are fixed empty values.
 */
#include "game/analytics/CoreGameFacts.h"

#include "game/core/DataModule.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveDataContainer.h"

namespace Game::Analytics {

namespace {

const Data::PlayerData* Profile()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    // Null when the data module does not exist, so callers must check before use. The pointer
    // refers to data owned by the module.
    return data != nullptr ? &data->PlayerData() : nullptr;
}

}  // namespace

int CoreGameFacts::UserLevel() const
{
    const Data::PlayerData* profile = Profile();
    // Without a profile the level is 0, which events that add one report as level 1.
    return profile != nullptr ? profile->UserLevel() : 0;
}

double CoreGameFacts::SoftCurrency() const
{
    const Data::PlayerData* profile = Profile();
    return profile != nullptr ? profile->SoftCurrency() : 0.0;
}

int CoreGameFacts::HardCurrency() const
{
    const Data::PlayerData* profile = Profile();
    return profile != nullptr ? profile->HardCurrency() : 0;
}

std::string CoreGameFacts::CurrentRoomId() const
{
    return {};
}

bool CoreGameFacts::IsPayer() const
{
    // Reads the save container directly, so the answer does not depend on the data module being
    // present.
    return Core::Save::SaveDataContainer::Instance().GetData<Data::InnappHistoryData>().IsPayer();
}

std::string CoreGameFacts::LoadedLevelName() const
{
    return {};
}

int CoreGameFacts::ChallengeLevelMonth() const
{
    return 0;
}

int CoreGameFacts::ChallengeLevelIndexForAnalytics() const
{
    return 0;
}

std::optional<LevelType> CoreGameFacts::CurrentLevelType() const
{
    return std::nullopt;
}

std::optional<int> CoreGameFacts::LevelCompleteCounter() const
{
    return std::nullopt;
}

}  // namespace Game::Analytics
