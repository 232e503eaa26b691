/*
 * Gives the stored keys one spelling as compile-time constants, so that code writing a value and
 * code reading it back name the same entry. There is no state and no function here. Most constants
 * are one text, while a KeyPair holds two related keys picked by index. A constant's name and its
 * text often differ, so look in stored data for the text and not for the name.
 */
#pragma once

#include <array>
#include <string_view>

namespace Core::Save {

// Stored keys shared between records. These are the keys an installed game
// already holds: never change their text (misspellings included).
struct SaveStrings {
    using KeyPair = std::array<std::string_view, 2>;

    static constexpr std::string_view USER_LEVEL = "UserLevel";
    // The text is shorter than the name; the stored key does not mention the user level.
    static constexpr std::string_view LAST_PLAYED_BONUS_LEVEL_USER_LEVEL = "LastBonusLevel";
    static constexpr std::string_view LAST_LEVEL_ATTEMPTS = "LastLevelAttempts";
    static constexpr std::string_view LAST_CHALLENGE_LEVEL_ATTEMPTS = "LastChallengeLevelAttempts";
    static constexpr std::string_view RATE_US_SHOWN = "RateUsShown";
    static constexpr std::string_view PLANTS_WERE_REMOVED_ON_MIGRATION = "PlantsRemovedOnMigration";
    static constexpr std::string_view USER_PLANTS = "UserPlants";
    static constexpr std::string_view USER_GIFT_BOX = "GiftBox";
    static constexpr std::string_view CHEST_KEYS_COUNT = "ChestKeysCount";
    static constexpr std::string_view CHESTS_SEEN = "ChestsSeen";
    static constexpr std::string_view MERGE_HELPER_HAND_ENABLED = "MergeHelperHandEnabled";
    static constexpr std::string_view PROFILE_CURRENCY_SOFT = "ProfileSoftCurrency";
    static constexpr std::string_view PROFILE_CURRENCY_HARD = "ProfileHardCurrency";
    static constexpr std::string_view ACTIVE_BALL = "ActiveBall";
    static constexpr std::string_view OPENED_BALLS = "OpenedBalls";
    static constexpr std::string_view SKIPPED_BALLS = "SkippedBalls";
    static constexpr std::string_view LAST_OPEN_BALL_TIME = "LastOpenBallTime";
    static constexpr std::string_view NEXT_OPEN_BY_REWARD_BALL = "NextOpenByRewardBall";
    // Breaks the pattern of OPENED_BALLS, whose text is "OpenedBalls": the pins' list is found
    // under "UserPins".
    static constexpr std::string_view OPENED_PINS = "UserPins";
    static constexpr std::string_view ACTIVE_PIN = "ActivePin";
    static constexpr std::string_view ACTIVE_BALL_EFFECT = "ActiveBallEffectId";
    static constexpr std::string_view BALL_EFFECT_START = "BallEffectStart";
    static constexpr std::string_view BALL_EFFECT_END = "BallEffectEnd";
    static constexpr std::string_view BALL_EFFECT_IS_PAUSED = "BallEffectIsPaused";
    static constexpr std::string_view BALL_EFFECT_PAUSE_TIME = "BallEffectPauseTime";
    static constexpr std::string_view BALL_EFFECT_PAUSE_START = "BallEffectPauseStart";
    static constexpr std::string_view SHOP_PLANTS = "ShopPlants";
    static constexpr std::string_view FREE_COINS_DATE_CLICK = "FreeCoinsDateClick";
    static constexpr std::string_view BONUS_CHEST_LAST_SEEN = "BonusChestLastSeen";
    static constexpr std::string_view BONUS_CHEST_GIFT_INDEX = "BonusChestGiftIndex";
    // Index 0 is the plain key, index 1 the "_Gallery" one. The two texts must stay different, or
    // both queues would share one stored entry.
    static constexpr KeyPair REWARDED_LAYOUTS_QUEUE = {"RewardedLayoutsQueue", "RewardedLayouts_Gallery"};
    // Same index order as REWARDED_LAYOUTS_QUEUE, but element 1 is not element 0 plus a suffix, so
    // neither text can be built from the other. Both begin with a small letter, unlike the other
    // keys.
    static constexpr KeyPair PREVIOUSLY_ADDED_LAYOUT = {"previouslyAddedLayout", "addedLayout_Gallery"};
    static constexpr std::string_view LEVEL_SHOP_SHOWED = "LevelShopShowed";
    static constexpr std::string_view LEVEL_SHOP_LAST_SEEN = "LevelShopLastSeen";
    static constexpr std::string_view LEVEL_SHOP_SKIN_SHOWED = "LevelShopSkinShowed";
    // Element 0 pins, element 1 balls.
    static constexpr KeyPair PINS_SHOP_BOUGHT_ON_LEVEL = {"BoughtOnLevell_Pin", "BoughtOnLevel_Ball"};
    // Index order as in PINS_SHOP_BOUGHT_ON_LEVEL: [0] gives "ShopTimer_Pin", [1] gives
    // "ShopTimer_Ball".
    static constexpr KeyPair PINS_SHOP_TIMER = {"ShopTimer_Pin", "ShopTimer_Ball"};
    // A single key in spite of its "_Pin" ending, so it is used whole and not indexed.
    static constexpr std::string_view PINS_SHOP_LAST_SUPER_OBJECT = "LastSuperObject_Pin";
    static constexpr std::string_view SHADOWS_ENABLED = "ShadowsEnabled";
    // The "_1" is a fixed part of the text, not a number to be appended or counted up.
    static constexpr std::string_view COUNT_GET_OFFERS = "CountGetOffers_1";
    static constexpr std::string_view NO_ADS_PURCHASED = "NoAdsPurchased";
    static constexpr std::string_view USER_NAME = "UserName";
    static constexpr std::string_view USER_SCORE = "UserScore";
    static constexpr std::string_view USER_SAVED_LEADERBOARD_PLACE = "CompPlace";
    static constexpr std::string_view COMPETITION_INDEX = "CompIndex";
    static constexpr std::string_view COMPETITION_PRIZES = "CompPrizes";
    static constexpr std::string_view RIDDLE_PAGE_INDEX = "RiddlePageIndex";
    static constexpr std::string_view RIDDLE_LEVEL_INDEX = "RiddleLevelIndex";
    static constexpr std::string_view RIDDLE_PAGE_UNLOCK_LEVEL = "RiddlePageUnlockLevel";
    // The text is not the constant's name in another case: it reads "Into", and an existing entry
    // is found only under that spelling.
    static constexpr std::string_view RIDDLE_INTRO_SHOWN = "RiddleIntoShown";
    // Prefix of the per-level keys.
    static constexpr std::string_view RIDDLE_LEVEL_STATE = "RiddleState";
};

}  // namespace Core::Save
