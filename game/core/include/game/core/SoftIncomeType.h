/*
 * Pairs a numbered list of reasons with the texts that stand for them. SoftIncomeTypeName uses the
 * enumerator's number as the index into a table of names, so the enumeration and the table must
 * keep the same order, without gaps from 0. A new reason needs a new enumerator, a name at the
 * same position and a larger table size.
 */
#pragma once

#include <array>
#include <string_view>

namespace Game::Analytics {

// Why soft currency was added. Analytics texts carry the enumerator's name.
enum class SoftIncomeType {
    // The numbers are table positions: swapping two of them without swapping their names would
    // report one reason as the other.
    INCOME_PLANTS = 0,
    INCOME_DESTROY_PLANT = 1,
    INCOME_QUEST_REWARD = 2,
    INCOME_OFFER = 3,
    INCOME_WHILEAWAY = 4,
    INCOME_WHILE_IN_GAMEPLAY = 5,
    INCOME_FREE_COINS = 6,
    INCOME_GIFTS_ROOM = 7,
    INCOME_LUCKY_BOX = 8,
    INCOME_ON_LEVEL_SHOP = 9,
    INCOME_BONUS_LEVEL = 10,
    INCOME_LEVEL_COMPLETE = 11,
    INCOME_DAILY_CHALLENGE_MONTHLY = 12,
    INCOME_SOCIAL_FOLLOW_FB = 13,
    INCOME_SOCIAL_FOLLOW_INST = 14,
    INCOME_HARD_EXCHANGE = 15,
    INCOME_SHOP_SOFT_PACK = 16,
    // SoftPurchaseType has a DAILY_DEAL too, with the same text, so the name alone does not tell
    // income from spending.
    DAILY_DEAL = 17,
    TUTORIAL = 18,
    DAILY_BONUS = 19,
    UPDATE_REWARD = 20,
    SEQUENCE_OFFER = 21,
    GIFT_BOX = 22,
    LEADERBOARD = 23,
    WIN_STREAK = 24,
    RIDDLE_PAGE = 25,
    NO_ADS = 26,
    // The highest number, 27, which is why the table holds 28 names.
    INCOME_DEBUG = 27,
};

// The enumerator's name; "" for a value outside the enumeration.
constexpr std::string_view SoftIncomeTypeName(SoftIncomeType type)
{
    // A 29th name does not compile until the size is raised; a size raised without a name leaves
    // an empty text at the end.
    constexpr std::array<std::string_view, 28> kNames = {"INCOME_PLANTS",
                                                         "INCOME_DESTROY_PLANT",
                                                         "INCOME_QUEST_REWARD",
                                                         "INCOME_OFFER",
                                                         "INCOME_WHILEAWAY",
                                                         "INCOME_WHILE_IN_GAMEPLAY",
                                                         "INCOME_FREE_COINS",
                                                         "INCOME_GIFTS_ROOM",
                                                         "INCOME_LUCKY_BOX",
                                                         "INCOME_ON_LEVEL_SHOP",
                                                         "INCOME_BONUS_LEVEL",
                                                         "INCOME_LEVEL_COMPLETE",
                                                         "INCOME_DAILY_CHALLENGE_MONTHLY",
                                                         "INCOME_SOCIAL_FOLLOW_FB",
                                                         "INCOME_SOCIAL_FOLLOW_INST",
                                                         "INCOME_HARD_EXCHANGE",
                                                         "INCOME_SHOP_SOFT_PACK",
                                                         "DAILY_DEAL",
                                                         "TUTORIAL",
                                                         "DAILY_BONUS",
                                                         "UPDATE_REWARD",
                                                         "SEQUENCE_OFFER",
                                                         "GIFT_BOX",
                                                         "LEADERBOARD",
                                                         "WIN_STREAK",
                                                         "RIDDLE_PAGE",
                                                         "NO_ADS",
                                                         "INCOME_DEBUG"};
    // A negative value turns into a very large unsigned one, so the single upper check below
    // covers both ends.
    const auto index = static_cast<std::size_t>(type);
    // DAILY_DEAL is 17 and gives kNames[17], "DAILY_DEAL"; a value of 28 gives the empty text. The
    // returned view points at a string literal, so it stays valid after the call.
    return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace Game::Analytics
