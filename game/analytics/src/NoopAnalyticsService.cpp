/*
 * Provides one shared service object, created on the first Instance call.
 */
#include "game/analytics/NoopAnalyticsService.h"

namespace Game::Analytics {

NoopAnalyticsService& NoopAnalyticsService::Instance()
{
    static NoopAnalyticsService instance;
    return instance;
}

}  // namespace Game::Analytics
