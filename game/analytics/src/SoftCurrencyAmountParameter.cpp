/*
 * Supplies the soft-currency parameter: GetValue reads the current balance from the platform
 * facts, converts it with ToReportedCoins so that the module's reporting rule applies, and casts
 * the result to a 64-bit integer.
 */
#include "game/analytics/SoftCurrencyAmountParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view SoftCurrencyAmountParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_SOFT_CURRENCY_AMOUNT;
}

ContextValue SoftCurrencyAmountParameter::GetValue() const
{
    return static_cast<std::int64_t>(
        AnalyticsModule::ToReportedCoins(AnalyticsPlatform::Current().Facts().SoftCurrency()));
}

}  // namespace Game::Analytics::CustomEvents
