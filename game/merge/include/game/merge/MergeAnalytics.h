#pragma once

#include "game/analytics/AnalyticsPlatform.h"

#include "eng/core/Log.h"

#include <exception>
#include <utility>

namespace Game::Merge {

// Sends the greenhouse's event through the in-house SDK's analytics service;
// before that service is up the event is left out with a log line.
template <class TEvent>
void TrackMergeEvent(TEvent event)
{
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(std::move(event));
    } catch (const std::exception&) {
        eng::LogWarning("merge", "A greenhouse event is not reported: analytics is not ready");
    }
}

}  // namespace Game::Merge
