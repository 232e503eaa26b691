#pragma once

#include "game/analytics/CpaEventTracker.h"

namespace Services::Analytics {

// "level_count": once, when the highest completed level reaches the threshold.
class LevelCountCpaEventTracker final : public CpaEventTracker {
public:
    using CpaEventTracker::CpaEventTracker;
    void OnLevelCompleted(int value) override { CountedSend(value, "Level count"); }
};

}  // namespace Services::Analytics
