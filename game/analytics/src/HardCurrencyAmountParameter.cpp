/*
 * Supplies the hard currency amount as an event parameter, pairing a fixed name with a 64-bit
 * integer read from the platform's facts on each call, so nothing is cached here.
 */
#include "game/analytics/HardCurrencyAmountParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view HardCurrencyAmountParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_HARD_CURRENCY_AMOUNT;
}

ContextValue HardCurrencyAmountParameter::GetValue() const
{
    return static_cast<std::int64_t>(AnalyticsPlatform::Current().Facts().HardCurrency());
}

}  // namespace Game::Analytics::CustomEvents
