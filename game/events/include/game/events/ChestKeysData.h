#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/FeatureRecords.h"
#include "game/core/SavedRecord.h"
#include "game/level/LevelObjects.h"

#include "eng/core/Random.h"

#include <functional>
#include <optional>

namespace Game::Data {

// The chest keys the player holds (0 to 3), the chest-room visits closed by
// the player, and the level at which the last key was collected. It counts
// the keys balls collect in levels, and the chest room pays its gifts
// through `pay`. Main thread only.
class ChestKeysData : public SavedRecord,
                      public PaysRewards,
                      public IChestKeysRecord,
                      public Map::IChestKeyCollector {
public:
    static constexpr int kMaxKeys = 3;

    void LoadData() override;

    int ChestKeysCount() const override { return m_chestKeysCount; }
    // Stored at once, clamped to 0..3.
    void SetChestKeysCount(int count);
    int ChestsSeen() const { return m_chestsSeen; }
    void SetChestsSeen(int count);
    // "LastLevelChestKey"; -1 when no key was ever collected.
    int LastLevelChestKey() const override;
    // A key collected on the level userLevel: one more key (at most three),
    // and that level never offers a key again; flushed at once.
    void AddKey(int userLevel);
    // A key collected on the level being played (the player's userLevel,
    // from `currentUserLevel`): counted, then the HUD's key panel shows it; returns
    // the HUD slot's screen position when the gameplay menu is up.
    std::optional<glm::vec3> CollectKey() override;
    std::function<int()> currentUserLevel;

private:
    int m_chestsSeen = 0;
    int m_chestKeysCount = 0;
};

// One visit of the chest room: nine chests opened with keys, their gifts
// granted as they open. The super prize (the next ball still to win, or a
// large coin amount when none is left) goes to the first chest opened in the
// super phase, drawn as 2 or 3 at entry. Main thread only.
class ChestRoomVisit {
public:
    enum class GiftType { GIFT_BALL = 0, GIFT_GEMS = 1 };
    struct Gift {
        GiftType giftType = GiftType::GIFT_GEMS;
        int ballType = -1;
        // The soft-currency amount of a GIFT_GEMS gift.
        double gemsAmount = 0.0;
        bool superPrize = false;
    };
    static constexpr int kChests = 9;
    static constexpr double kSoftLevelRewardBase = 30.0;

    // ballToUnlock: the next ball still to win, -1 when none.
    ChestRoomVisit(ChestRoomRewardsConfig config, int chestsSeen, int ballToUnlock,
                   eng::RandomGenerator& random);

    int SuperPrizePhase() const { return m_superPrizePhase; }
    int OpenedChests() const { return m_openedChests; }
    bool BallPrizeOpened() const { return m_ballPrizeOpened; }
    // The gift of the next chest opened (nothing after nine).
    std::optional<Gift> OpenChest();
    // Whether leaving now skips the shown ball (no ball prize was opened).
    bool ShouldSkipBallOnLeave() const { return !m_ballPrizeOpened && m_ballToUnlock >= 0; }

    double GenerateGemsGift(bool superPrize);

private:
    ChestRoomRewardsConfig m_config;
    int m_chestsSeen;
    int m_ballToUnlock;
    eng::RandomGenerator& m_random;
    int m_superPrizePhase;
    int m_openedChests = 0;
    bool m_superGiftGenerated = false;
    bool m_ballPrizeOpened = false;
};

}  // namespace Game::Data
