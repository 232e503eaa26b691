#pragma once

#include "game/analytics/CoreGameFacts.h"
#include "game/analytics/IGameFacts.h"

namespace Game::Level {

// The game's facts for analytics with the running level's: its name (the
// chunk names of a generated level are not sent, as before), its kind, the
// balls counted into the pot and the daily-challenge day; the rest are the
// core's.
class LevelGameFacts final : public Analytics::IGameFacts {
public:
    int UserLevel() const override { return m_core.UserLevel(); }
    double SoftCurrency() const override { return m_core.SoftCurrency(); }
    int HardCurrency() const override { return m_core.HardCurrency(); }
    std::string CurrentRoomId() const override { return m_core.CurrentRoomId(); }
    bool IsPayer() const override { return m_core.IsPayer(); }
    std::string LoadedLevelName() const override;
    int ChallengeLevelMonth() const override;
    int ChallengeLevelIndexForAnalytics() const override;
    std::optional<Analytics::LevelType> CurrentLevelType() const override;
    std::optional<int> LevelCompleteCounter() const override;

private:
    Analytics::CoreGameFacts m_core;
};

}  // namespace Game::Level
