#pragma once

#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/IAnalyticsEvent.h"

namespace Game::Analytics {

// Adds "attempt" and "level_id" (the level loaded when the event is handled)
// to a normal level's restart event.
class LevelRestartEventExtender final : public Services::Analytics::IAnalyticsEvent::IExtender {
public:
    explicit LevelRestartEventExtender(int attempt) : Attempt(attempt) {}

    Services::Analytics::FirebaseEventBuilder& Extend(
        Services::Analytics::FirebaseEventBuilder& builder) const override;

    const int Attempt;
};

}  // namespace Game::Analytics
