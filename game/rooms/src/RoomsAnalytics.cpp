/*
 * Hands out a source that looks the analytics service up afresh on each call and gives null when
 * that throws a standard exception.
 */
#include "game/rooms/RoomsAnalytics.h"

#include "game/analytics/AnalyticsPlatform.h"

#include <exception>

namespace Game::Rooms {

AnalyticsSource PlatformAnalytics()
{
    return []() -> Services::Analytics::IAnalyticsService* {
        try {
            return &Services::Analytics::AnalyticsPlatform::Current().Analytics();
        } catch (const std::exception&) {
            return nullptr;
        }
    };
}

}  // namespace Game::Rooms
