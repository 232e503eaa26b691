/*
 * Pairs the room-id key with the current room, which GetValue looks up in the platform facts at
 * call time, not at construction.
 */
#include "game/analytics/OpenedRoomId.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics::CustomEvents {

using Services::Analytics::AnalyticsPlatform;

std::string_view OpenedRoomId::ParameterName() const
{
    return AnalyticsConstants::PARAM_ROOM_ID;
}

ContextValue OpenedRoomId::GetValue() const
{
    return AnalyticsPlatform::Current().Facts().CurrentRoomId();
}

}  // namespace Game::Analytics::CustomEvents
