#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/SavedRecord.h"

#include "eng/core/Random.h"

#include <functional>
#include <optional>

namespace Game::Data {

// The lucky box's state: the next first gift to hand out and the level at
// which the box was last shown. Main thread only.
class BonusChestData : public SavedRecord, public PaysRewards {
public:
    void LoadData() override;
    int GiftIndex() const { return m_giftIndex; }
    void SetGiftIndex(int index);
    int LastSeen() const { return m_lastSeen; }
    void SetLastSeen(int level);

    // Whether the level-end queue shows the box after this level.
    bool NeedShowBonusChest(bool normalLevel, int userLevel, const LuckyBoxConfig& config) const;

private:
    int m_giftIndex = 0;
    int m_lastSeen = 0;
};

// A drawn lucky-box gift.
struct ChestGiftData {
    ChestGiftType giftType = ChestGiftType::GIFT_INCOME;
    // Coins or gems, or the minutes of a ball effect.
    double incomeAmount = 0.0;
    // The pin, ball or effect id; -1 for none.
    int id = -1;
};

// What the gift draw asks of the skin stores: a locked skin of the wanted
// type (or a random locked one when the type is -1 or owned), -1 when none is
// left; the number of ball effects.
struct ChestGiftSources {
    std::function<int(int wantedType)> lockedPin;
    std::function<int(int wantedType)> lockedBall;
    int ballEffectCount = 4;
};

class ChestGiftGenerator {
public:
    ChestGiftGenerator(const LuckyBoxConfig& config, ChestGiftSources sources);
    // The next first gift while any is left (moving the record's index on),
    // otherwise a weighted draw.
    ChestGiftData GenerateGift(BonusChestData& data, eng::RandomGenerator& random) const;
    ChestGiftData FormGiftData(const ChestGift& gift, eng::RandomGenerator& random) const;
    ChestGiftData ReplacementGift() const;
    // The weighted entry a draw r in [0, total] takes.
    static std::size_t PickWeighted(const std::vector<ChestGift>& gifts, float r);

    // Grants the gift; a plant gift gives the next plant of the room
    // progression, so a watched advertisement never pays nothing.
    static void Grant(const ChestGiftData& gift, const RewardApplier& apply);

private:
    const LuckyBoxConfig& m_config;
    ChestGiftSources m_sources;
};

}  // namespace Game::Data
