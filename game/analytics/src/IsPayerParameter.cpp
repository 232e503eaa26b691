/*
 * Supplies a custom analytics parameter telling whether the player is a payer, read afresh from
 * the current platform's Facts whenever GetValue runs.
 */
#include "game/analytics/IsPayerParameter.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view IsPayerParameter::ParameterName() const
{
    return AnalyticsConstants::PARAM_IS_PAYER;
}

ContextValue IsPayerParameter::GetValue() const
{
    return AnalyticsPlatform::Current().Facts().IsPayer();
}

}  // namespace Game::Analytics::CustomEvents
