#pragma once

#include "game/core/DateTime.h"
#include "game/core/FeatureRecords.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SavedRecord.h"
#include "game/economy/RewardSinks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Skins {

// The ball skins; the value is what is stored. 22 to 24 are not defined.
enum class BallTypes : std::uint32_t {
    BALL_STANDARD = 0,
    BALL_ARBUZ = 1,
    BALL_CANDY = 2,
    BALL_CHRISTMAS = 3,
    BALL_HEARTS = 4,
    BALL_TORVIN = 5,
    BALL_DANDELION = 6,
    BALL_RAINBOW = 7,
    BALL_TASTY = 8,
    BALL_CHRISMAS12 = 9,
    BALL_CHRISMAS13 = 10,
    BALL_CHRISMAS14 = 11,
    BALL_CHRISMAS15 = 12,
    BALL_BASKETBALL = 13,
    BALL_TENNIS = 14,
    BALL_STRAWBERRY = 15,
    BALL_HEART = 16,
    BALL_DISCO = 17,
    BALL_GRIBLE = 18,
    BALL_BLUEBERRY = 19,
    BALL_DONUT = 20,
    BALL_BEAR = 21,
    BALL_DEFAULT_GREY = 25,
    BALL_FLOWER = 26,
    BALL_TOMATO = 27,
    BALL_COIN = 28,
    BALL_COOKIE = 29,
    BALL_WEB = 30,
    BALL_BAT = 31,
    BALL_BERRY = 32,
    BALL_BOMB = 33,
    BALL_BROCH = 34,
    BALL_CAKE = 35,
    BALL_CANDY_NEW = 36,
    BALL_COMP = 37,
    BALL_DISCO_NEW = 38,
    BALL_EYE = 39,
    BALL_GEM = 40,
    BALL_GHOST = 41,
    BALL_HEART_NEW = 42,
    BALL_HEAT = 43,
    BALL_HONEY = 44,
    BALL_JEWELRY = 45,
    BALL_PUMPKIN = 46,
    BALL_SHIELD = 47,
    BALL_SHIELD_2 = 48,
    BALL_SPIKE = 49,
    BALL_STAR = 50,
    BALL_BONUS_COIN = 1000,
};

// Whether the value names a ball skin (the coin look of bonus levels included).
bool IsDefinedBallType(std::int64_t value);

// One skin of the catalogue.
struct BallData {
    enum class UnlockType : int { UNLOCK_CHEST = 0, UNLOCK_GEMS = 1 };
    BallTypes ballType = BallTypes::BALL_STANDARD;
    UnlockType unlockType = UnlockType::UNLOCK_CHEST;
};

// The fixed catalogue of skins a player can win or buy: 46 entries in the
// order every "first" and "random" choice works on. The plain ball, the grey
// ball and the bonus coin are not in it.
struct BallsDataBuilder {
    static std::vector<BallData> BuildData();
};

// The player's ball skins: owned, active, skipped as a chest's super prize,
// the one the next rewarded unlock gives, and the level shop's rotation.
// Stored keys: "ActiveBall", "OpenedBalls" and "SkippedBalls" (decimal values
// joined by ","), "OpenBallTime", "NextOpenByRewardBall",
// "LevelShopSkinShowed". Lists only grow. Main thread only.
class BallsData final : public Data::SavedRecord,
                        public Data::ISelectedBallSkin,
                        public Offers::IBallSkinRewards {
public:
    BallsData();

    void LoadData() override { LoadBallsData(); }
    void LoadBallsData();

    // The skin used in levels.
    std::int32_t ActiveBall() const override { return static_cast<std::int32_t>(m_activeBall); }
    // Stores the skin as the active one, without a flush.
    void SetActiveBall(BallTypes ball);

    // When the last skin was unlocked for a rewarded ad (stored at once).
    Core::DateTime LastOpenedBallTime() const { return m_lastOpenedBallTime.GetValue(); }
    void SetLastOpenedBallTime(const Core::DateTime& time) { m_lastOpenedBallTime.SetValue(time); }

    const std::vector<BallData>& GetBallsList() const { return m_ballsData; }
    // The owned skins in stored order, defined values only, without repeats.
    std::vector<BallTypes> GetOpenedBalls() const;
    bool IsBallOpened(BallTypes ballType) const;
    // Whether a non-empty item of the comma list reads as ballType.
    static bool ContainsBall(std::string_view ballsData, std::int64_t ballType);

    const BallData* TryFindBall(std::int64_t ballId) const;
    // The skin the next rewarded unlock gives (chosen and stored when none
    // is); 0 when every catalogue skin is owned.
    int GetNextOpenByReward() const;
    // The first catalogue skin neither owned nor skipped, or null.
    const BallData* GetNextUnopendBall() const;
    // A uniformly random catalogue skin not owned (skipped ones included), or null.
    const BallData* TryGetRandomUnopenedBall() const;
    void SkipUnopenedBall();

    // Grants a skin: appends it, makes it active, replaces the next rewarded
    // skin when it was that one, flushes and raises the balls event. An owned
    // skin changes nothing.
    void OpenBall(BallTypes ballType);
    // The same, stamping the rewarded-unlock time first.
    void OpenBallByReward(BallTypes ballType);
    // Makes the value the active skin (no ownership test), flushes and raises the event.
    void SelectBall(int index);
    // The level shop's pick: the catalogue skins not owned in turn, or null.
    const BallData* GetUnlockeByLevelShop();

    // The prize side (rewards, offers).
    int RandomUnopenedBall() const override;
    int NextOpenByReward() const override { return GetNextOpenByReward(); }
    // A value that is no catalogue skin is logged and ignored.
    void OpenBall(int ballType) override;

    const std::string& OpenedBallsText() const { return m_openedBalls; }
    const std::string& SkippedBallsText() const { return m_skippedBalls; }

    static constexpr std::string_view kActiveBall = "ActiveBall";
    static constexpr std::string_view kOpenedBalls = "OpenedBalls";
    static constexpr std::string_view kSkippedBalls = "SkippedBalls";
    static constexpr std::string_view kOpenBallTime = "OpenBallTime";
    static constexpr std::string_view kNextOpenByRewardBall = "NextOpenByRewardBall";
    static constexpr std::string_view kLevelShopSkinShowed = "LevelShopSkinShowed";

private:
    std::vector<BallData> m_ballsData;
    BallTypes m_activeBall = BallTypes::BALL_STANDARD;
    std::string m_openedBalls = "0";
    std::string m_skippedBalls;
    Core::Save::PlayerPrefsDatetimeValue m_lastOpenedBallTime;
    // Chosen on first use (see GetNextOpenByReward).
    mutable int m_nextOpenByRewardBall = 0;
    int m_skinLevelShopShowed = 0;
};

// The decimal items of a comma list; empty and unreadable items are skipped.
std::vector<std::int64_t> ParseCommaList(std::string_view text);

}  // namespace Game::Skins
