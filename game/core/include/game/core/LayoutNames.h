/*
 * Gives screens and menu containers one shared spelling, so that code that opens a screen and the
 * scene object that answers agree on the same text. A name passed to
 * LayoutEvents::SendSetLayoutActiveEvent is logged, sent to every live menu controller and
 * reported for analytics; a mistyped name therefore still leaves a log line and a report but opens
 * nothing. Most names are compile-time constants; the level-complete and level-failed screens are
 * functions instead, because their names depend on the configuration's level-end flow.
 */
#pragma once

#include <string_view>

namespace Core::Menu {

// The names of every screen and of the three menu containers (the scene
// objects under which the menu modules look for their screens).
struct LayoutNames {
    // Seconds.
    static constexpr float TRANSITION_BETWEEN_LAYOUTS = 0.5f;
    // A container, not a screen: its text has to equal the name of the scene object that holds the
    // screens, so the two change together.
    static constexpr std::string_view MAIN_MENU_CONTAINER = "MainMenu";
    // The constants view string literals, so they stay valid for the whole run and may be stored.
    // A name received from OnSetLayoutActive has no such promise and must be copied to be kept.
    static constexpr std::string_view MAIN_MENU_LAYOUT = "MainMenuLayout";
    static constexpr std::string_view NOT_ENOUGH_BALLS_LAYOUT = "NotEnoughBallsLayout";
    // The same text LEVEL_COMPLETE_LAYOUT() gives outside the new flow. Code that wants whichever
    // level-complete screen is in use calls that function; this constant names the old screen
    // whatever the configuration says.
    static constexpr std::string_view LEVEL_COMPLETE_LAYOUT_OLD = "LevelCompleteLayoutOld";
    static constexpr std::string_view TAP_TO_START_LAYOUT = "TapToStartLayout";
    static constexpr std::string_view CHESTS_LAYOUT = "ChestsLayout";
    static constexpr std::string_view DAILY_CHALLENGE_LAYOUT = "DailyChallengeLayout";
    static constexpr std::string_view DAILY_CHALLENGE_REWARD_LAYOUT = "DailyChallengeRewardLayout";
    static constexpr std::string_view LEVEL_SHOP_LAYOUT = "LevelShopLayout";
    static constexpr std::string_view GIFT_BOX_REWARD_LAYOUT = "GiftBoxRewardLayout";
    static constexpr std::string_view BONUS_ONE_MORE_COIN_LAYOUT = "BonusOneMoreCoinLayout";
    static constexpr std::string_view WIN_STREAK_LAYOUT = "WinStreakLayout";
    static constexpr std::string_view GAME_ACTIVE_HUD_LAYOUT = "GameActiveHudLayout";
    static constexpr std::string_view SETTINGS_LAYOUT = "SettingsLayout";
    // The second container, listed among the screens; the greenhouse's main screen has its own
    // name, GREENHOUSE_MAIN_LAYOUT.
    static constexpr std::string_view GREENHOUSE_MENU_CONTAINER = "GreenhouseMenu";
    static constexpr std::string_view DEBUG_MENU_LAYOUT = "DebugMenuLayout";
    static constexpr std::string_view FREE_COINS_LAYOUT = "FreeCoinsLayout";
    static constexpr std::string_view NO_ADS_LAYOUT = "NoAdsLayout";
    static constexpr std::string_view NO_ADS_QUESTION_LAYOUT = "NoAdsQuestionLayout";
    static constexpr std::string_view NO_ADS_WITH_REWARDS_LAYOUT = "NoAdsWithRewardsLayout";
    static constexpr std::string_view HARD_SHOP_LAYOUT = "HardShopLayout";
    static constexpr std::string_view SKIN_SHOP_LAYOUT = "SkinShopLayout";
    static constexpr std::string_view GALLERY_SHOP_LAYOUT = "GalleryShopLayout";
    static constexpr std::string_view CURRENCY_SHOP_LAYOUT = "CurrencyShopLayout";
    static constexpr std::string_view ROTATING_OFFER_LAYOUT = "RotatingOfferLayout";
    static constexpr std::string_view SEQUENCE_OFFER_LAYOUT = "SequenceOfferLayout";
    static constexpr std::string_view MIGRATION_RESULT_LAYOUT = "MigrationResultLayout";
    static constexpr std::string_view NEW_META_MIGRATION_RESULT_LAYOUT = "NewMetaMigrationResultLayout";
    static constexpr std::string_view CURRENCY_EXCHANGE_LAYOUT = "CurrencyExchangeLayout";
    static constexpr std::string_view UPDATE_AVAILABLE_LAYOUT = "UpdateAvailableLayout";
    static constexpr std::string_view UPDATE_REWARD_LAYOUT = "UpdateRewardLayout";
    static constexpr std::string_view DAILY_BONUS_LAYOUT = "DailyBonusLayout";
    static constexpr std::string_view PUZZLE_COLLECTION_LAYOUT = "PuzzleCollectionLayout";
    static constexpr std::string_view PUZZLE_COLLECTION_RECEIVED_LAYOUT = "PuzzleCollectionReceivedLayout";
    static constexpr std::string_view NAVIGATION_LAYOUT = "NavigationLayout";
    static constexpr std::string_view WIDGET_TUTOR_LAYOUT = "WidgetTutorLayout";
    static constexpr std::string_view ROOM_COLLECTION_LAYOUT = "RoomCollectionLayout";
    // The text is "RoomMenuLayout", not the "RoomLayout" the constant suggests, so a search of
    // scenes or logs needs the text.
    static constexpr std::string_view ROOM_LAYOUT = "RoomMenuLayout";
    static constexpr std::string_view ROOM_STASH_LAYOUT = "RoomStashLayout";
    // Breaks the pattern of the other screens: neither the constant nor its text ends in "layout",
    // so code must not rely on that ending.
    static constexpr std::string_view ROOM_PLANT_FACT = "PlantFactPopup";
    static constexpr std::string_view RIDDLE_LAYOUT = "RiddleLayout";
    static constexpr std::string_view RIDDLE_INTRO_LAYOUT = "RiddleIntroLayout";
    // The third container; its text is plural, "MergeMenus", unlike "MainMenu" and
    // "GreenhouseMenu".
    static constexpr std::string_view MERGE_MENU_CONTAINER = "MergeMenus";
    static constexpr std::string_view MERGE_LEVEL_UP_LAYOUT = "MergeLevelUpLayout";
    static constexpr std::string_view RATE_APP_LAYOUT = "RateAppLayout";
    static constexpr std::string_view BONUS_CHEST_LAYOUT = "BonusChestLayout";
    static constexpr std::string_view HAND_LAYOUT = "HandLayout";
    static constexpr std::string_view GREENHOUSE_MAIN_LAYOUT = "GreenhouseMainLayout";
    static constexpr std::string_view CHANGE_NAME_LAYOUT = "ChangeNameLayout";
    static constexpr std::string_view LEADERBOARD_LAYOUT = "LeaderboardLayout";
    static constexpr std::string_view LEADERBOARD_INTRO_LAYOUT = "LeaderboardIntroLayout";
    static constexpr std::string_view LEADERBOARD_FINISH_LAYOUT = "LeaderboardFinishLayout";

    // "LevelCompleteLayout" in the configuration's new level-complete flow,
    // "LevelCompleteLayoutOld" otherwise.
    static std::string_view LEVEL_COMPLETE_LAYOUT();
    // "LevelFailedLayoutNew" in the new flow, "LevelFailedLayout" otherwise.
    static std::string_view LEVEL_FAILED_LAYOUT();
};

}  // namespace Core::Menu
