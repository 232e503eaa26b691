/*
 * Fixed text identifiers, one for each spot in the game that can show an ad, gathered as
 * compile-time constants so that callers and reports share one spelling. A caller picks a constant
 * and hands it to the ads service's interstitial or rewarded show call as the placement. Those
 * calls take a std::string, and a string_view does not convert to one implicitly, so the caller
 * has to build the string explicitly. The struct holds no state and needs no instance.
 */
#pragma once

#include <string_view>

namespace Game::Ads {

// The placement names of every advertisement: the value is what the ads
// service and the analytics events receive. A few values differ from their
// constant's name on purpose; stored reports depend on them.
struct GameAds {
    // The format is only part of the text: every constant has the same type, so the compiler
    // cannot catch an interstitial name passed to ShowRewardedAd. The views point at string
    // literals, which live as long as the program, so keeping a copy of a view is fine.
    static constexpr std::string_view AD_INTERSTITIAL_LEVEL_COMPLETE = "ad_interstitial_level_complete";
    static constexpr std::string_view AD_INTERSTITIAL_HOME_AFTER_COMPLETE =
        "ad_interstitial_home_after_complete";
    static constexpr std::string_view AD_INTERSTITIAL_RESTART_AFTER_COMPLETE =
        "ad_interstitial_restart_after_complete";
    static constexpr std::string_view AD_INTERSTITIAL_NEXT_AFTER_COMPLETE =
        "ad_interstitial_next_after_complete";
    static constexpr std::string_view AD_INTERSTITIAL_RESTART_AFTER_FAILED =
        "ad_interstitial_restart_after_failed";
    // The value swaps the last two words: LEVEL_RESTART gives "restart_level", the same order as
    // the rewarded restart constant below. Building the text from the constant's name would give a
    // different placement.
    static constexpr std::string_view AD_INTERSTITIAL_LEVEL_RESTART = "ad_interstitial_restart_level";
    static constexpr std::string_view AD_INTERSTITIAL_APP_MAXIMIZED = "ad_interstitial_app_maximized";
    static constexpr std::string_view AD_REWARDED_MULTIPLY_REWARD_LEVEL_COMPLETE =
        "ad_rewarded_multiply_reward_level_complete";
    static constexpr std::string_view AD_REWARDED_NORMAL_LEVEL_ROULETTE = "ad_rewarded_normal_level_roulette";
    static constexpr std::string_view AD_REWARDED_BONUS_LEVEL_ONE_MORE_COIN =
        "ad_rewarded_bonus_level_one_more_coin";
    static constexpr std::string_view AD_REWARDED_SKIP_LEVEL = "ad_rewarded_skip_level";
    static constexpr std::string_view AD_REWARDED_RESTART_LEVEL = "ad_rewarded_restart_level";
    // Differs from the interstitial level-complete value only in its format prefix, so a report
    // that strips the prefix would merge the two.
    static constexpr std::string_view AD_REWARDED_LEVEL_COMPLETE = "ad_rewarded_level_complete";
    static constexpr std::string_view AD_REWARDED_SAVE_WIN_STREAK = "ad_rewarded_save_win_streak";
    static constexpr std::string_view AD_REWARDED_GET_CHEST_KEYS = "ad_rewarded_get_chest_keys";
    static constexpr std::string_view AD_REWARDED_GET_EXTRA_PUZZLE_PIECE =
        "ad_rewarded_get_extra_puzzle_piece";
    static constexpr std::string_view AD_REWARDED_LUCKY_BOX = "ad_rewarded_lucky_box";
    static constexpr std::string_view AD_REWARDED_ON_LVL_COINS = "ad_rewarded_on_lvl_coins";
    static constexpr std::string_view AD_REWARDED_ON_LVL_HARD = "ad_rewarded_on_lvl_hard";
    static constexpr std::string_view AD_REWARDED_ON_LVL_FLOWER = "ad_rewarded_on_lvl_flower";
    static constexpr std::string_view AD_REWARDED_ON_LVL_PIN = "ad_rewarded_on_lvl_pin";
    // The value has no "lvl": it reads "on_booster_flower", unlike the four ON_LVL values above,
    // so a search for the "ad_rewarded_on_lvl_" prefix misses it.
    static constexpr std::string_view AD_REWARDED_ON_LVL_BOOSTER_FLOWER = "ad_rewarded_on_booster_flower";
    // Also without "lvl" in its value, "on_ball_effect"; keep the text as it is when renaming the
    // constant.
    static constexpr std::string_view AD_REWARDED_ON_LVL_BALL_EFFECT = "ad_rewarded_on_ball_effect";
    static constexpr std::string_view AD_REWARDED_GET_FREE_COINS = "ad_rewarded_get_free_coins";
    static constexpr std::string_view AD_REWARDED_DAILY_DEAL = "ad_rewarded_daily_deal";
    static constexpr std::string_view AD_REWARDED_DAILY_BONUS = "ad_rewarded_daily_bonus";
    static constexpr std::string_view AD_REWARDED_GET_BOOSTER_PLANT = "ad_rewarded_get_booster_plant";
    static constexpr std::string_view AD_REWARDED_GIFT_BOX = "ad_rewarded_gift_box";
    static constexpr std::string_view AD_REWARDED_BONUS_LVL_X2 = "ad_rewarded_bonus_lvl_x2";
    static constexpr std::string_view AD_REWARDED_SUPER_PIN = "ad_rewarded_super_pin";
    static constexpr std::string_view AD_REWARDED_SUPER_BALL = "ad_rewarded_super_ball";
    static constexpr std::string_view AD_REWARDED_PLAY_DAILY_CHALLENGE = "ad_rewarded_play_daily_challenge";
    static constexpr std::string_view AD_REWARDED_ROOM_DECOR = "ad_rewarded_room_decor";
    static constexpr std::string_view AD_REWARDED_SEQUENCE_OFFER = "ad_rewarded_sequence_offer";
    static constexpr std::string_view AD_REWARDED_RIDDLE_RETRY = "ad_rewarded_riddle_retry";
};

}  // namespace Game::Ads
