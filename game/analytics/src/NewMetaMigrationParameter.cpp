/*
 * Supplies a yes-or-no parameter for the meta migration, derived from an integer in the main
 * settings store.
 */
#include "game/analytics/NewMetaMigrationParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

#include "eng/store/SettingsStore.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view NewMetaMigrationParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_NEW_META_MIGRATION;
}

ContextValue NewMetaMigrationParameter::GetValue() const
{
    // An absent setting falls back to 0 and yields false; 1 yields true, and a negative value
    // false.
    return eng::SettingsStore::Main().GetInt("NewMetaMigration", 0) > 0;
}

}  // namespace Game::Analytics::CustomEvents
