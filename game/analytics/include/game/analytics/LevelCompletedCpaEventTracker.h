#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "level_completed": on every new highest completed level, and once per start.
class LevelCompletedCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnLevelCompleted(int) override { PlainSend("Level completed"); }
};

}  // namespace Services::Analytics
